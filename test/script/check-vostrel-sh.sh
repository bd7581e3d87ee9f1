#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Checks how vostrel.sh takes what users type, without building the project:
# it runs from a source tree of its own in the scratch folder, where the
# presets' build trees land, and in a dry run each case configures and then
# prints the command it would run instead of running it.
#
#   check-vostrel-sh.sh VOSTREL_SH SCRATCH_FOLDER QT_MAJOR_VERSION [QMAKE]
#
# QMAKE is the Qt 4 qmake the build was configured with: the nested runs find
# it first on PATH, as vostrel.sh and FindQt4 look there, wherever it lies.
set -u

script=$1
scratch=$2
qt=$3
qmake=${4-}
plain_path=$PATH
if [[ $qt == 4 && -n $qmake ]]; then
    PATH=$(dirname "$qmake"):$PATH
    export PATH
fi
rm -rf "$scratch"
mkdir -p "$scratch/caller"
# The source tree: vostrel.sh copied (it finds its tree by its own path),
# everything else linked but build/.
source=$scratch/source
mkdir -p "$source"
for entry in "$(dirname "$script")"/* "$(dirname "$script")"/.[!.]*; do
    [[ -e $entry ]] || continue
    case ${entry##*/} in
    build | vostrel.sh) ;;
    *) ln -s "$entry" "$source/${entry##*/}" ;;
    esac
done
cp "$script" "$source/vostrel.sh"
script=$source/vostrel.sh
failures=0

fail() {
    echo "FAIL: $case_name: $*"
    sed 's/^/  | /' "$scratch/out" | tail -n 15
    failures=$((failures + 1))
}

# vostrel [ARGS...]: the script, called from the caller folder by a relative
# path, as a dry run; its output in $scratch/out, its status in $status.
vostrel() {
    local relative
    relative=$(realpath --relative-to="$scratch/caller" "$script")
    (cd "$scratch/caller" && VOSTREL_DRY_RUN=${dry-1} "$relative" "$@") >"$scratch/out" 2>&1
    status=$?
}

tree() { # the build tree that the last run said it builds in
    sed -n 's/^vostrel\.sh: .* builds in //p' "$scratch/out"
}

cache() { # TREE NAME: the cache entry NAME of a build tree
    grep -m1 "^$2:" "$1/CMakeCache.txt" 2>/dev/null
}

# (printed shell-quoted; a folder as text, not as a pattern: a build tree's
# name may hold "+")
pattern() { printf '%s' "$1" | sed 's/[][\\.*^$+?(){}|]/\\&/g'; }

case_name="called by a relative path from another folder, it prints its usage"
vostrel
[[ $status -eq 2 ]] || fail "status $status, not 2"
grep -q 'run PROGRAM' "$scratch/out" || fail "no usage printed"

case_name="a -D value with blanks reaches CMake whole, in a tree beside the preset's"
vostrel "-DCMAKE_CXX_FLAGS=-O1 -g" -DQT_MAJOR_VERSION="$qt" check
[[ $status -eq 0 ]] || fail "status $status"
[[ $(tree) == "$source/build/qt6+"* ]] || fail "it builds in '$(tree)', not beside qt6's tree"
[[ $(cache "$(tree)" CMAKE_CXX_FLAGS) == "CMAKE_CXX_FLAGS:STRING=-O1 -g" ]] || fail "the cache does not hold '-O1 -g'"

case_name="'-D NAME=VALUE', CMake's own spelling, is taken"
vostrel -D BUILD_SHARED_LIBS=ON -DQT_MAJOR_VERSION="$qt" check
[[ $status -eq 0 ]] || fail "status $status"
[[ $(cache "$(tree)" BUILD_SHARED_LIBS) == *=ON ]] || fail "BUILD_SHARED_LIBS is not ON in the cache"

# A preset alone is CMake's to run: its tree, its build type and options, its
# build and test presets.
preset=qt$qt
preset_tree=$source/build/$preset
case_name="the preset $preset runs through CMake's preset commands, in its own tree"
vostrel "$preset" check
[[ $status -eq 0 ]] || fail "status $status"
[[ $(tree) == "$preset_tree" ]] || fail "it builds in '$(tree)'"
[[ $(cache "$preset_tree" CMAKE_BUILD_TYPE) == *=RelWithDebInfo ]] || fail "not the preset's build type"
[[ $(cache "$preset_tree" VOSTREL_WERROR) == *=ON ]] || fail "warnings are not errors"
grep -qE "^in $(pattern "$source"): cmake --build --preset $preset --parallel [0-9]+\$" "$scratch/out" ||
    fail "it would not build with the build preset"
grep -qE "^in $(pattern "$source"): exec ctest --preset $preset --parallel [0-9]+\$" "$scratch/out" ||
    fail "it would not test with the test preset"

case_name="the test preset fails a run that finds no test"
(cd "$source" && ctest --preset "$preset" -R '^no-such-test$') >"$scratch/out" 2>&1
status=$?
[[ $status -ne 0 ]] || fail "status 0 with no test"
grep -q 'No tests were found' "$scratch/out" || fail "ctest did not say it found no test"

