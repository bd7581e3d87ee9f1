#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Checks how vostrel.sh takes what users type, without building the project:
# it runs from a source tree of its own in the scratch folder, where the
# presets' build trees land, and in a dry run each case configures and then
# prints the command it would run instead of running it. Then what
# tools/provision.sh asks of the machine for each command, with stand-ins for
# dpkg, apt and id, which change nothing.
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
# (Qt 4's is the Debian 13 kind, the one that CI runs.)
preset=qt$qt
[[ $qt != 4 ]] || preset=debian13-qt4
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
grep -qE "^in $(pattern "$source"): exec ctest --test-dir $(pattern "$(printf '%q' "$on_top")") --output-on-failure --no-tests=error --parallel [0-9]+\$" \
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
# name | environment (";" between its settings: a path may hold a blank) | preset | the Qt build it would run
while IFS='|' read -r case_name environment kind qt_build; do
    IFS=';' read -r -a environment <<<"$environment"
    (
        export "${environment[@]}"
        vostrel "$kind" check
        exit "$status"
    )
    status=$?
    [[ $status -eq 0 ]] || fail "status $status"
    grep -qx "would run: .*/tools/$qt_build" "$scratch/out" || fail "it would not run $qt_build"
done <<TABLE
windows-ucrt-qt6 provisions a Qt 6.8 for the Universal C Runtime|VOSTREL_QT6_WINDOWS_UCRT_PREFIX=$scratch/no-qt6-ucrt|windows-ucrt-qt6|build-qt-windows\.sh --ucrt 6
windows-i686-qt4 provisions a Qt 4 for 32-bit Windows|VOSTREL_QT4_ARCHIVE=/archives/qt4.tar.xz;VOSTREL_QT4_WINDOWS_I686_PREFIX=$scratch/no-qt4-windows32|windows-i686-qt4|build-qt4\.sh --windows-i686 /archives/qt4\.tar\.xz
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
grep -qE "^in $(pattern "$scratch/caller"): exec .*/test/test-vostrelinfo -o report\\.xml\\\\?,junitxml\$" \
    "$scratch/out" || fail "the program does not run in the caller's folder"

case_name="the same options in another order build in the same tree"
vostrel -DBUILD_SHARED_LIBS=ON -DQT_MAJOR_VERSION="$qt" -DCMAKE_CXX_FLAGS=-O1 check
first=$(tree)
vostrel -DCMAKE_CXX_FLAGS=-O1 -DQT_MAJOR_VERSION="$qt" -DBUILD_SHARED_LIBS=ON check
second=$(tree)
[[ -n $first && $first == "$second" ]] || fail "'$first' and '$second'"

