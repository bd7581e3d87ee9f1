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
packages=(cmake make g++ valgrind fiu-utils libfiu-dev fuse3 python3-fusepy fusefat dosfstools
    mtools)
qt=$(option QT_MAJOR_VERSION 6)
case "$qt" in
5) packages+=(qtbase5-dev) ;;
6) packages+=(qt6-base-dev) ;;
*)
    echo "vostrel.sh: QT_MAJOR_VERSION must be 5 or 6, not '$qt'" >&2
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
    if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
        echo "vostrel.sh: this is no Debian system (no dpkg-query or apt-get)." >&2
        echo "It needs these Debian packages or their equivalents: ${packages[*]}" >&2
        exit 1
    fi
    missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null | grep -q '^ii' || missing+=("$p")
    done
    if ((${#missing[@]} > 0)); then
        if [[ $(id -u) -eq 0 ]]; then
            echo "vostrel.sh: installing ${missing[*]}"
            export DEBIAN_FRONTEND=noninteractive
            apt-get update
            apt-get install -y "${missing[@]}"
        else
            echo "vostrel.sh: missing Debian packages: ${missing[*]}" >&2
            echo "Install them as root, then run this again:" >&2
            echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
            exit 1
        fi
    fi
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
    # Only what the build makes as a program, not any build target ("clean").
    programs=$(cat "$build/programs.txt" 2>/dev/null || true)
    if ! grep -qxF -- "$program" <<<"$programs"; then
        echo "vostrel.sh: '$program' is not a program of this build; these are:" >&2
        sed 's/^/  /' <<<"$programs" >&2
        exit 2
    fi
    act cmake --build "$build" --parallel "$jobs" --target "$program"
    # The tests draw on the offscreen Qt platform unless the caller picked one.
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
    act exec "$build/test/$program" "$@"
    ;;
check)
    act cmake --build "$build" --parallel "$jobs"
    # A check that runs no test has checked nothing.
    act exec ctest --test-dir "$build" --output-on-failure --no-tests=error --parallel "$jobs"
    ;;
esac