case_name="an option that the preset sets alike is none on top"
vostrel "$preset" -DVOSTREL_WERROR=ON -DQT_MAJOR_VERSION="$qt" check
[[ $status -eq 0 ]] || fail "status $status"
[[ $(tree) == "$preset_tree" ]] || fail "it builds in '$(tree)'"
grep -q -- "--preset $preset --parallel" "$scratch/out" || fail "not through the preset"

case_name="an option on top stays out of a later run without it"
vostrel "$preset" -DCMAKE_CXX_FLAGS=-DVOSTREL_ON_TOP check
on_top=$(tree)
[[ $status -eq 0 ]] || fail "status $status"
[[ $on_top == "$preset_tree+CMAKE_CXX_FLAGS-DVOSTREL_ON_TOP" ]] || fail "it builds in '$on_top'"
grep -qE "^in $(pattern "$source"): exec ctest --test-dir $(pattern "$on_top") --output-on-failure --no-tests=error --parallel [0-9]+\$" \
    "$scratch/out" || fail "it would not test as the test preset does"
vostrel "$preset" check
[[ $(tree) == "$preset_tree" ]] || fail "the run without it builds in '$(tree)'"
grep -q VOSTREL_ON_TOP "$preset_tree/CMakeCache.txt" && fail "the preset's tree has the option"

if [[ $qt == 6 ]]; then
    case_name="without a preset, qt6's"
    vostrel check
    [[ $status -eq 0 ]] || fail "status $status"
    [[ $(tree) == "$source/build/qt6" ]] || fail "it builds in '$(tree)'"
    grep -q -- "--preset qt6 --parallel" "$scratch/out" || fail "not through the preset qt6"
fi

# What the preset sets reaches provisioning as CMake resolves it: here its
# toolchain file and Qt, for which a Qt for Windows is to be built.
# name | environment | preset | the Qt build it would run
while IFS='|' read -r case_name environment kind qt_build; do
    read -r -a environment <<<"$environment"
    (
        export "${environment[@]}"
        vostrel "$kind" check
        exit "$status"
    )
    status=$?
    [[ $status -eq 0 ]] || fail "status $status"
    grep -qx "would run: .*/tools/$qt_build" "$scratch/out" || fail "it would not run $qt_build"
done <<TABLE
windows-qt6 provisions a Qt 6 for Windows|VOSTREL_QT6_WINDOWS_PREFIX=$scratch/no-qt6|windows-qt6|build-qt-windows\.sh 6
windows-i686-qt4 provisions a Qt 4 for 32-bit Windows|VOSTREL_QT4_ARCHIVE=/archives/qt4.tar.xz VOSTREL_QT4_WINDOWS_I686_PREFIX=$scratch/no-qt4-windows32|windows-i686-qt4|build-qt4\.sh --windows-i686 /archives/qt4\.tar\.xz
TABLE

case_name="a build kind that CMakePresets.json lacks is refused, saying how to list them"
vostrel no-such-kind check
[[ $status -eq 2 ]] || fail "status $status, not 2"
grep -q 'cmake --list-presets' "$scratch/out" || fail "it does not say how to list the kinds"

if [[ $qt == 4 ]]; then
    echo "SKIP: -DVOSTREL_FUZZ=On: the fuzz target needs Qt 5 or 6"
elif command -v clang++ >/dev/null; then
    for on in On TRUE yes; do
        case_name="-DVOSTREL_FUZZ=$on is on, so clang builds"
        vostrel -DVOSTREL_FUZZ=$on -DQT_MAJOR_VERSION="$qt" check
        [[ $status -eq 0 ]] || fail "status $status"
        [[ $(cache "$(tree)" CMAKE_CXX_COMPILER) == *clang++ ]] ||
            fail "the compiler is not clang++"
    done
else
    echo "SKIP: -DVOSTREL_FUZZ=On: no clang++ here"
fi

case_name="without a Qt 4.8 or its archive, -DQT_MAJOR_VERSION=4 says how to build one"
PATH=$plain_path VOSTREL_QT4_ARCHIVE='' VOSTREL_QT4_PREFIX="$scratch/no-qt4" vostrel -DQT_MAJOR_VERSION=4 check
[[ $status -eq 1 ]] || fail "status $status, not 1"
grep -q 'tools/build-qt4.sh qt-everywhere-opensource-src-4.8.7.tar.xz' "$scratch/out" ||
    fail "no command to build Qt 4.8"

case_name="without a Qt 4.8, but with its archive, a Qt 4 build builds one first"
PATH=$plain_path VOSTREL_QT4_ARCHIVE=/archives/qt4.tar.xz VOSTREL_QT4_PREFIX="$scratch/no-qt4" vostrel \
    -DQT_MAJOR_VERSION=4 check
[[ $status -eq 0 ]] || fail "status $status"
grep -q '^would run: .*/tools/build-qt4\.sh /archives/qt4\.tar\.xz$' "$scratch/out" || fail "it would not build Qt 4.8"

