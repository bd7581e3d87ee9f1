#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Builds Qt 4.8.7 for this project on Debian 12 and 13: QtCore, QtGui and QtTest,
# with qmake, moc, uic and rcc; shared, release, every optional module off.
# For Linux QtGui is X11's; with --windows it is cross-built for 64-bit
# Windows with MinGW-w64 (the POSIX thread model, as Qt 5 and 6 for Windows
# are), its host tools for this machine; with --windows-i686 for 32-bit
# Windows, as Qt's own MinGW release of 4.8.7 was.
#
#   tools/build-qt4.sh [--windows|--windows-i686] ARCHIVE   build it (or find it built), print its qmake
#   tools/build-qt4.sh [--windows|--windows-i686] --qmake   print the qmake of the built Qt, or fail
#
# ARCHIVE is qt-everywhere-opensource-src-4.8.7.tar.xz (or .tar.gz), the
# official one or a trimmed copy. The patches in tools/qt4/ are applied in
# order, then for Windows those in tools/qt4/windows/; each says what it
# mends. Qt is installed into VOSTREL_QT4_PREFIX (default
# /var/cache/vostrel/qt-4.8.7), or for Windows VOSTREL_QT4_WINDOWS_PREFIX
# (default /var/cache/vostrel/qt-4.8.7-mingw-w64; for 32-bit Windows
# VOSTREL_QT4_WINDOWS_I686_PREFIX, default .../qt-4.8.7-mingw-w64-i686), which is either complete or
# absent: it is staged beside and moved into place only once everything is
# installed. A prefix built from other patches is built again.
# VOSTREL_QT4_JOBS sets the parallel jobs (default: VOSTREL_JOBS, vostrel.sh's,
# else the cores). Missing Debian
# packages are installed when run as root; otherwise the script names the
# command to run.
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
source "$here/debian-packages.sh"
windows=0
mingw=x86_64-w64-mingw32
if [[ ${1-} == --windows || ${1-} == --windows-i686 ]]; then
    windows=1
    [[ $1 == --windows ]] || mingw=i686-w64-mingw32
    shift
