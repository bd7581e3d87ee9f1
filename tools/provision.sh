#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# What a build needs on this machine, for vostrel.sh:
#
#   tools/provision.sh BUILD_TREE run|check [-DNAME=VALUE ...]
#
# From the options (CMake's, as vostrel.sh takes them) it works out the kind
# of build (this machine's Linux on Qt 4, 5 or 6; Windows; another CPU), then
# what that kind needs: Debian packages, another architecture in dpkg,
# qemu-user 10, a Qt that no Debian ships, the target's libfiu. For "run",
# what building the project and running one of its programs takes (a
# compiler, CMake, Qt, and what runs the programs: Xvfb, Wine, qemu-user);
# for "check", the tools of the whole suite too. It says all of it at once,
# before it changes anything; as root it then makes it so, and otherwise it
# stops (status 1) with the commands for root to run. Off Debian it installs
# nothing and names what to install. On stdout it prints the CMake options
# that the build needs for what it provided, one a line (where the Qt builds
# are, the unpacked libfiu, the compiler that the fuzz and clazy builds need);
# everything else goes to stderr.
#
# VOSTREL_DRY_RUN=1 (vostrel.sh's own test): nothing is changed; a Qt that
# would be built is printed as "would run: ..." and the status is 3.
set -euo pipefail

tools=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
source "$tools/debian-packages.sh"
exec 3>&1 1>&2

