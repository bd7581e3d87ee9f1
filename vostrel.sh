#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Sets up, builds and tests the build-info reader on Debian 12 and 13.
#
#   ./vostrel.sh [PRESET] [-DOPTION=VALUE ...] run PROGRAM [ARGS...]   build and run one program
#   ./vostrel.sh [PRESET] [-DOPTION=VALUE ...] check                   build and run the whole suite
#
# PRESET is a build kind of CMakePresets.json (cmake --list-presets names
# them), qt6 when none is given. What it needs on the machine is
# tools/provision.sh's, told the preset's cache variables as CMake resolves
# them (cmake --preset PRESET -N --log-level=VERBOSE): it says it all first,
# then installs it when run as root, and otherwise names the commands to run. Then CMake runs the
# preset: cmake --preset, cmake --build --preset, ctest --preset, in the
# preset's build tree (build/PRESET).
#
# -D options go to CMake on top of the preset (see docs/building.md), as
# "-DNAME=VALUE" or "-D NAME=VALUE", the last one for a name winning. Those
# that the preset does not set alike build in a tree of their own beside the
# preset's (build/PRESET+NAME-VALUE-..., whatever their order), which later
# runs with the same options reuse, so that none of them stays in a build
# without them; the script says which tree it builds in. PROGRAM, a program
# of the build, runs through the build tree's launcher (vostrel-run), as the
# tests run it; its arguments mean what they mean in the folder the script is
# called from.
#
# For the script's own test: VOSTREL_DRY_RUN=1 skips the packages,
# configures, and then prints the build, test or run command instead of
# running it.
set -euo pipefail

script=$(readlink -f "${BASH_SOURCE[0]}")
source_dir=$(dirname "$script")

usage() {
    sed -n 's|^#   \(\./vostrel\.sh .*\)|  \1|p' "$script" >&2
    exit 2
}

