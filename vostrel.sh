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
# which later runs reuse. What the build needs on the machine is
# tools/provision.sh's: it says it all first, then installs it when run as
# root, and otherwise names the commands to run. PROGRAM, a program of the
# build, runs through the build tree's launcher (vostrel-run), as the tests
# run it; its arguments mean what they mean in the folder the script is
# called from.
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

# A relative toolchain file is taken from the caller's folder, else from the
# source tree, and handed to CMake whole: CMake keeps a relative path as given,
# and the projects that the package tests configure would look for it elsewhere.
toolchain=$(option CMAKE_TOOLCHAIN_FILE "")
if [[ -n $toolchain ]]; then
    [[ $toolchain == /* || -f $toolchain ]] || toolchain=$source_dir/$toolchain
    toolchain=$(readlink -f "$toolchain")
    cmake_args+=("-DCMAKE_TOOLCHAIN_FILE=$toolchain")
fi

# What this kind of build needs on the machine (tools/provision.sh), and the
# options for what it provided.
status=0
provided=$("$source_dir/tools/provision.sh" "$build" "$command" "${cmake_args[@]}") || status=$?
case $status in
0) ;;
3) exit 0 ;; # a dry run that stops before a Qt build
*) exit "$status" ;;
esac
[[ -z $provided ]] || mapfile -t -O "${#cmake_args[@]}" cmake_args <<<"$provided"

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
# VOSTREL_JOBS: the parallel jobs of the build and of CTest (default: the
# cores), for CI's kinds side by side.
jobs=${VOSTREL_JOBS:-$(nproc 2>/dev/null || echo 2)}

case "$command" in
run)
    program=$1
    shift
    # Only what the build makes as a program, not any build target ("clean"):
    # the build tree's launcher knows its programs, and runs them as the
    # tests do (the emulator or Wine, a display, the environment).
    launcher=$build/vostrel-run
    if [[ ! -x $launcher ]]; then
        echo "vostrel.sh: this build has no programs (the feature summary above says why)" >&2
        exit 2
    fi
    program_file=$("$launcher" --which "$program") || exit
    act cmake --build "$build" --parallel "$jobs" --target "$program"
    # Under Wine, the build tree's Wine prefix, made as the tests have it (Qt
    # 4 needs its null display); elsewhere there is no such test.
    if ! act ctest --test-dir "$build" -R '^wine:' --output-on-failure >"$build/wine-setup.log" 2>&1; then
        cat "$build/wine-setup.log" >&2
        exit 1
    fi
    act exec "$launcher" "$program_file" "$@"
    ;;
check)
    act cmake --build "$build" --parallel "$jobs"
    # A check that runs no test has checked nothing.
    act exec ctest --test-dir "$build" --output-on-failure --no-tests=error --parallel "$jobs"
    ;;
esac