if (($# < 2)) || [[ $2 != run && $2 != check ]]; then
    echo "usage: tools/provision.sh BUILD_TREE run|check [-DNAME=VALUE ...]"
    exit 2
fi
build=$1
mode=$2
shift 2
declare -A options=()
for setting in "$@"; do
    setting=${setting#-D}
    name=${setting%%=*}
    options[${name%%:*}]=${setting#*=}
done
option() { # NAME DEFAULT
    if [[ -n ${options[$1]-} ]]; then echo "${options[$1]}"; else echo "$2"; fi
}
# CMake's own idea of a true constant.
is_true() {
    case "${1^^}" in
    ON | YES | TRUE | Y) return 0 ;;
    esac
    [[ $1 =~ ^[0-9]+$ && $1 =~ [1-9] ]]
}
dry_run=${VOSTREL_DRY_RUN-}

# The changes to make, said together: packages, architectures, and steps
# that are commands of their own (a Qt build).
packages=()
architectures=()
qemu=0
steps=()
provided=()
# Off Debian, what to install instead, as people name it.
wanted=()

# need PACKAGE [PROGRAMS [WHAT]]: a Debian package that the build needs. Off
# Debian WHAT (the package's name unless given) is named instead, unless one
# of PROGRAMS ("a|b") is on PATH; without PROGRAMS it is named always.
need() {
    packages+=("$1")
    [[ -n ${2-} ]] && on_path "$2" && return 0
    wanted+=("${3:-$1}")
}
on_path() { # PROGRAMS: whether one of them ("a|b") is on PATH
    local alternatives program
    IFS='|' read -r -a alternatives <<<"$1"
    for program in "${alternatives[@]}"; do
        command -v "$program" >/dev/null && return 0
    done
    return 1
}

qt=$(option QT_MAJOR_VERSION 6)
toolchain=$(option CMAKE_TOOLCHAIN_FILE "")
mingw=
cross_arch=
# A toolchain file says what it builds for (cmake/toolchain-kind.cmake): CMake
# comes first, as everything here needs it.
if [[ -n $toolchain ]]; then
    if ! debian_system; then
        echo "vostrel.sh: the builds for Windows and for other CPUs are made on Debian, with its"
        echo "MinGW-w64 and Wine, or its cross compilers, multiarch Qt and qemu-user; this is no"
        echo "Debian system (no dpkg-query or apt-get)."
        exit 1
    fi
    command -v cmake >/dev/null || need_debian_packages vostrel.sh cmake
    kind=$(cmake "-DTOOLCHAIN=$toolchain" -P "$tools/../cmake/toolchain-kind.cmake" 2>&1) || {
        echo "vostrel.sh: $kind"
        exit 2
    }
    case $kind in
    windows\ *) mingw=${kind#windows } ;;
    cpu\ *) cross_arch=${kind#cpu } ;;
    esac
fi

# The C++ compiler that CMake will take.
compiler=${options[CMAKE_CXX_COMPILER]:-${CXX:-c++|g++|clang++}}
qt_development="Qt $qt's development packages (QtCore, QtGui, QtWidgets and QtTest)"

# The API reference (BUILD_QCH) on Qt 5 and 6 is made with Doxygen, ECMAddQch
# and Qt's help generator, and linked into Qt's help where Qt's tag files are
# packaged (Qt 5; Qt 6 from Debian 13 on); the docs test reads the help file
# with sqlite3.
reference_needs() {
    need doxygen doxygen Doxygen
    need extra-cmake-modules "" "KDE's extra-cmake-modules"
    need sqlite3 sqlite3
}
# The storage tests mount FUSE fixtures: a Python one and a FAT image
# through fusefat, on the Linux side of every kind.
fixtures_needs() {
    need fuse3 fusermount3 "FUSE 3"
    need python3-pyfuse3 "" "Python 3's pyfuse3"
    need fusefat fusefat
    need dosfstools mkfs.fat
    need mtools mcopy
}

# This machine's Linux. The suite: the storage test injects I/O faults
# (libfiu); the system calls of a read are counted under strace; the package
# tests take the reader in with pkg-config, Meson (and qmake, which Qt
# brings); the reader and test-vostrelinfo are compiled at every standard by
# GCC and clang; the shared library's ABI is compared with its committed
# baseline; memcheck runs the programs again.
linux_needs() {
    need cmake cmake CMake
    need make make
    need g++ "$compiler" "a C++ compiler (GCC's g++)"
    case "$qt" in
    # No Debian ships Qt 4: tools/build-qt4.sh builds it (qt4_needs). Its GUI
    # programs run on a virtual X server.
    4)
        need xvfb xvfb-run "Xvfb (xvfb-run)"
        need xauth xauth
        ;;
    5) need qtbase5-dev "" "$qt_development" ;;
    6) need qt6-base-dev "" "$qt_development" ;;
    *)
        echo "vostrel.sh: QT_MAJOR_VERSION must be 4, 5 or 6, not '$qt'"
        exit 2
        ;;
    esac
    [[ $mode == check ]] || return 0
    need valgrind valgrind
    need fiu-utils fiu-run "libfiu's fiu-run"
    need libfiu-dev "" "libfiu's development files"
    fixtures_needs
    need strace strace
    need pkgconf "pkgconf|pkg-config" pkg-config
    need meson meson Meson
    need ninja-build "ninja|ninja-build" Ninja
    need clang clang++ clang
    need abigail-tools abidiff "libabigail's tools (abidiff)"
    case "$qt" in
    5)
        reference_needs
        need qttools5-dev-tools "" "Qt 5's help generator (qhelpgenerator)"
        need qtbase5-doc-dev "" "Qt 5's documentation tag files"
        ;;
    6)
        reference_needs
        need qt6-tools-dev "" "Qt 6's tools (qhelpgenerator)"
        need qt6-documentation-tools "" "Qt 6's documentation tools"
        if debian_system && apt-cache show --no-all-versions qt6-base-doc-dev >/dev/null 2>&1; then
            need qt6-base-doc-dev
        fi
        ;;
    esac
}

