#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Sets up, builds and tests the build-info reader on Debian 12 and 13.
#
#   ./vostrel.sh [-DOPTION=VALUE ...] run PROGRAM [ARGS...]   build and run one program
#   ./vostrel.sh [-DOPTION=VALUE ...] check                   build and run the whole suite
#
# -D options go to CMake (see README.md), as "-DNAME=VALUE" or "-D NAME=VALUE";
# each set of them gets its own build tree under build/, whatever their order,
# which later runs reuse. Missing Debian packages are installed when run as
# root; otherwise the script names the command to run. PROGRAM's arguments
# mean what they mean in the folder the script is called from.
#
# For the script's own test: VOSTREL_BUILD_ROOT puts the build trees elsewhere,
# and VOSTREL_DRY_RUN=1 skips the packages, configures, and then prints the
# build, test or run command instead of running it.
set -euo pipefail

script=$(readlink -f "${BASH_SOURCE[0]}")
source_dir=$(dirname "$script")
source "$source_dir/tools/debian-packages.sh"

usage() {
    sed -n 's|^#   \(\./vostrel\.sh .*\)|  \1|p' "$script" >&2
    exit 2
}

# CMake's own idea of a true constant.
is_true() {
    case "${1^^}" in
    ON | YES | TRUE | Y) return 0 ;;
    esac
    [[ $1 =~ ^[0-9]+$ && $1 =~ [1-9] ]]
}

