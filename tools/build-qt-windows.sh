#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Cross-builds Qt for 64-bit Windows from Debian's own Qt source packages, with
# Debian's MinGW-w64: only what this project uses (QtCore, QtGui, QtWidgets,
# QtTest and the offscreen platform plugin), shared, release.
#
#   tools/build-qt-windows.sh [--ucrt] 5|6            build it (or find it built), print its prefix
#   tools/build-qt-windows.sh --prefix [--ucrt] 5|6   print the prefix of the built Qt, or fail
#
# On Debian 12, for msvcrt.dll with g++-mingw-w64-x86-64-posix
# (cmake/toolchains/mingw-w64-x86_64.cmake): Qt 5 is qtbase-opensource-src
# 5.15.8, Qt 6 is qt6-base 6.4.2. On Debian 13, --ucrt 6 builds qt6-base 6.8.2
# for the Universal C Runtime with g++-mingw-w64-ucrt64
# (cmake/toolchains/mingw-w64-ucrt-x86_64.cmake). Qt 6 takes its host tools
# (moc, rcc, uic) from Debian's qt6-base-dev and qt6-base-dev-tools, which
# must be the same version. The sources come through a deb-src list of the
# script's own that lasts as long as the build: the machine's apt
# configuration is not touched. Qt is installed into
# VOSTREL_QT5_WINDOWS_PREFIX, VOSTREL_QT6_WINDOWS_PREFIX or
# VOSTREL_QT6_WINDOWS_UCRT_PREFIX (default
# /var/cache/vostrel/qt-<version>-mingw-w64, for UCRT
# qt-<version>-mingw-w64-ucrt), which is either complete or absent: it is
# staged beside and moved into place only once everything is installed. A
# prefix built with other options or another toolchain is built again.
# VOSTREL_QT_WINDOWS_JOBS sets the parallel jobs (default: the cores). Missing
# Debian packages are installed when run as root; otherwise the script names
# the command to run.
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
source "$here/debian-packages.sh"
toolchains=$(readlink -f "$here/../cmake/toolchains")
toolchain=$toolchains/mingw-w64-x86_64.cmake
mingw=x86_64-w64-mingw32
release=12

usage() {
    sed -n 's|^#   \(tools/build-qt-windows\.sh .*\)|  \1|p' "${BASH_SOURCE[0]}" >&2
    exit 2
}

query=0
ucrt=0
if [[ ${1-} == --prefix ]]; then
    query=1
    shift
fi
if [[ ${1-} == --ucrt ]]; then
    ucrt=1
    shift