# What the machine is asked for, without asking it. Stand-ins on PATH: dpkg
# and dpkg-query know no package installed and no other architecture, apt-get
# logs its calls and apt-cache knows nothing, and id says another user than
# root, who is told the commands and changes nothing. apt's sources are
# the scratch folder's (APT_CONFIG).
source_dir=$(dirname "$script")
provision_sh=$source_dir/tools/provision.sh
stubs=$scratch/stubs
mkdir -p "$stubs" "$scratch/etc/apt/sources.list.d" "$scratch/etc/apt/apt.conf.d"
printf '#!/bin/sh\nexit 1\n' >"$stubs/dpkg-query"
cat >"$stubs/dpkg" <<'STUB'
#!/bin/sh
case $1 in
--print-architecture) echo amd64 ;;
--print-foreign-architectures) ;;
*) exit 1 ;;
esac
STUB
printf '#!/bin/sh\necho "apt-get $*" >>"%s"\nexit 1\n' "$scratch/apt.log" >"$stubs/apt-get"
printf '#!/bin/sh\nexit 100\n' >"$stubs/apt-cache"
cat >"$stubs/id" <<STUB
#!/bin/sh
if [ "\$1" = -u ]; then echo 1000; else exec $(command -v id) "\$@"; fi
STUB
chmod +x "$stubs"/*
printf 'Dir::Etc "%s/etc/apt";\n' "$scratch" >"$scratch/apt.conf"
export APT_CONFIG=$scratch/apt.conf
printf 'deb http://mirror.example/debian bookworm main\n' >"$scratch/etc/apt/sources.list"

# provision MODE [-DNAME=VALUE ...]: tools/provision.sh for a tree of its own,
# from the source tree, with the stand-ins; its output in $scratch/out, its
# status in $status.
provision() {
    rm -f "$scratch/apt.log"
    (cd "$source_dir" && PATH=$stubs:$PATH "$provision_sh" "$scratch/provision" "$@") >"$scratch/out" 2>&1
    status=$?
}
asked_packages() { # the Debian packages that the run asked for, one a line
    sed -n 's/^  - the Debian packages //p' "$scratch/out" | tr ' ' '\n'
}

case $qt in
4) qt_packages="xvfb xauth" ;;
5) qt_packages=qtbase5-dev ;;
*) qt_packages=qt6-base-dev ;;
esac
suite="valgrind meson abigail-tools fuse3 strace fiu-utils"
[[ $qt == 4 ]] || suite+=" doxygen"
windows="-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake -DQT_MAJOR_VERSION=6"
arm64="-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-arm64.cmake -DQT_MAJOR_VERSION=5"
# name | provision's arguments | packages asked for | packages not asked for
# (For Windows a Qt of its own is to be built, which is said, not asked of root.)
while IFS='|' read -r case_name arguments asked unasked; do
    read -r -a arguments <<<"$arguments"
    VOSTREL_QT6_WINDOWS_PREFIX="$scratch/no-qt6" provision "${arguments[@]}"
    [[ $status -eq 1 ]] || fail "status $status, not 1"
    for package in $asked; do
        asked_packages | grep -qx -- "$package" || fail "$package is not asked for"
    done
    for package in $unasked; do
        asked_packages | grep -qx -- "$package" && fail "$package is asked for"
    done
done <<TABLE
run on Qt $qt asks for what builds and runs a program|run -DQT_MAJOR_VERSION=$qt|cmake make g++ $qt_packages|$suite qt6-tools-dev
check on Qt $qt asks for the suite's tools too|check -DQT_MAJOR_VERSION=$qt|cmake make g++ $qt_packages $suite|
run for Windows asks for MinGW-w64 and Wine|run $windows|cmake make g++-mingw-w64-x86-64-posix wine64 qt6-base-dev|fuse3 mtools meson doxygen
check for Windows asks for the FUSE fixtures too|check $windows|g++-mingw-w64-x86-64-posix wine64 fuse3 fusefat mtools|
run for arm64 asks for the cross compiler and the target's Qt|run $arm64|cmake crossbuild-essential-arm64 qtbase5-dev:arm64 qt5-qmake:arm64|meson abigail-tools doxygen fuse3 fiu-utils pkgconf:arm64
check for arm64 asks for the suite's tools too|check $arm64|crossbuild-essential-arm64 meson abigail-tools doxygen fuse3 fiu-utils pkgconf:arm64|
run with -DVOSTREL_FUZZ=ON asks for clang and its runtimes|run -DQT_MAJOR_VERSION=6 -DVOSTREL_FUZZ=ON|clang libclang-rt-dev|meson
TABLE

# vostrel.sh hands its command on. (Were it let through, the build would stop
# at once for want of its compiler.)
case_name="vostrel.sh run asks for what the program needs alone"
PATH=$stubs:$PATH dry=0 vostrel -DQT_MAJOR_VERSION="$qt" -DCMAKE_CXX_COMPILER="$scratch/no-compiler" \
    run test-vostrelinfo
[[ $status -eq 1 ]] || fail "status $status, not 1"
asked_packages | grep -qx cmake || fail "cmake is not asked for"
asked_packages | grep -qx meson && fail "meson is asked for"
case_name="vostrel.sh check asks for the suite's tools"
PATH=$stubs:$PATH dry=0 vostrel -DQT_MAJOR_VERSION="$qt" -DCMAKE_CXX_COMPILER="$scratch/no-compiler" check
[[ $status -eq 1 ]] || fail "status $status, not 1"
asked_packages | grep -qx meson || fail "meson is not asked for"

case_name="another user than root is told root's own commands, without sudo"
provision run -DQT_MAJOR_VERSION=6 -DVOSTREL_CLAZY=ON
[[ $status -eq 1 ]] || fail "status $status, not 1"
grep -qx 'As root, run:' "$scratch/out" || fail "it does not say to run it as root"
grep -qx '  apt-get update && apt-get install -y .* clazy' "$scratch/out" || fail "no apt-get command as root runs it"
grep -q 'sudo\|\\ ' "$scratch/out" && fail "the command is not the one root runs"
[[ ! -e $scratch/apt.log ]] || fail "apt was called: $(cat "$scratch/apt.log")"

case_name="another user than root is told root's own command by need_debian_packages"
# shellcheck disable=SC2016 # the inner shell's own arguments
PATH=$stubs:$PATH bash -c 'source "$1"; need_debian_packages caller clazy' - \
    "$source_dir/tools/debian-packages.sh" >"$scratch/out" 2>&1
status=$?
[[ $status -eq 1 ]] || fail "status $status, not 1"
grep -qx 'As root, run: apt-get update && apt-get install -y clazy' "$scratch/out" || fail "no command as root runs it"
grep -q 'sudo' "$scratch/out" && fail "sudo is named"

case_name="a package installed for another architecture alone is still missing for this one"
# Here dpkg-query knows qtbase5-dev for i386 alone (as a cross build leaves
# it), libc6 for this machine's amd64 (the stand-in dpkg's), and debconf for
# all architectures.
multiarch=$scratch/multiarch
mkdir -p "$multiarch"
cat >"$multiarch/dpkg-query" <<'STUB'
#!/bin/sh
for name; do :; done
case $name in
qtbase5-dev | qtbase5-dev:i386) echo 'ii i386' ;;
libc6) echo 'ii amd64' ;;
debconf) echo 'ii all' ;;
*) exit 1 ;;
esac
STUB
chmod +x "$multiarch/dpkg-query"
# shellcheck disable=SC2016 # the inner shell's own arguments
missing=$(PATH=$multiarch:$stubs:$PATH bash -c 'source "$1"; missing_debian_packages qtbase5-dev \
    qtbase5-dev:i386 libc6 debconf qtbase5-doc-dev' - "$source_dir/tools/debian-packages.sh" 2>&1)
[[ $missing == "qtbase5-dev qtbase5-doc-dev" ]] || fail "missing: '$missing', not 'qtbase5-dev qtbase5-doc-dev'"

# Off Debian: PATH holds this machine's programs but dpkg's and apt's, and
# neither valgrind nor Meson; CMake is in a folder of its own, on PATH where a
# case has it.
offdebian=$scratch/off-debian
mkdir -p "$offdebian/programs" "$offdebian/cmake"
for folder in /usr/local/bin /usr/bin /bin /usr/sbin /sbin; do
    for program in "$folder"/*; do
        name=${program##*/}
        case $name in
        dpkg* | apt* | cmake | valgrind | meson) continue ;;
        esac
        [[ -e $offdebian/programs/$name || ! -x $program ]] || ln -s "$program" "$offdebian/programs/$name"
    done
