#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# What a build needs on this machine, for vostrel.sh:
#
#   tools/provision.sh BUILD_TREE [-DNAME=VALUE ...]
#
# From the options (CMake's, as vostrel.sh takes them) it works out the kind
# of build (this machine's Linux on Qt 4, 5 or 6; Windows; another CPU), then
# what that kind needs: Debian packages, another architecture in dpkg,
# qemu-user 10, a Qt that no Debian ships, the target's libfiu. It says all of
# it at once, before it changes anything; as root it then makes it so, and
# otherwise it stops (status 1) with the commands to run. On stdout it prints
# the CMake options that the build needs for what it provided, one a line
# (where the Qt builds are, the unpacked libfiu, the compiler that the fuzz
# and clazy builds need); everything else goes to stderr.
#
# VOSTREL_DRY_RUN=1 (vostrel.sh's own test): nothing is changed; a Qt that
# would be built is printed as "would run: ..." and the status is 3.
set -euo pipefail

tools=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
source "$tools/debian-packages.sh"
exec 3>&1 1>&2

build=$1
shift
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

qt=$(option QT_MAJOR_VERSION 6)
toolchain=$(option CMAKE_TOOLCHAIN_FILE "")
mingw=
cross_arch=
# A toolchain file says what it builds for (cmake/toolchain-kind.cmake): CMake
# comes first, as everything here needs it.
if [[ -n $toolchain ]]; then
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

# The API reference (BUILD_QCH) on Qt 5 and 6 is made with Doxygen, ECMAddQch
# and Qt's help generator, and linked into Qt's help where Qt's tag files are
# packaged (Qt 5; Qt 6 from Debian 13 on); the docs test reads the help file
# with sqlite3.
reference=(doxygen extra-cmake-modules sqlite3)
# The storage tests mount FUSE fixtures: a Python one and a FAT image
# through fusefat, on the Linux side of every kind.
fixtures=(fuse3 python3-pyfuse3 fusefat dosfstools mtools)

# This machine's Linux: the storage test injects I/O faults (libfiu); the
# system calls of a read are counted under strace; the package tests take the
# reader in with pkg-config, Meson (and qmake, which Qt brings); the reader
# and test-vostrelinfo are compiled at every standard by GCC and clang; the
# shared library's ABI is compared with its committed baseline.
linux_needs() {
    packages+=(cmake make g++ valgrind fiu-utils libfiu-dev "${fixtures[@]}" strace pkgconf meson
        ninja-build clang abigail-tools)
    case "$qt" in
    # No Debian ships Qt 4: tools/build-qt4.sh builds it (qt4_needs). Its GUI
    # test runs on a virtual X server.
    4) packages+=(xvfb xauth) ;;
    5) packages+=(qtbase5-dev "${reference[@]}" qttools5-dev-tools qtbase5-doc-dev) ;;
    6)
        packages+=(qt6-base-dev "${reference[@]}" qt6-tools-dev qt6-documentation-tools)
        if apt-cache show --no-all-versions qt6-base-doc-dev >/dev/null 2>&1; then
            packages+=(qt6-base-doc-dev)
        fi
        ;;
    *)
        echo "vostrel.sh: QT_MAJOR_VERSION must be 4, 5 or 6, not '$qt'"
        exit 2
        ;;
    esac
}

# Windows: MinGW-w64 against a Qt for Windows, the tests under Wine (32-bit
# Windows programs under 32-bit Wine); the Linux side of the storage test
# mounts the FUSE fixture and a FAT medium for it. Qt 6 for Windows runs this
# machine's moc, rcc and uic. The Universal C Runtime's MinGW-w64 (Debian 13
# on) is for Qt 6 alone, the one Qt for it that tools/build-qt-windows.sh builds.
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
    local mingw_packages
    read -r -a mingw_packages <<<"$(mingw_compiler_package "$mingw")"
    packages+=(cmake make "${mingw_packages[@]}" "${fixtures[@]}")
    if [[ $mingw == *ucrt ]]; then
        # Debian 13's wine64 is the loader alone; wine, which it only
        # recommends, puts wine and wineboot on PATH.
        packages+=(wine64 wine)
    elif [[ $mingw == x86_64-* ]]; then
        packages+=(wine64)
    else
        architectures+=(i386)
        packages+=(wine wine32:i386)
    fi
    [[ $qt != 6 ]] || packages+=(qt6-base-dev qt6-base-dev-tools)
}