preset=qt6
if (($# > 0)) && [[ $1 != -D* && $1 != run && $1 != check ]]; then
    preset=$1
    shift
fi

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

# A relative toolchain file is taken from the caller's folder, else from the
# source tree, and handed to CMake whole: CMake keeps a relative path as given,
# and the projects that the package tests configure would look for it elsewhere.
# (The tree is named after the text given.)
declare -A named=()
for key in "${!options[@]}"; do
    named[$key]=${options[$key]}
done
toolchain=${options[CMAKE_TOOLCHAIN_FILE]-}
if [[ -n $toolchain ]]; then
    toolchain=${toolchain#*=}
    [[ $toolchain == /* || -f $toolchain ]] || toolchain=$source_dir/$toolchain
    options[CMAKE_TOOLCHAIN_FILE]=CMAKE_TOOLCHAIN_FILE=$(readlink -f "$toolchain")
fi

# What the preset sets, as CMake resolves it (its parents, its macros), and
# its build tree, which its environment names (CMakePresets.json's base).
# CMake reads the presets of the folder it runs in; from CMake 4 on it prints
# them at the verbose log level alone.
resolved=$(cd "$source_dir" && cmake --preset "$preset" -N --log-level=VERBOSE) || {
    echo "vostrel.sh: no build kind '$preset' (cmake --list-presets names them)" >&2
    exit 2
}
declare -A preset_variables=()
tree=
section=
while IFS= read -r line; do
    case $line in
    "Preset CMake variables:") section=cache ;;
    "Preset environment variables:") section=environment ;;
    *)
        [[ $line =~ ^\ +([^=]+)=\"(.*)\"$ ]] || continue
        if [[ $section == cache ]]; then
            preset_variables[${BASH_REMATCH[1]%%:*}]="${BASH_REMATCH[1]}=${BASH_REMATCH[2]}"
        elif [[ $section == environment && ${BASH_REMATCH[1]} == VOSTREL_BUILD_TREE ]]; then
            tree=${BASH_REMATCH[2]}
        fi
        ;;
    esac
done <<<"$resolved"
[[ -n $tree ]] || {
    echo "vostrel.sh: the preset '$preset' names no build tree (VOSTREL_BUILD_TREE in its environment)" >&2
    exit 2
}

# The options on top of the preset, in a fixed order, and the tree they
# build in.
on_top=()
suffix=
if ((${#options[@]} > 0)); then
    while IFS= read -r key; do
        given=${preset_variables[$key]-}
        [[ -z $given || ${given#*=} != "${options[$key]#*=}" ]] || continue
        on_top+=("-D${options[$key]}")
        suffix+="-${named[$key]}"
    done < <(printf '%s\n' "${!options[@]}" | LC_ALL=C sort)
fi
if [[ -n $suffix ]]; then
    tree+=+$(printf '%s' "${suffix#-}" | sed -e 's/[^A-Za-z0-9_.+]\{1,\}/-/g')
    echo "vostrel.sh: $preset with ${on_top[*]} builds in $tree" >&2
else
    echo "vostrel.sh: $preset builds in $tree" >&2
fi

# What this kind of build needs on the machine (tools/provision.sh), told the
# preset's variables with the options on top, and the options for what it
# provided.
settings=()
for key in "${!preset_variables[@]}"; do
    [[ -n ${options[$key]-} ]] || settings+=("-D${preset_variables[$key]}")
done
for key in "${!options[@]}"; do
    settings+=("-D${options[$key]}")
done
status=0
provided=$("$source_dir/tools/provision.sh" "$tree" "$command" "${settings[@]}") || status=$?
case $status in
0) ;;
3) exit 0 ;; # a dry run that stops before a Qt build
*) exit "$status" ;;
esac
configure=("${on_top[@]}")
[[ -z $provided ]] || mapfile -t -O "${#configure[@]}" configure <<<"$provided"

# Runs a command in a folder (exec: in place of the script), or in a dry run
# prints where and what it would run.
act() { # FOLDER [exec] COMMAND...
    local folder=$1
    shift
    if [[ ${VOSTREL_DRY_RUN-} == 1 ]]; then
        printf 'in %s:' "$folder"
        printf ' %q' "$@"
        printf '\n'
    elif [[ $1 == exec ]]; then
        cd "$folder"
        "$@"
    else
        (cd "$folder" && "$@")
    fi
}

# VOSTREL_JOBS: the parallel jobs of the build and of CTest (default: the
# cores), for CI's kinds side by side.
jobs=${VOSTREL_JOBS:-$(nproc 2>/dev/null || echo 2)}
# The preset's own commands where nothing is on top; else the same on the
# tree of those options, with the test preset's settings.
if [[ -z $suffix ]]; then
    (cd "$source_dir" && cmake --preset "$preset" "${configure[@]}")
    build=(cmake --build --preset "$preset" --parallel "$jobs")
    tests=(ctest --preset "$preset" --parallel "$jobs")
else
    (cd "$source_dir" && cmake --preset "$preset" -B "$tree" "${configure[@]}")
    build=(cmake --build "$tree" --parallel "$jobs")
    tests=(ctest --test-dir "$tree" --output-on-failure --no-tests=error --parallel "$jobs")
fi

case "$command" in
run)
    program=$1
    shift
    # Only what the build makes as a program, not any build target ("clean"):
    # the build tree's launcher knows its programs, and runs them as the
    # tests do (the emulator or Wine, a display, the environment).
    launcher=$tree/vostrel-run
    if [[ ! -x $launcher ]]; then
        echo "vostrel.sh: this build has no programs (the feature summary above says why)" >&2
        exit 2
    fi
    program_file=$("$launcher" --which "$program") || exit
    act "$source_dir" "${build[@]}" --target "$program"
    # Under Wine, the build tree's Wine prefix, made as the tests have it (Qt
    # 4 needs its null display); elsewhere there is no such test.
    if ! act "$source_dir" "${tests[@]}" -R '^wine:' --no-tests=ignore >"$tree/wine-setup.log" 2>&1; then
        cat "$tree/wine-setup.log" >&2
        exit 1
    fi
    act "$PWD" exec "$launcher" "$program_file" "$@"
    ;;
check)
    act "$source_dir" "${build[@]}"
    # A check that runs no test has checked nothing (the test preset's
    # noTestsAction, or --no-tests=error).
    act "$source_dir" exec "${tests[@]}"
    ;;
esac