# The options, the last one given for a name winning, as CMake does.
declare -A options=()
while (($# > 0)); do
    case "$1" in
    -D)
        (($# >= 2)) || usage
        setting=$2
        shift 2
        ;;
    -D*)
        setting=${1#-D}
        shift
        ;;
    *) break ;;
    esac
    [[ $setting == ?*=* ]] || {
        echo "vostrel.sh: '-D$setting' is not -DNAME=VALUE" >&2
        exit 2
    }
    name=${setting%%=*}
    options[${name%%:*}]=$setting
done
(($# >= 1)) || usage
command=$1
shift
case "$command" in
run) (($# >= 1)) || usage ;;
check) (($# == 0)) || usage ;;
*) usage ;;
esac

option() { # NAME DEFAULT: the value given for NAME, or DEFAULT
    local setting=${options[$1]-}
    if [[ -n $setting ]]; then echo "${setting#*=}"; else echo "$2"; fi
}

# One build tree per set of options, named after them in a fixed order.
cmake_args=()
name=""
if ((${#options[@]} > 0)); then
    while IFS= read -r key; do
        cmake_args+=("-D${options[$key]}")
        name+="-${options[$key]}"
    done < <(printf '%s\n' "${!options[@]}" | LC_ALL=C sort)
fi
name=$(printf '%s' "${name#-}" | sed -e 's/[^A-Za-z0-9_.+]\{1,\}/-/g')
build="${VOSTREL_BUILD_ROOT:-$source_dir/build}/${name:-default}"

# The Debian packages this build needs. The storage tests inject I/O faults
# (libfiu) and mount FUSE fixtures: a Python one and a FAT image through fusefat.
packages=(cmake make g++ valgrind fiu-utils libfiu-dev fuse3 python3-pyfuse3 fusefat dosfstools
    mtools)
# The system calls of a read are counted under strace; the package tests
# take the reader in with pkg-config, Meson (and qmake, which Qt brings).
packages+=(strace pkgconf meson ninja-build)
# The reader and test-vostrelinfo are compiled at every standard by GCC and clang.
packages+=(clang)
# The shared library's ABI is compared with its committed baseline.
packages+=(abigail-tools)
qt=$(option QT_MAJOR_VERSION 6)
# The API reference (BUILD_QCH) on Qt 5 and 6 is made with Doxygen, ECMAddQch
# and Qt's help generator, and linked into Qt's help where Qt's tag files are
# packaged (Qt 5; Qt 6 from Debian 13 on); the docs test reads the help file
# with sqlite3.
reference=(doxygen extra-cmake-modules sqlite3)
# A toolchain file for Windows (tools/mingw-w64-x86_64.cmake, or
# mingw-w64-i686.cmake for 32-bit Windows on Qt 4) cross-builds with
# MinGW-w64 against a Qt for Windows, and the tests run under Wine; one
# for another CPU (tools/linux-<arch>.cmake) with Debian's cross compiler
# against the multiarch Qt of that architecture, and the tests run under
# qemu-user.
windows=0
mingw=
cross_arch=
toolchain=$(option CMAKE_TOOLCHAIN_FILE "")
# A relative one is taken from the caller's folder, else from the source tree,
# and handed to CMake whole: CMake keeps a relative path as given, and the
# projects that the package tests configure would look for it elsewhere.
[[ -z $toolchain || $toolchain == /* || -f $toolchain ]] || toolchain=$source_dir/$toolchain
if [[ -n $toolchain ]] &&
    mingw=$(sed -n 's/^set(_vostrel_mingw \([a-z0-9_-]*\))$/\1/p' "$toolchain") && [[ -n $mingw ]]; then
    windows=1
    toolchain=$(readlink -f "$toolchain")
    cmake_args+=("-DCMAKE_TOOLCHAIN_FILE=$toolchain")
    [[ $qt == 4 || $qt == 5 || $qt == 6 ]] || {
        echo "vostrel.sh: Windows builds are on Qt 4, 5 or 6, not '$qt'" >&2
        exit 2
    }
    [[ $mingw == x86_64-* || $qt == 4 ]] || {
        echo "vostrel.sh: 32-bit Windows builds are on Qt 4, not '$qt'" >&2
        exit 2
    }
    # The Linux side of the storage test mounts the FUSE fixture and a FAT
    # medium for it. 32-bit Windows programs run under 32-bit Wine.
    packages=(cmake make "$(mingw_compiler_package "$mingw")" fuse3 python3-pyfuse3 fusefat dosfstools
        mtools)
    if [[ $mingw == x86_64-* ]]; then
        packages+=(wine64)
    else
        packages+=(wine wine32:i386)
    fi
    # Qt 6 for Windows runs this machine's moc, rcc and uic.
    [[ $qt != 6 ]] || packages+=(qt6-base-dev)
elif [[ -n $toolchain ]] &&
    cross_arch=$(sed -n 's/^set(VOSTREL_DEBIAN_ARCH \([a-z0-9]*\))$/\1/p' "$toolchain") &&
    [[ -n $cross_arch ]]; then
    toolchain=$(readlink -f "$toolchain")
    cmake_args+=("-DCMAKE_TOOLCHAIN_FILE=$toolchain")
    [[ $qt == 5 || $qt == 6 ]] || {
        echo "vostrel.sh: builds for $cross_arch are on Debian's Qt 5 or 6, not '$qt'" >&2
        exit 2
    }
    # The target's compiler, Qt and pkg-config; the build machine's Qt tools
    # (moc, and qhelpgenerator for the API reference) and the test tools,
    # which run here (fiu-run among them). valgrind and strace run i386's
    # programs as they are.
    packages=(cmake make "crossbuild-essential-$cross_arch" "pkgconf:$cross_arch" fuse3 python3-pyfuse3
        fusefat dosfstools mtools meson ninja-build clang abigail-tools fiu-utils "${reference[@]}")
    if [[ $qt == 5 ]]; then
        packages+=("qtbase5-dev:$cross_arch" "qt5-qmake:$cross_arch" qttools5-dev-tools)
    else
        packages+=("qt6-base-dev:$cross_arch" "qmake6:$cross_arch" qt6-base-dev qt6-tools-dev)
    fi
    [[ $cross_arch != i386 ]] || packages+=(valgrind "libc6-dbg:$cross_arch" strace)
fi
# (A build for another CPU has its packages above.)
case "$windows$cross_arch:$qt" in
1:* | 0?*:*) ;;
# No Debian ships Qt 4: tools/build-qt4.sh builds it. Its GUI test runs on a
# virtual X server.
0:4) packages+=(xvfb xauth) ;;
0:5) packages+=(qtbase5-dev "${reference[@]}" qttools5-dev-tools qtbase5-doc-dev) ;;
0:6)
    packages+=(qt6-base-dev "${reference[@]}" qt6-tools-dev qt6-documentation-tools)
    if apt-cache show --no-all-versions qt6-base-doc-dev >/dev/null 2>&1; then
        packages+=(qt6-base-doc-dev)
    fi
    ;;
*)
    echo "vostrel.sh: QT_MAJOR_VERSION must be 4, 5 or 6, not '$qt'" >&2
    exit 2
    ;;
esac
if is_true "$(option VOSTREL_FUZZ OFF)"; then
    # libclang-rt-dev is the sanitizer and libFuzzer runtime of the release's clang.
    packages+=(clang libclang-rt-dev)
    [[ -n ${options[CMAKE_CXX_COMPILER]-} ]] || cmake_args+=(-DCMAKE_CXX_COMPILER=clang++)
fi

if is_true "$(option VOSTREL_CLAZY OFF)"; then
    packages+=(clazy)
    [[ -n ${options[CMAKE_CXX_COMPILER]-} ]] || cmake_args+=(-DCMAKE_CXX_COMPILER=clazy)
fi

if [[ ${VOSTREL_DRY_RUN-} != 1 ]]; then
    [[ -z $cross_arch ]] || need_foreign_architecture vostrel.sh "$cross_arch"
    [[ $mingw != i686-* ]] || need_foreign_architecture vostrel.sh i386
    need_debian_packages vostrel.sh "${packages[@]}"
    [[ -z $cross_arch ]] || need_qemu_user vostrel.sh
fi

# Qt 4 for Windows: the qmake given, else the one tools/build-qt4.sh
# --windows (--windows-i686 for 32-bit Windows) built, which is built now
# where the archive is known (VOSTREL_QT4_ARCHIVE) and the cache can be
# written; its prefix holds the libraries that the toolchain file's find
# calls may search.
if ((windows)) && [[ $qt == 4 && -z ${options[QT_QMAKE_EXECUTABLE]-} ]]; then
    build_qt=$source_dir/tools/build-qt4.sh
    windows_option=--windows
    prefix_variable=VOSTREL_QT4_WINDOWS_PREFIX
    if [[ $mingw == i686-* ]]; then
        windows_option=--windows-i686
        prefix_variable=VOSTREL_QT4_WINDOWS_I686_PREFIX
    fi
    if ! qmake4=$("$build_qt" "$windows_option" --qmake); then
        if [[ -n ${VOSTREL_QT4_ARCHIVE-} && ($(id -u) -eq 0 || -n ${!prefix_variable-}) ]]; then
            echo "vostrel.sh: no Qt 4 for Windows yet; building it (on 4 cores, about 7 minutes)"
            if [[ ${VOSTREL_DRY_RUN-} == 1 ]]; then
                printf 'would run: %q %q %q\n' "$build_qt" "$windows_option" "$VOSTREL_QT4_ARCHIVE"
                exit 0
            fi
            qmake4=$("$build_qt" "$windows_option" "$VOSTREL_QT4_ARCHIVE" | tail -n 1)
        else
            echo "vostrel.sh: no Qt 4.8 for Windows here. Build one from Qt 4.8.7's source archive:" >&2
            echo "  $build_qt $windows_option qt-everywhere-opensource-src-4.8.7.tar.xz" >&2
            echo "(as root, or with $prefix_variable set to a folder of yours), or set" >&2
            echo "VOSTREL_QT4_ARCHIVE to the archive and run this again." >&2
            exit 1
        fi
    fi
    cmake_args+=("-DQT_QMAKE_EXECUTABLE=$qmake4")
    [[ -n ${options[CMAKE_PREFIX_PATH]-} ]] || cmake_args+=("-DCMAKE_PREFIX_PATH=$(dirname "$(dirname "$qmake4")")")
# Qt 4: the qmake given, else a Qt 4 qmake on PATH (FindQt4 looks there),
# else the one tools/build-qt4.sh built.
elif [[ $qt == 4 && -z ${options[QT_QMAKE_EXECUTABLE]-} ]] &&
    [[ $(qmake -query QT_VERSION 2>/dev/null) != 4.8.* ]]; then
    if qmake4=$("$source_dir/tools/build-qt4.sh" --qmake); then
        cmake_args+=("-DQT_QMAKE_EXECUTABLE=$qmake4")
    else
        echo "vostrel.sh: no Qt 4.8 here. Build one from Qt 4.8.7's source archive:" >&2
        echo "  $source_dir/tools/build-qt4.sh qt-everywhere-opensource-src-4.8.7.tar.xz" >&2
        echo "or name a Qt 4.8 qmake with -DQT_QMAKE_EXECUTABLE=PATH." >&2
        exit 1
    fi
fi

# Windows: the Qt for Windows given in CMAKE_PREFIX_PATH, else the one
# tools/build-qt-windows.sh built, else it is built now where that can be.
if ((windows)) && [[ $qt != 4 && -z ${options[CMAKE_PREFIX_PATH]-} ]]; then
    build_qt=$source_dir/tools/build-qt-windows.sh
    prefix_variable=VOSTREL_QT${qt}_WINDOWS_PREFIX
    if ! qt_prefix=$("$build_qt" --prefix "$qt"); then
        if [[ $(id -u) -eq 0 || -n ${!prefix_variable-} ]]; then
            echo "vostrel.sh: no Qt $qt for Windows yet; building it (on 2 cores, about 14 minutes for Qt 5, 21 for Qt 6)"
            if [[ ${VOSTREL_DRY_RUN-} == 1 ]]; then
                printf 'would run: %q %q\n' "$build_qt" "$qt"
                exit 0
            fi
            "$build_qt" "$qt" >&2
            qt_prefix=$("$build_qt" --prefix "$qt")
        else
            echo "vostrel.sh: no Qt $qt for Windows here. Build it as root (or set" >&2
            echo "$prefix_variable to a folder of yours first), then run this again:" >&2
            echo "  sudo $build_qt $qt" >&2
            echo "or name a Qt for Windows with -DCMAKE_PREFIX_PATH=PATH." >&2
            exit 1
        fi
    fi
    cmake_args+=("-DCMAKE_PREFIX_PATH=$qt_prefix")
fi

# Another CPU: the storage test injects its faults with the target's libfiu,
# which is unpacked into the build tree rather than installed
# (tools/unpack-libfiu.sh says why), unless one is given.
if [[ -n $cross_arch && -z ${options[VOSTREL_LIBFIU_ROOT]-} && ${VOSTREL_DRY_RUN-} != 1 ]]; then
    libfiu_root=$("$source_dir/tools/unpack-libfiu.sh" "$cross_arch" "$build/libfiu-$cross_arch")
    cmake_args+=("-DVOSTREL_LIBFIU_ROOT=$libfiu_root")
fi

# Runs a command, or in a dry run prints where and what it would run.
act() {
    if [[ ${VOSTREL_DRY_RUN-} == 1 ]]; then
        printf 'in %s:' "$PWD"
        printf ' %q' "$@"
        printf '\n'
    else
        "$@"
    fi
}

cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cmake_args[@]}"
jobs=$(nproc 2>/dev/null || echo 2)

case "$command" in
run)
    program=$1
    shift
    # Only what the build makes as a program, not any build target ("clean"):
    # the build lists each with its file, a tab between them.
    program_file=$(awk -F '\t' -v name="$program" '$1 == name { print $2 }' "$build/programs.txt" 2>/dev/null || true)
    if [[ -z $program_file ]]; then
        echo "vostrel.sh: '$program' is not a program of this build; these are:" >&2
        cut -f 1 "$build/programs.txt" 2>/dev/null | sed 's/^/  /' >&2
        exit 2
    fi
    act cmake --build "$build" --parallel "$jobs" --target "$program"
    if ((windows)); then
        # The build tree's Wine prefix, made as the tests have it (Qt 4 needs
        # its null display), then the program under Wine with what the test
        # runs get: the emulator, then the environment.
        if ! act ctest --test-dir "$build" -R '^wine:' --output-on-failure >"$build/wine-setup.log" 2>&1; then
            cat "$build/wine-setup.log" >&2
            exit 1
        fi
        mapfile -t wine <"$build/wine-run.txt"
        act exec env "${wine[@]:1}" "${wine[0]}" "$program_file" "$@"
    fi
    # The tests draw on the offscreen Qt platform unless the caller picked one;
    # Qt 4 has none, and gets a virtual X server where there is no display.
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
    display=()
    [[ $qt != 4 || -n ${DISPLAY-} ]] || display=(xvfb-run -a)
    # Another CPU's program runs under the build's emulator: qemu-user in a
    # PID namespace of its own.
    emulator=()
    [[ -z $cross_arch ]] || mapfile -t emulator <"$build/emulator-run.txt"
    act exec "${display[@]}" "${emulator[@]}" "$program_file" "$@"
    ;;
check)
    act cmake --build "$build" --parallel "$jobs"
    # A check that runs no test has checked nothing.
    act exec ctest --test-dir "$build" --output-on-failure --no-tests=error --parallel "$jobs"
    ;;
esac