# Windows: MinGW-w64 against a Qt for Windows, the programs under Wine (32-bit
# Windows programs under 32-bit Wine). Qt 6 for Windows runs this machine's
# moc, rcc and uic. The suite: the Linux side of the storage test mounts the
# FUSE fixture and a FAT medium for it.
# The Universal C Runtime's MinGW-w64 (Debian 13 on) is for Qt 6 alone, the
# one Qt for it that tools/build-qt-windows.sh builds.
windows_needs() {
    [[ $qt == 4 || $qt == 5 || $qt == 6 ]] || {
        echo "vostrel.sh: Windows builds are on Qt 4, 5 or 6, not '$qt'"
        exit 2
    }
    [[ $mingw == x86_64-* || $qt == 4 ]] || {
        echo "vostrel.sh: 32-bit Windows builds are on Qt 4, not '$qt'"
        exit 2
    }
    [[ $mingw != *ucrt || $qt == 6 ]] || {
        echo "vostrel.sh: Windows builds for the Universal C Runtime are on Qt 6, not '$qt'"
        exit 2
    }
    need cmake
    need make
    local package
    for package in $(mingw_compiler_package "$mingw"); do
        need "$package"
    done
    if [[ $mingw == *ucrt ]]; then
        # Debian 13's wine64 is the loader alone; wine, which it only
        # recommends, puts wine and wineboot on PATH.
        need wine64
        need wine
    elif [[ $mingw == x86_64-* ]]; then
        need wine64
    else
        architectures+=(i386)
        need wine
        need wine32:i386
    fi
    [[ $qt != 6 ]] || {
        need qt6-base-dev
        need qt6-base-dev-tools
    }
    [[ $mode == check ]] || return 0
    fixtures_needs
}

# Another CPU: Debian's cross compiler against the multiarch Qt of that
# architecture (Qt 5's CMake files ask for its qmake), the programs under
# qemu-user 10, and the build machine's Qt tools (moc). The suite: the
# package tests' pkg-config and qmake of the target; the API reference's
# qhelpgenerator and the test tools, which run here (fiu-run among them);
# valgrind and strace run i386's programs as they are.
cross_needs() {
    [[ $qt == 5 || $qt == 6 ]] || {
        echo "vostrel.sh: builds for $cross_arch are on Debian's Qt 5 or 6, not '$qt'"
        exit 2
    }
    architectures+=("$cross_arch")
    qemu=1
    need cmake
    need make
    need "crossbuild-essential-$cross_arch"
    if [[ $qt == 5 ]]; then
        need "qtbase5-dev:$cross_arch"
        need "qt5-qmake:$cross_arch"
    else
        need "qt6-base-dev:$cross_arch"
        need qt6-base-dev
    fi
    [[ $mode == check ]] || return 0
    need "pkgconf:$cross_arch"
    fixtures_needs
    need meson
    need ninja-build
    need clang
    need abigail-tools
    need fiu-utils
    reference_needs
    if [[ $qt == 5 ]]; then
        need qttools5-dev-tools
    else
        need "qmake6:$cross_arch"
        need qt6-tools-dev
    fi
    if [[ $cross_arch == i386 ]]; then
        need valgrind
        need "libc6-dbg:$cross_arch"
        need strace
    fi
}

# Qt 4 (Linux): the qmake given, else a Qt 4 qmake on PATH (FindQt4 looks
# there), else the one tools/build-qt4.sh built, else it is built now where
# the archive is known (VOSTREL_QT4_ARCHIVE) and the cache can be written.
qt4_needs() {
    [[ -z ${options[QT_QMAKE_EXECUTABLE]-} ]] || return 0
    [[ $(qmake -query QT_VERSION 2>/dev/null) != 4.8.* ]] || return 0
    local qmake4
    if qmake4=$("$tools/build-qt4.sh" --qmake); then
        provided+=("-DQT_QMAKE_EXECUTABLE=$qmake4")
        return 0
    fi
    if [[ -n ${VOSTREL_QT4_ARCHIVE-} && ($(id -u) -eq 0 || -n ${VOSTREL_QT4_PREFIX-}) ]]; then
        steps+=("$(printf '%q ' "$tools/build-qt4.sh" "$VOSTREL_QT4_ARCHIVE")")
        qt4_query=("$tools/build-qt4.sh" --qmake)
        return 0
    fi
    echo "vostrel.sh: no Qt 4.8 here. Build one from Qt 4.8.7's source archive:"
    echo "  $tools/build-qt4.sh qt-everywhere-opensource-src-4.8.7.tar.xz"
    echo "(as root, or with VOSTREL_QT4_PREFIX set to a folder of yours), or set"
    echo "VOSTREL_QT4_ARCHIVE to the archive and run this again, or name a Qt 4.8"
    echo "qmake with -DQT_QMAKE_EXECUTABLE=PATH."
    exit 1
}