done
ln -s "$(command -v cmake)" "$offdebian/cmake/cmake"
# name | CMake on PATH | provision's arguments | status | named | not named (";" between)
while IFS='|' read -r case_name with_cmake arguments expected named unnamed; do
    read -r -a arguments <<<"$arguments"
    search=$offdebian/programs
    [[ $with_cmake == no ]] || search=$offdebian/cmake:$search
    PATH=$search "$provision_sh" "$scratch/provision" "${arguments[@]}" >"$scratch/out" 2>&1
    status=$?
    [[ $status -eq $expected ]] || fail "status $status, not $expected"
    grep -q 'no Debian system' "$scratch/out" || fail "it does not say this is no Debian system"
    grep -q 'Debian packages\|apt-get install\|qt6-base-dev' "$scratch/out" && fail "it names Debian's packages"
    IFS=';' read -r -a named <<<"$named"
    for what in "${named[@]}"; do
        grep -qxF -- "  - $what" "$scratch/out" || fail "'$what' is not named"
    done
    IFS=';' read -r -a unnamed <<<"$unnamed"
    for what in "${unnamed[@]}"; do
        grep -qxF -- "  - $what" "$scratch/out" && fail "'$what' is named"
    done
done <<'TABLE'
off Debian, run names Qt, and not CMake or the compiler on PATH|yes|run -DQT_MAJOR_VERSION=6|0|Qt 6's development packages (QtCore, QtGui, QtWidgets and QtTest)|CMake;a C++ compiler (GCC's g++);valgrind;Meson
off Debian, run without CMake on PATH names it and stops|no|run -DQT_MAJOR_VERSION=6|1|CMake|a C++ compiler (GCC's g++)
off Debian, run with a compiler that is not there names one and stops|yes|run -DQT_MAJOR_VERSION=6 -DCMAKE_CXX_COMPILER=no-such-c++|1|a C++ compiler (GCC's g++)|CMake
off Debian, check names the suite's tools that are not on PATH|yes|check -DQT_MAJOR_VERSION=6|0|valgrind;Meson;libfiu's development files|CMake;strace
TABLE

# apt's sources, for qemu-user 10 from bookworm-backports (on Debian 12 alone:
# later releases have it themselves).
# shellcheck source=/dev/null # the machine's own
if [[ $(. /etc/os-release && echo "${VERSION_CODENAME-}") != bookworm ]]; then
    echo "SKIP: bookworm-backports in apt's sources: this is no Debian 12"
else
    sources=$scratch/etc/apt/sources.list.d
    # name | sources.list | a deb822 .sources file ("\n" between lines) | the source written, or "none"
    while IFS='|' read -r case_name list deb822 written; do
        rm -f "$sources/debian.sources"
        printf '%b' "$list" >"$scratch/etc/apt/sources.list"
        [[ -z $deb822 ]] || printf '%b' "$deb822" >"$sources/debian.sources"
        # shellcheck disable=SC2086 # the options, one a word
        provision run $arm64
        [[ $status -eq 1 ]] || fail "status $status, not 1"
        grep -qx '  apt-get update && apt-get install -y --no-install-recommends qemu-user/bookworm-backports' \
            "$scratch/out" || fail "qemu-user is not installed from bookworm-backports"
        if [[ $written == none ]]; then
            grep -q "echo 'deb " "$scratch/out" && fail "a source is written"
        else
            grep -qxF "  echo '$written' >$sources/vostrel-bookworm-backports.list" "$scratch/out" ||
                fail "'$written' is not written"
        fi
    done <<'TABLE'
a commented-out bookworm-backports line is no source|deb http://mirror.example/debian bookworm main\n# deb http://mirror.example/debian bookworm-backports main\n||deb http://mirror.example/debian bookworm-backports main
a disabled deb822 bookworm-backports stanza is no source|# deb http://old.example/debian bookworm main\n|Types: deb\nURIs: http://mirror.example/debian\nSuites: bookworm bookworm-updates\nComponents: main\n\nTypes: deb\nURIs: http://mirror.example/debian\nSuites: bookworm-backports\nComponents: main\nEnabled: no\n|deb http://mirror.example/debian bookworm-backports main
an active bookworm-backports line is one|deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://mirror.example/debian bookworm main\ndeb http://mirror.example/debian bookworm-backports main\n||none
an active deb822 bookworm-backports suite is one|# deb http://old.example/debian bookworm-backports main\n|Types: deb\nURIs: http://mirror.example/debian\nSuites: bookworm bookworm-backports\nComponents: main\n|none
TABLE

    case_name="without a mirror in apt's sources, no source is written, and it says why"
    printf '# deb http://mirror.example/debian bookworm main\n' >"$scratch/etc/apt/sources.list"
    printf 'Types: deb\nURIs: http://mirror.example/debian\nSuites: bookworm\nEnabled: no\n' >"$sources/debian.sources"
    # shellcheck disable=SC2086 # the options, one a word
    provision run $arm64
    [[ $status -eq 1 ]] || fail "status $status, not 1"
    grep -q 'name no Debian mirror' "$scratch/out" || fail "it does not say that no mirror is named"
    grep -q "echo 'deb  \|^As root, run:" "$scratch/out" && fail "it goes on to the changes"
fi
unset APT_CONFIG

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