case_name="a Windows build is on Qt 4, 5 or 6"
vostrel -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake -DQT_MAJOR_VERSION=3 check
[[ $status -eq 2 ]] || fail "status $status, not 2"
grep -q 'Windows builds are on Qt 4, 5 or 6' "$scratch/out" || fail "no refusal"

case_name="a 32-bit Windows build is on Qt 4"
vostrel -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-i686.cmake -DQT_MAJOR_VERSION=5 check
[[ $status -eq 2 ]] || fail "status $status, not 2"
grep -q '32-bit Windows builds are on Qt 4' "$scratch/out" || fail "no refusal"

case_name="a build for another CPU is on Debian's Qt 5 or 6"
vostrel -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-arm64.cmake -DQT_MAJOR_VERSION=4 check
[[ $status -eq 2 ]] || fail "status $status, not 2"
grep -q 'builds for arm64 are on Debian'"'"'s Qt 5 or 6' "$scratch/out" || fail "no refusal"

case_name="with Qt 4's archive named, a 32-bit Windows Qt 4 build builds its own Qt first"
VOSTREL_QT4_ARCHIVE=/archives/qt4.tar.xz VOSTREL_QT4_WINDOWS_I686_PREFIX="$scratch/no-qt4-windows32" \
    vostrel -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-i686.cmake -DQT_MAJOR_VERSION=4 check
[[ $status -eq 0 ]] || fail "status $status"
grep -q '^would run: .*/tools/build-qt4\.sh --windows-i686 /archives/qt4\.tar\.xz$' "$scratch/out" ||
    fail "it would not build Qt 4 for 32-bit Windows"

case_name="without a Qt 4 for Windows or its archive, a Windows Qt 4 build says how to build one"
VOSTREL_QT4_ARCHIVE='' VOSTREL_QT4_WINDOWS_PREFIX="$scratch/no-qt4-windows" vostrel \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake -DQT_MAJOR_VERSION=4 check
[[ $status -eq 1 ]] || fail "status $status, not 1"
grep -q 'tools/build-qt4.sh --windows qt-everywhere-opensource-src-4.8.7.tar.xz' "$scratch/out" ||
    fail "no command to build Qt 4.8 for Windows"

case_name="with Qt 4's archive named, a Windows Qt 4 build builds its Qt first"
VOSTREL_QT4_ARCHIVE=/archives/qt4.tar.xz VOSTREL_QT4_WINDOWS_PREFIX="$scratch/no-qt4-windows" vostrel \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake -DQT_MAJOR_VERSION=4 check
[[ $status -eq 0 ]] || fail "status $status"
grep -q '^would run: .*/tools/build-qt4\.sh --windows /archives/qt4\.tar\.xz$' "$scratch/out" ||
    fail "it would not build Qt 4 for Windows"

case_name="without a Qt for Windows, a Windows build builds one first"
VOSTREL_QT6_WINDOWS_PREFIX="$scratch/no-qt6" vostrel \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake -DQT_MAJOR_VERSION=6 check
[[ $status -eq 0 ]] || fail "status $status"
grep -q '^would run: .*/tools/build-qt-windows\.sh 6$' "$scratch/out" || fail "it would not build Qt 6"

case_name="run takes only a program of the build, and names them"
vostrel -DQT_MAJOR_VERSION="$qt" run clean
[[ $status -eq 2 ]] || fail "status $status, not 2"
grep -q "'clean' is not a program" "$scratch/out" || fail "no refusal"
grep -qx '  test-vostrelinfo' "$scratch/out" || fail "the programs are not listed"
grep -q -- '--target' "$scratch/out" && fail "it went on to build"

case_name="run's arguments mean what they mean in the caller's folder"
vostrel -DQT_MAJOR_VERSION="$qt" run test-vostrelinfo -o report.xml,junitxml
[[ $status -eq 0 ]] || fail "status $status"
grep -qE "^in $(pattern "$scratch/caller"): exec .*/test/test-vostrelinfo -o report\\.xml\\\\?,junitxml\$" \
    "$scratch/out" || fail "the program does not run in the caller's folder"

case_name="the same options in another order build in the same tree"
vostrel -DBUILD_SHARED_LIBS=ON -DQT_MAJOR_VERSION="$qt" -DCMAKE_CXX_FLAGS=-O1 check
first=$(tree)
vostrel -DCMAKE_CXX_FLAGS=-O1 -DQT_MAJOR_VERSION="$qt" -DBUILD_SHARED_LIBS=ON check
second=$(tree)
[[ -n $first && $first == "$second" ]] || fail "'$first' and '$second'"

# For real: the library alone builds in seconds, and then there is no test.
case_name="a check that runs no test fails"
dry=0 vostrel -DBUILD_TESTING=OFF -DQT_MAJOR_VERSION="$qt" check
[[ $status -ne 0 ]] || fail "status 0 with no test"
grep -q 'No tests were found' "$scratch/out" || fail "ctest did not say it found no test"

rm -rf "$scratch"
if ((failures > 0)); then
    echo "$failures case(s) failed"
    exit 1
fi
echo "all cases passed"