# Qt for Windows: the one given, else the one tools/build-qt4.sh --windows
# (--windows-i686) or tools/build-qt-windows.sh built, else it is built now
# where that can be (Qt 4 from VOSTREL_QT4_ARCHIVE); its prefix holds the
# libraries that the toolchain file's find calls may search.
windows_qt_needs() {
    local build_qt variable query build_args
    if [[ $qt == 4 ]]; then
        [[ -z ${options[QT_QMAKE_EXECUTABLE]-} ]] || return 0
        build_qt=$tools/build-qt4.sh
        query=(--windows --qmake)
        variable=VOSTREL_QT4_WINDOWS_PREFIX
        if [[ $mingw == i686-* ]]; then
            query=(--windows-i686 --qmake)
            variable=VOSTREL_QT4_WINDOWS_I686_PREFIX
        fi
        build_args=("${query[0]}" "${VOSTREL_QT4_ARCHIVE-}")
    else
        [[ -z ${options[CMAKE_PREFIX_PATH]-} ]] || return 0
        build_qt=$tools/build-qt-windows.sh
        query=(--prefix "$qt")
        variable=VOSTREL_QT${qt}_WINDOWS_PREFIX
        build_args=("$qt")
        if [[ $mingw == *ucrt ]]; then
            query=(--prefix --ucrt "$qt")
            variable=VOSTREL_QT${qt}_WINDOWS_UCRT_PREFIX
            build_args=(--ucrt "$qt")
        fi
    fi
    local found
    if found=$("$build_qt" "${query[@]}"); then
        windows_qt_found "$found"
        return 0
    fi
    if [[ $qt == 4 && -z ${VOSTREL_QT4_ARCHIVE-} ]] || [[ $(id -u) -ne 0 && -z ${!variable-} ]]; then
        echo "vostrel.sh: no Qt $qt for Windows here. Build it as root (or set $variable to a"
        echo "folder of yours first), then run this again:"
        if [[ $qt == 4 ]]; then
            echo "  $build_qt ${query[0]} qt-everywhere-opensource-src-4.8.7.tar.xz"
            echo "(or set VOSTREL_QT4_ARCHIVE to that archive and run this again)"
        else
            echo "  sudo $build_qt ${build_args[*]}"
            echo "or name a Qt for Windows with -DCMAKE_PREFIX_PATH=PATH."
        fi
        exit 1
    fi
    steps+=("$(printf '%q ' "$build_qt" "${build_args[@]}")")
    windows_qt_query=("$build_qt" "${query[@]}")
}
windows_qt_found() {
    if [[ $qt == 4 ]]; then
        provided+=("-DQT_QMAKE_EXECUTABLE=$1")
        [[ -n ${options[CMAKE_PREFIX_PATH]-} ]] || provided+=("-DCMAKE_PREFIX_PATH=$(dirname "$(dirname "$1")")")
    else
        provided+=("-DCMAKE_PREFIX_PATH=$1")
    fi
}

windows_qt_query=()
qt4_query=()
if [[ -n $mingw ]]; then
    windows_needs
elif [[ -n $cross_arch ]]; then
    cross_needs
else
    linux_needs
