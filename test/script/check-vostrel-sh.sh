#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Checks how vostrel.sh takes what users type, without building the project:
# each case configures a tree of its own (VOSTREL_BUILD_ROOT) and, in a dry
# run, prints the command it would run instead of running it.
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
export VOSTREL_BUILD_ROOT="$scratch/build"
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

cache() { # TREE NAME: the cache entry NAME of a tree under the build root
    grep -m1 "^$2:" "$VOSTREL_BUILD_ROOT/$1/CMakeCache.txt" 2>/dev/null
}

case_name="called by a relative path from another folder, it prints its usage"
vostrel
[[ $status -eq 2 ]] || fail "status $status, not 2"
grep -q 'run PROGRAM' "$scratch/out" || fail "no usage printed"

case_name="a -D value with blanks reaches CMake whole"
vostrel "-DCMAKE_CXX_FLAGS=-O1 -g" -DQT_MAJOR_VERSION="$qt" check
[[ $status -eq 0 ]] || fail "status $status"
[[ $(cache "CMAKE_CXX_FLAGS-O1-g-QT_MAJOR_VERSION-$qt" CMAKE_CXX_FLAGS) == \
    "CMAKE_CXX_FLAGS:STRING=-O1 -g" ]] || fail "the cache does not hold '-O1 -g'"

case_name="'-D NAME=VALUE', CMake's own spelling, is taken"
vostrel -D VOSTREL_WERROR=ON -DQT_MAJOR_VERSION="$qt" check
[[ $status -eq 0 ]] || fail "status $status"
[[ $(cache "QT_MAJOR_VERSION-$qt-VOSTREL_WERROR-ON" VOSTREL_WERROR) == *=ON ]] ||
    fail "VOSTREL_WERROR is not ON in the cache"

if [[ $qt == 4 ]]; then
    echo "SKIP: -DVOSTREL_FUZZ=On: the fuzz target needs Qt 5 or 6"
elif command -v clang++ >/dev/null; then
    for on in On TRUE yes; do
        case_name="-DVOSTREL_FUZZ=$on is on, so clang builds"
        vostrel -DVOSTREL_FUZZ=$on -DQT_MAJOR_VERSION="$qt" check
        [[ $status -eq 0 ]] || fail "status $status"
        [[ $(cache "QT_MAJOR_VERSION-$qt-VOSTREL_FUZZ-$on" CMAKE_CXX_COMPILER) == *clang++ ]] ||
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

case_name="without a Qt for Windows built for UCRT, a UCRT build builds one first"
VOSTREL_QT6_WINDOWS_UCRT_PREFIX="$scratch/no-qt6-ucrt" vostrel \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-ucrt-x86_64.cmake -DQT_MAJOR_VERSION=6 check
[[ $status -eq 0 ]] || fail "status $status"
grep -q '^would run: .*/tools/build-qt-windows\.sh --ucrt 6$' "$scratch/out" ||
    fail "it would not build Qt 6 for UCRT"

case_name="a UCRT Windows build is on Qt 6"
vostrel -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-ucrt-x86_64.cmake -DQT_MAJOR_VERSION=5 check
[[ $status -eq 2 ]] || fail "status $status, not 2"
grep -q 'Windows builds for the Universal C Runtime are on Qt 6' "$scratch/out" || fail "no refusal"

case_name="run takes only a program of the build, and names them"
vostrel -DQT_MAJOR_VERSION="$qt" run clean
[[ $status -eq 2 ]] || fail "status $status, not 2"
grep -q "'clean' is not a program" "$scratch/out" || fail "no refusal"
grep -qx '  test-vostrelinfo' "$scratch/out" || fail "the programs are not listed"
grep -q -- '--target' "$scratch/out" && fail "it went on to build"

case_name="run's arguments mean what they mean in the caller's folder"
vostrel -DQT_MAJOR_VERSION="$qt" run test-vostrelinfo -o report.xml,junitxml
[[ $status -eq 0 ]] || fail "status $status"
# (printed shell-quoted: the comma may come with a backslash; the folder as
# text, not as a pattern: a build tree's name may hold "+", as clang++ gives)
scratch_pattern=$(printf '%s' "$scratch" | sed 's/[][\\.*^$+?(){}|]/\\&/g')
grep -qE "^in $scratch_pattern/caller: exec .*/test/test-vostrelinfo -o report\.xml\\\\?,junitxml\$" \
    "$scratch/out" || fail "the program does not run in the caller's folder"

case_name="the same options in another order build in the same tree"
vostrel -DVOSTREL_WERROR=ON -DQT_MAJOR_VERSION="$qt" check
first=$(grep -o -- '--test-dir [^ ]*' "$scratch/out")
vostrel -DQT_MAJOR_VERSION="$qt" -DVOSTREL_WERROR=ON check
second=$(grep -o -- '--test-dir [^ ]*' "$scratch/out")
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
