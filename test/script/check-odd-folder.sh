#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Builds and runs the suite's programs from a copy of the source tree in a
# folder whose name a shell takes apart ("it's a $dir"), as a user's clone
# may lie: vostrel.sh configures, builds and runs test-vostrelinfo there, and
# the build tree's launcher runs the GUI program grab-deviceinfo and the
# format test, with arguments and TMPDIR in such folders too.
#
#   check-odd-folder.sh SOURCE SCRATCH_FOLDER QT_MAJOR_VERSION [QMAKE]
#
# QMAKE is the Qt 4 qmake the build was configured with, which the copy is
# built with too.
set -euo pipefail

source=$(readlink -f "$1")
scratch=$2
qt=$3
qmake=${4-}
odd=$scratch/"it's a \$dir"
rm -rf "$scratch"
mkdir -p "$odd/src" "$odd/tmp's \$dir"
scratch=$(readlink -f "$scratch")
odd=$(readlink -f "$odd")

# The source tree without its git folder and build trees: build/ and build-*/
# (as .gitignore has them), and whatever top folder holds this scratch folder.
excluded=(--exclude=./.git --exclude=./build --exclude='./build-*')
if [[ $scratch == "$source"/* ]]; then
    top=${scratch#"$source"/}
    excluded+=("--exclude=./${top%%/*}")
fi
tar -C "$source" "${excluded[@]}" -cf - . | tar -C "$odd/src" -xf -

options=(-DQT_MAJOR_VERSION="$qt")
if [[ $qt == 4 && -n $qmake ]]; then
    options+=(-DQT_QMAKE_EXECUTABLE="$qmake")
fi
# The suite's own run is parallel already.
export VOSTREL_JOBS=2
failures=0
fail() {
    echo "FAIL: $case_name: $*"
    sed 's/^/  | /' "$scratch/out" | tail -n 30
    failures=$((failures + 1))
}

# From the folder above the copy, so that run's arguments are relative to it.
case_name="vostrel.sh run test-vostrelinfo, from there, its report where asked"
status=0
(cd "$odd" && src/vostrel.sh "${options[@]}" run test-vostrelinfo -o "it's a \$report.txt") \
    >"$scratch/out" 2>&1 || status=$?
[[ $status -eq 0 ]] || fail "status $status"
grep -q '^Totals: 6 passed, 0 failed' "$odd/it's a \$report.txt" 2>/dev/null ||
    fail "no report of 6 passed in '$odd/it's a \$report.txt'"

build=$(find "$odd/src/build" -mindepth 2 -maxdepth 2 -name vostrel-run -printf '%h\n' | head -n 1)
if [[ -z $build ]]; then
    case_name="the build tree"
    fail "no launcher under $odd/src/build"
    exit 1
fi
launcher=$build/vostrel-run
case_name="the launcher builds"
cmake --build "$build" --parallel "$VOSTREL_JOBS" --target grab-deviceinfo test-vostrelinfo-format \
    >"$scratch/out" 2>&1 || fail "the build failed"

case_name="--which names the program's file in the folder"
"$launcher" --which test-vostrelinfo >"$scratch/out" 2>&1 || fail "status $?"
[[ $(cat "$scratch/out") == "$build/test/test-vostrelinfo" ]] || fail "not $build/test/test-vostrelinfo"

case_name="a GUI program by name, writing to and reading from such folders"
picture="$odd/tmp's \$dir/it's a \$picture.png"
"$launcher" grab-deviceinfo "$picture" "$odd/src/examples/deviceinfo/sample-device" >"$scratch/out" 2>&1 ||
    fail "status $?"
[[ $(head -c 8 "$picture" 2>/dev/null | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
    fail "no PNG at $picture"
rm -f "$picture"

case_name="test-vostrelinfo by its file, TMPDIR in such a folder and left empty"
# Qt wants its runtime folder private, and makes one in TMPDIR without it.
mkdir -m 700 "$odd/runtime"
TMPDIR="$odd/tmp's \$dir" XDG_RUNTIME_DIR="$odd/runtime" "$launcher" "$build/test/test-vostrelinfo" >"$scratch/out" 2>&1 ||
    fail "status $?"
grep -q '^Totals: 6 passed, 0 failed' "$scratch/out" || fail "not 6 passed"
left=$(find "$odd/tmp's \$dir" -mindepth 1)
[[ -z $left ]] || fail "left in TMPDIR: $left"

case_name="test-vostrelinfo-format through --with"
"$launcher" --with env "VOSTREL_ODD=it's a \$value" -- test-vostrelinfo-format >"$scratch/out" 2>&1 ||
    fail "status $?"
grep -q '^Totals: [0-9]* passed, 0 failed' "$scratch/out" || fail "a case failed"

rm -rf "$scratch"
if ((failures > 0)); then
    echo "$failures case(s) failed"
    exit 1
fi
echo "all cases passed"