fi
(($# == 1)) || usage
major=$1
if ((ucrt)) && [[ $major != 6 ]]; then
    echo "build-qt-windows.sh: the UCRT build is of Qt 6 (Debian 13's 6.8.2), not Qt $major" >&2
    exit 2
fi
case "$major" in
5)
    version=5.15.8
    source_package=qtbase-opensource-src
    prefix=${VOSTREL_QT5_WINDOWS_PREFIX:-/var/cache/vostrel/qt-$version-mingw-w64}
    # Debian's +dfsg tarball lacks wintab.h, so no tablet events; OpenGL,
    # D-Bus, ICU and SQLite are not used here. Every third-party library is
    # Qt's bundled copy: the MinGW sysroot has none of them.
    configure_options=(-opensource -confirm-license -xplatform win32-g++
        -device-option CROSS_COMPILE=x86_64-w64-mingw32- -release -shared -no-opengl -no-dbus
        -no-icu -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz
        -no-sql-sqlite -no-feature-tabletevent -nomake examples -nomake tests
        QMAKE_CFLAGS_OPTIMIZE=-O1 QMAKE_CFLAGS_OPTIMIZE_FULL=-O1 QMAKE_CFLAGS_RELEASE=-O1
        QMAKE_CXXFLAGS_RELEASE=-O1)
    # (The assignments build Qt's own code at -O1, where Qt builds at -O2 and
    # its Core and Gui at -O3: this Qt is what the tests run on, not what an
    # application ships, and -O1 builds it in less time. The reader that the
    # tests prove is compiled by each build kind, with its own flags.
    # configure applies them to the build of Qt alone, not to the mkspecs that
    # projects take.)
    # The modules of src/ (what they need is built first; QtConcurrent for
    # the example, qtmain for a Windows GUI program), and the offscreen
    # plugin as the only platform plugin, since the tests draw nowhere.
    modules=(corelib gui widgets concurrent testlib winmain platformsupport)
    ;;
6)
    version=6.4.2
    source_package=qt6-base
    prefix=${VOSTREL_QT6_WINDOWS_PREFIX:-/var/cache/vostrel/qt-$version-mingw-w64}
    if ((ucrt)); then
        version=6.8.2
        release=13
        prefix=${VOSTREL_QT6_WINDOWS_UCRT_PREFIX:-/var/cache/vostrel/qt-$version-mingw-w64-ucrt}
        toolchain=$toolchains/mingw-w64-ucrt-x86_64.cmake
        mingw=x86_64-w64-mingw32ucrt
    fi
    # As for Qt 5, and the modules this project does not use are off, which
    # leaves QtCore, QtGui, QtWidgets, QtConcurrent, QtTest and their plugins. Direct2D
    # stays on: without it QtGui lacks the DirectWrite font database that the
    # windows platform plugin links. Direct2D 1.1 alone is off: it only adds
    # the direct2d platform plugin, a second windows plugin that nothing here
    # loads.
    configure_options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
        -DFEATURE_tabletevent=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_dbus=OFF
        -DFEATURE_sql=OFF -DFEATURE_icu=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF
        -DFEATURE_printsupport=OFF -DFEATURE_direct2d1_1=OFF
        -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF
        -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
        -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_textmarkdownreader=OFF
        -DQT_USE_DEFAULT_CMAKE_OPTIMIZATION_FLAGS=ON "-DCMAKE_C_FLAGS_RELEASE=-O1 -DNDEBUG"
        "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG")
    # (-O1 as for Qt 5: Qt's own opt-out of its optimisation flags, and CMake's
    # release flags at -O1 in their place.)
    # 6.8 as a unity build (Qt's own option since 6.5): the same code in
    # fewer, larger compilations, in about half the time.
    ((ucrt == 0)) || configure_options+=(-DQT_UNITY_BUILD=ON)
    modules=()
    ;;
*) usage ;;
esac

# What the prefix was built from: other options or another toolchain make a new build
# (a toolchain file's comments do not).
stamp=$({
    echo "$major ${configure_options[*]} ${modules[*]}"
    grep -hv '^[[:space:]]*#' "$toolchain" "$toolchains/mingw-w64.cmake"
} | sha256sum | cut -c1-16)
built() { [[ -f $prefix/vostrel-build && $(cat "$prefix/vostrel-build") == "$stamp" ]]; }

if built; then
    echo "$prefix"
    exit 0
fi
((query == 0)) || exit 1

parent=$(dirname "$prefix")
mkdir -p "$parent" 2>/dev/null || true
[[ -w $parent ]] || {
    echo "build-qt-windows.sh: cannot write $parent; run as root, or set" >&2
    echo "VOSTREL_QT${major}_WINDOWS_PREFIX to a folder of yours (vostrel.sh finds Qt there" >&2
    echo "through the same variable)." >&2
    exit 1
}

read -r -a packages <<<"$(mingw_compiler_package "$mingw")"
packages+=(dpkg-dev xz-utils make perl python3 cmake)
host_packages=(qt6-base-dev qt6-base-dev-tools)
[[ $major == 5 ]] || packages+=(ninja-build "${host_packages[@]}")
need_debian_packages build-qt-windows.sh "${packages[@]}"