fi
# The fuzz target needs clang, clazy's build clazy, as the compiler unless
# one is given.
if is_true "$(option VOSTREL_FUZZ OFF)"; then
    # libclang-rt-dev is the sanitizer and libFuzzer runtime of the release's clang.
    need clang clang++ clang
    need libclang-rt-dev "" "clang's sanitizer and libFuzzer runtimes (compiler-rt)"
    [[ -n ${options[CMAKE_CXX_COMPILER]-} ]] || provided+=(-DCMAKE_CXX_COMPILER=clang++)
fi
# The coverage build reports with gcovr, which runs GCC's gcov.
if is_true "$(option VOSTREL_COVERAGE OFF)" && [[ $mode == check ]]; then
    need gcovr gcovr
fi
if is_true "$(option VOSTREL_CLAZY OFF)"; then
    need clazy clazy
    [[ -n ${options[CMAKE_CXX_COMPILER]-} ]] || provided+=(-DCMAKE_CXX_COMPILER=clazy)
fi
# The analysis build runs clang-tidy as it compiles, cppcheck and shellcheck
# as tests.
if is_true "$(option VOSTREL_ANALYSIS OFF)"; then
    need clang-tidy clang-tidy
    if [[ $mode == check ]]; then
        need cppcheck cppcheck
        need shellcheck shellcheck
    fi
fi