fi
prefix=${VOSTREL_QT4_PREFIX:-/var/cache/vostrel/qt-4.8.7}
patches=("$here"/qt4/*.patch)
# The mkspec patch that only the build itself takes.
build_only_patch=$here/qt4/0003-linux-g++-flags-while-building.patch
# Only what QtCore, QtGui and QtTest need; the image formats Qt keeps in
# plugins and everything that brings in a library of its own are off.
configure_options=(-opensource -confirm-license -release -shared -fast -platform linux-g++
    -nomake examples -nomake demos -nomake docs -nomake translations -nomake tools -no-webkit
    -no-phonon -no-phonon-backend -no-qt3support -no-xmlpatterns -no-multimedia
    -no-audio-backend -no-script -no-scripttools -no-declarative -no-svg -no-javascript-jit
    -no-opengl -no-openvg -no-openssl -no-dbus -no-sql-sqlite -no-cups -no-libtiff -no-libmng
    -no-libjpeg -no-gif -no-accessibility -no-pch)
modules=(src/corelib src/gui src/testlib src/tools/moc src/tools/uic src/tools/rcc)
if ((windows)); then
    if [[ $mingw == x86_64-* ]]; then
        prefix_variable=VOSTREL_QT4_WINDOWS_PREFIX
        prefix=${VOSTREL_QT4_WINDOWS_PREFIX:-/var/cache/vostrel/qt-4.8.7-mingw-w64}
    else
        prefix_variable=VOSTREL_QT4_WINDOWS_I686_PREFIX
        prefix=${VOSTREL_QT4_WINDOWS_I686_PREFIX:-/var/cache/vostrel/qt-4.8.7-mingw-w64-i686}
    fi
    patches+=("$here"/qt4/windows/*.patch)
    build_only_patch=$here/qt4/windows/0001-win32-g++-flags-while-building.patch
    # The MinGW sysroot has no zlib or libpng, so Qt's bundled copies. Qt 4's
    # win32-g++ mkspec calls the unsuffixed compiler names, which must be the
    # POSIX-thread ones.
    configure_options+=(-xplatform win32-g++ -device-option "CROSS_COMPILE=$mingw-"
        -qt-zlib -qt-libpng)
    # qtmain, the WinMain() that a Windows GUI program (WIN32) links.
    modules+=(src/winmain)
else
    # The system's zlib and libpng, and X11's extras off.
    configure_options+=(-system-zlib -system-libpng -no-gtkstyle -no-nis -no-sm -no-xinerama
        -no-xinput -no-xvideo -no-xsync -no-xkb -no-separate-debug-info)
fi
# What the prefix was built from: other patches or options make a new build.
stamp=$({
    cat "${patches[@]}"
    echo "${configure_options[*]} ${modules[*]}"
} | sha256sum | cut -c1-16)

built() { [[ -x $prefix/bin/qmake && $(cat "$prefix/vostrel-build" 2>/dev/null) == "$stamp" ]]; }

if [[ ${1-} == --qmake ]]; then
    built || exit 1
    echo "$prefix/bin/qmake"
    exit 0
fi
(($# == 1)) || {
    sed -n 's|^#   \(tools/build-qt4\.sh .*\)|  \1|p' "${BASH_SOURCE[0]}" >&2
    exit 2
}
archive=$(readlink -m "$1")
if built; then
    echo "$prefix/bin/qmake"
    exit 0
fi
[[ -f $archive ]] || {
    echo "build-qt4.sh: no archive at '$1'" >&2
    exit 1
}

parent=$(dirname "$prefix")
mkdir -p "$parent" 2>/dev/null || true
((windows)) || prefix_variable=VOSTREL_QT4_PREFIX
[[ -w $parent ]] || {
    echo "build-qt4.sh: cannot write $parent; run as root, or set $prefix_variable" >&2
    echo "to a folder of yours (vostrel.sh finds Qt there through the same variable)." >&2
    exit 1
}

if ((windows)); then
    # g++ builds qmake and the host tools.
    read -r -a mingw_packages <<<"$(mingw_compiler_package "$mingw")"
    need_debian_packages build-qt4.sh make g++ perl xz-utils patch "${mingw_packages[@]}"
    need_posix_mingw build-qt4.sh "$mingw"
else
    # The X11 client libraries QtGui draws with, and what QtCore and QtGui link.
    need_debian_packages build-qt4.sh make g++ perl xz-utils patch libx11-dev libxext-dev \
        libxrender-dev libfontconfig1-dev libfreetype-dev zlib1g-dev libpng-dev libglib2.0-dev
fi

# (another build of this Qt may have ended meanwhile)
prefix_lock build-qt4.sh "$prefix"
if built; then
    echo "$prefix/bin/qmake"
    exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/build-qt4.XXXXXX")
staging="$prefix.staging"
trap 'rm -rf "$work" "$staging"' EXIT
trap 'exit 130' INT TERM HUP

echo "build-qt4.sh: unpacking $archive"
tar -xf "$archive" -C "$work"
src=$work/qt-everywhere-opensource-src-4.8.7
[[ -x $src/configure ]] || {
    echo "build-qt4.sh: $archive holds no qt-everywhere-opensource-src-4.8.7/" >&2
    exit 1
}
for p in "${patches[@]}"; do
    patch -d "$src" -p1 --batch --forward --quiet <"$p"
done

jobs=${VOSTREL_QT4_JOBS:-${VOSTREL_JOBS:-$(nproc 2>/dev/null || echo 2)}}
cd "$src"
./configure -prefix "$prefix" "${configure_options[@]}"
built_modules=(sub-corelib sub-gui sub-testlib)
((windows == 0)) || built_modules+=(sub-winmain)
make -C src -j"$jobs" "${built_modules[@]}"

rm -rf "$staging"
for dir in "${modules[@]}"; do
    make -C "$dir" install INSTALL_ROOT="$staging"
done
make install_qmake install_mkspecs INSTALL_ROOT="$staging"
if ((windows)); then
    # Where Windows programs find Qt's DLLs, as Qt's own build lays them out.
    cp "$staging$prefix"/lib/*.dll "$staging$prefix/bin/"
fi
# The mkspec built Qt as gnu++98 at -O1; projects that use Qt choose their own
# standard and optimisation.
patch -d "$staging$prefix/mkspecs" -p2 -R --batch --quiet <"$build_only_patch"
echo "$stamp" >"$staging$prefix/vostrel-build"

rm -rf "$prefix"
mv "$staging$prefix" "$prefix"
echo "build-qt4.sh: Qt 4.8.7$( ((windows == 0)) || echo " for Windows") is in $prefix"
echo "$prefix/bin/qmake"