# Another CPU: Debian's cross compiler against the multiarch Qt of that
# architecture, the tests under qemu-user 10; the build machine's Qt tools
# (moc, and qhelpgenerator for the API reference) and the test tools, which
# run here (fiu-run among them). valgrind and strace run i386's programs as
# they are.
cross_needs() {
    [[ $qt == 5 || $qt == 6 ]] || {
        echo "vostrel.sh: builds for $cross_arch are on Debian's Qt 5 or 6, not '$qt'"
        exit 2
    }
    architectures+=("$cross_arch")
    qemu=1
    packages+=(cmake make "crossbuild-essential-$cross_arch" "pkgconf:$cross_arch" "${fixtures[@]}"
        meson ninja-build clang abigail-tools fiu-utils "${reference[@]}")
    if [[ $qt == 5 ]]; then
        packages+=("qtbase5-dev:$cross_arch" "qt5-qmake:$cross_arch" qttools5-dev-tools)
    else
        packages+=("qt6-base-dev:$cross_arch" "qmake6:$cross_arch" qt6-base-dev qt6-tools-dev)
    fi
    [[ $cross_arch != i386 ]] || packages+=(valgrind "libc6-dbg:$cross_arch" strace)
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
    windows_qt_needs
elif [[ -n $cross_arch ]]; then
    cross_needs
else
    linux_needs
    [[ $qt != 4 ]] || qt4_needs
fi
# The fuzz target needs clang, clazy's build clazy, as the compiler unless
# one is given.
if is_true "$(option VOSTREL_FUZZ OFF)"; then
    # libclang-rt-dev is the sanitizer and libFuzzer runtime of the release's clang.
    packages+=(clang libclang-rt-dev)
    [[ -n ${options[CMAKE_CXX_COMPILER]-} ]] || provided+=(-DCMAKE_CXX_COMPILER=clang++)
fi
# The coverage build reports with gcovr, which runs GCC's gcov.
if is_true "$(option VOSTREL_COVERAGE OFF)"; then
    packages+=(gcovr)
fi
if is_true "$(option VOSTREL_CLAZY OFF)"; then
    packages+=(clazy)
    [[ -n ${options[CMAKE_CXX_COMPILER]-} ]] || provided+=(-DCMAKE_CXX_COMPILER=clazy)
fi

# The analysis build runs clang-tidy as it compiles, cppcheck and shellcheck
# as tests.
if is_true "$(option VOSTREL_ANALYSIS OFF)"; then
    packages+=(clang-tidy cppcheck shellcheck)
fi

# What is missing, to be said at once: changes (what), commands (how).
plan() {
    changes=()
    commands=()
    missing_architectures=()
    for arch in "${architectures[@]}"; do
        [[ $arch == "$(dpkg --print-architecture)" ]] && continue
        dpkg --print-foreign-architectures | grep -qx "$arch" && continue
        missing_architectures+=("$arch")
        changes+=("the architecture $arch in dpkg")
        commands+=("dpkg --add-architecture $arch")
    done
    read -r -a missing <<<"$(missing_debian_packages "${packages[@]}")"
    if ((${#missing[@]})); then
        changes+=("the Debian packages ${missing[*]}")
        commands+=("apt-get update && apt-get install -y ${missing[*]}")
    fi
    qemu_source=
    if ((qemu)) && ! qemu_user_fits; then
        qemu_source=$(qemu_user_source)
        if [[ -n $qemu_source ]]; then
            changes+=("bookworm-backports in apt's sources, for qemu-user 10 alone ($qemu_source)")
            commands+=("echo 'deb $(debian_mirror) bookworm-backports main' >$qemu_source")
        fi
        changes+=("qemu-user 10 (Debian 12's own 7.2 is unsafe for QProcess), without qemu-user-binfmt")
        commands+=("apt-get update && apt-get install -y --no-install-recommends $(qemu_user_package)")
    fi
    for step in "${steps[@]}"; do
        changes+=("a Qt $qt, built by: $step(on 4 cores: Qt 4 about 7 minutes, Qt 5 for Windows 14, Qt 6 21; on 6, Qt 6.8 for UCRT 9)")
        commands+=("$step")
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
        echo "vostrel.sh: this machine lacks what the build needs:"
        printf '  - %s\n' "${changes[@]}"
        echo "As root, then run this again:"
        printf '  sudo sh -c %q\n' "${commands[@]}"
        exit 1
    fi
    # Another build may have made some of it meanwhile.
    machine_lock
    plan
fi
if [[ $dry_run != 1 ]] && ((${#changes[@]})); then
    echo "vostrel.sh: this machine gets what the build needs:"
    printf '  - %s\n' "${changes[@]}"
    for arch in "${missing_architectures[@]}"; do
        dpkg --add-architecture "$arch"
    done
    ((${#missing[@]} == 0)) || apt_install "${missing[@]}"
    if ((qemu)) && ! qemu_user_fits; then
        [[ -z $qemu_source ]] || echo "deb $(debian_mirror) bookworm-backports main" >"$qemu_source"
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
if [[ -n $cross_arch && -z ${options[VOSTREL_LIBFIU_ROOT]-} && $dry_run != 1 ]]; then
    # (apt-get download reads apt's lists, which another build may renew.)
    [[ $(id -u) -ne 0 ]] || machine_lock
    provided+=("-DVOSTREL_LIBFIU_ROOT=$("$tools/unpack-libfiu.sh" "$cross_arch" "$build/libfiu-$cross_arch")")
fi

((${#provided[@]} == 0)) || printf '%s\n' "${provided[@]}" >&3