# Off Debian nothing is installed: what is missing is named, once, and the
# build goes on where it can (CMake's feature summary then says what it did
# not find).
if ! debian_system && ((${#wanted[@]})); then
    mapfile -t wanted < <(printf '%s\n' "${wanted[@]}" | awk '!seen[$0]++')
    if ! on_path cmake || ! on_path make || ! on_path "$compiler"; then
        echo "vostrel.sh: this is no Debian system (no dpkg-query or apt-get), so nothing is"
        echo "installed here. Install what the build needs, then run this again:"
        printf '  - %s\n' "${wanted[@]}"
        exit 1
    fi
    echo "vostrel.sh: this is no Debian system (no dpkg-query or apt-get), so nothing is"
    echo "installed here. Install what the build needs and is not there yet (CMake's feature"
    echo "summary says what it does not find):"
    printf '  - %s\n' "${wanted[@]}"
fi

if [[ -n $mingw ]]; then
    windows_qt_needs
elif [[ -z $cross_arch && $qt == 4 ]]; then
    qt4_needs
fi

# What is missing, to be said at once: changes (what), and the commands that
# make them, root's (as_root) and the caller's (steps: a Qt built into a
# prefix that the caller may write).
plan() {
    changes=()
    as_root=()
    missing=()
    missing_architectures=()
    for arch in "${architectures[@]}"; do
        [[ $arch == "$(dpkg --print-architecture)" ]] && continue
        dpkg --print-foreign-architectures | grep -qx "$arch" && continue
        missing_architectures+=("$arch")
        changes+=("the architecture $arch in dpkg")
        as_root+=("dpkg --add-architecture $arch")
    done
    if debian_system; then
        read -r -a missing <<<"$(missing_debian_packages "${packages[@]}")"
    fi
    if ((${#missing[@]})); then
        changes+=("the Debian packages ${missing[*]}")
        as_root+=("apt-get update && apt-get install -y ${missing[*]}")
    fi
    qemu_source=
    if ((qemu)) && ! qemu_user_fits; then
        qemu_source=$(qemu_user_source)
        if [[ -n $qemu_source ]]; then
            # Written into apt's sources as root: a URI, and nothing a quote
            # or a blank could turn into another line.
            mirror=$(debian_mirror)
            local uri='^[a-z][a-z0-9+.-]*:[^[:space:]'\''"]+$'
            if [[ ! $mirror =~ $uri ]]; then
                echo "vostrel.sh: qemu-user 10 comes from bookworm-backports, which apt's sources"
                echo "lack, and they name no Debian mirror to take it from (no active deb source for"
                echo "$(os_codename)). Add a bookworm-backports source of your mirror, as root:"
                echo "  echo 'deb http://deb.debian.org/debian bookworm-backports main' >$qemu_source"
                echo "then run this again."
                exit 1
            fi
            changes+=("bookworm-backports in apt's sources, for qemu-user 10 alone ($qemu_source)")
            as_root+=("echo 'deb $mirror bookworm-backports main' >$qemu_source")
        fi
        changes+=("qemu-user 10 (Debian 12's own 7.2 is unsafe for QProcess), without qemu-user-binfmt")
        as_root+=("apt-get update && apt-get install -y --no-install-recommends $(qemu_user_package)")
    fi
    for step in "${steps[@]}"; do
        changes+=("a Qt $qt, built by: $step(on 4 cores: Qt 4 about 7 minutes, Qt 5 for Windows 14, Qt 6 21; on 6, Qt 6.8 for UCRT 6)")
    done
}
plan

if [[ $dry_run == 1 ]]; then
    if ((${#steps[@]})); then
        echo "would run: ${steps[0]% }"
        exit 3
    fi
elif ((${#changes[@]})); then
    if [[ $(id -u) -ne 0 ]]; then
        # The caller's own steps wait for the next run, once root has done
        # the rest.
        if ((${#as_root[@]})); then
            echo "vostrel.sh: this machine lacks what the build needs:"
            printf '  - %s\n' "${changes[@]}"
            echo "As root, run:"
            printf '  %s\n' "${as_root[@]}"
            echo "then run this again."
            exit 1
        fi
    else
        # Another build may have made some of it meanwhile.
        machine_lock
        plan
    fi
fi
if [[ $dry_run != 1 ]] && ((${#changes[@]})); then
    echo "vostrel.sh: this machine gets what the build needs:"
    printf '  - %s\n' "${changes[@]}"
    for arch in "${missing_architectures[@]}"; do
        dpkg --add-architecture "$arch"
    done
    ((${#missing[@]} == 0)) || apt_install "${missing[@]}"
    if ((qemu)) && ! qemu_user_fits; then
        [[ -z $qemu_source ]] || echo "deb $mirror bookworm-backports main" >"$qemu_source"
        # The package alone from backports: its dependencies stay bookworm's, as
        # the other architectures' libraries must match the machine's. Not the
        # binfmt handlers it recommends: the kernel would run another CPU's
        # programs under qemu wherever they start, outside the PID namespace
        # that the build's launcher gives each one.
        apt_install --no-install-recommends "$(qemu_user_package)"
    fi
    # A Qt build takes long, and installs what it needs itself: other builds
    # may change the packages meanwhile, and two builds of one Qt take turns.
    machine_unlock
    for step in "${steps[@]}"; do
        exec {qt_lock}>>"/run/lock/vostrel-qt-$(printf '%s' "$step" | sha1sum | cut -c1-12).lock"
        flock "$qt_lock"
        eval "$step"
        exec {qt_lock}>&-
    done
    if ((${#windows_qt_query[@]})); then
        windows_qt_found "$("${windows_qt_query[@]}")"
    fi
    if ((${#qt4_query[@]})); then
        provided+=("-DQT_QMAKE_EXECUTABLE=$("${qt4_query[@]}")")
    fi
fi

# Another CPU: the storage test injects its faults with the target's libfiu,
# which is unpacked into the build tree rather than installed
# (tools/unpack-libfiu.sh says why), unless one is given.
if [[ $mode == check && -n $cross_arch && -z ${options[VOSTREL_LIBFIU_ROOT]-} && $dry_run != 1 ]]; then
    # (apt-get download reads apt's lists, which another build may renew.)
    [[ $(id -u) -ne 0 ]] || machine_lock
    provided+=("-DVOSTREL_LIBFIU_ROOT=$("$tools/unpack-libfiu.sh" "$cross_arch" "$build/libfiu-$cross_arch")")
fi

((${#provided[@]} == 0)) || printf '%s\n' "${provided[@]}" >&3