# Qt 6 takes the host's moc, rcc and uic (qt6-base-dev-tools) and its CMake
# packages (qt6-base-dev), which must be the same version.
if [[ $major == 6 ]]; then
    for package in "${host_packages[@]}"; do
        host=$(dpkg-query -W -f='${Version}' "$package")
        [[ $host == "$version"+* ]] || {
            echo "build-qt-windows.sh: Qt $version for Windows needs Debian's $package $version" >&2
            echo "as its host tools; this machine has $host (Debian $release has $version)." >&2
            exit 1
        }
    done
fi
# Qt 6 needs the POSIX thread model (std::thread, std::mutex); Qt 5's qmake
# uses the unsuffixed compiler names, which must be the POSIX one too.
need_posix_mingw build-qt-windows.sh "$mingw"

# (another build of this Qt may have ended meanwhile)
prefix_lock build-qt-windows.sh "$prefix"
if built; then
    echo "$prefix"
    exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/build-qt-windows.XXXXXX")
staging="$prefix.staging"
trap 'rm -rf "$work" "$staging"' EXIT
trap 'exit 130' INT TERM HUP

# A deb-src entry for each Debian archive the machine installs from, in a
# list, state and cache of the build's own.
apt_dir=$work/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts" "$apt_dir/cache/archives/partial"
# shellcheck disable=SC2016 # apt's own fields, which apt fills in
apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT) $(ORIGIN)' \
    'Identifier: Packages' | awk '$4 == "Debian" { print "deb-src " $1 " " $2 " " $3 }' |
    sort -u >"$apt_dir/sources.list"
[[ -s $apt_dir/sources.list ]] || {
    echo "build-qt-windows.sh: apt installs from no Debian archive here" >&2
    exit 1
}
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Sandbox::User=$(id -un)")
echo "build-qt-windows.sh: fetching $source_package from:"
sed 's/^/  /' "$apt_dir/sources.list"
apt-get "${apt_options[@]}" -qq update
(cd "$work" && apt-get "${apt_options[@]}" -qq source --download-only "$source_package")
dsc=$(echo "$work/${source_package}_$version"+*.dsc)
[[ -f $dsc ]] || {
    echo "build-qt-windows.sh: the archive has no $source_package $version:" >&2
    ls "$work" >&2
    exit 1
}
src=$work/src
# apt checked the files against the archive's signed index; dpkg-source checks
# them against the .dsc (its maintainer's signature needs debian-keyring).
dpkg-source -x "$dsc" "$src" >/dev/null

jobs=${VOSTREL_QT_WINDOWS_JOBS:-$(nproc 2>/dev/null || echo 2)}
rm -rf "$staging"
if [[ $major == 5 ]]; then
    cd "$src"
    # configure builds qmake with make: in parallel too.
    MAKEFLAGS=-j$jobs ./configure -prefix "$prefix" "${configure_options[@]}"
    # The Makefiles of every module, then only the modules wanted: `make`
    # alone would build all of qtbase.
    make sub-src-qmake_all
    make -j"$jobs" -C src "${modules[@]/#/sub-}"
    make -j"$jobs" -C src/plugins/platforms/offscreen
    for dir in "${modules[@]/#/src/}" src/plugins/platforms/offscreen src/tools/moc src/tools/rcc \
        src/tools/uic; do
        make -C "$dir" install INSTALL_ROOT="$staging"
    done
    # Qt 5's CMake files insist on qmake, moc and rcc (for this machine).
    make sub-qmake-qmake-aux-pro-install_subtargets install_mkspecs INSTALL_ROOT="$staging"
else
    cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_INSTALL_PREFIX="$prefix" "${configure_options[@]}"
    cmake --build "$work/build" --parallel "$jobs"
    DESTDIR=$staging cmake --install "$work/build"
fi
echo "$stamp" >"$staging$prefix/vostrel-build"

rm -rf "$prefix"
mv "$staging$prefix" "$prefix"
echo "build-qt-windows.sh: Qt $version for Windows is in $prefix"
echo "$prefix"
