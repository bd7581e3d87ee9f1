#!/bin/sh
# Sets up, builds and tests the build-info reader on Debian 12.
#
#   ./vostrel.sh [-DOPTION=VALUE ...] run PROGRAM [ARGS...]   build and run one test program
#   ./vostrel.sh [-DOPTION=VALUE ...] check                   build and run the whole suite
#
# -D options go to CMake (see README.md); each set of them gets its own build
# tree under build/, which later runs reuse. Missing Debian packages are
# installed when run as root; otherwise the script names the command to run.
set -eu

usage() {
    sed -n '4,5s/^# //p' "$0" >&2
    exit 2
}

cd "$(dirname "$0")"

cmake_args=""
qt=5
fuzz=OFF
cxx_given=no
while [ $# -gt 0 ]; do
    case "$1" in
    -D*)
        cmake_args="$cmake_args $1"
        case "$1" in
        -DQT_MAJOR_VERSION=*) qt=${1#-DQT_MAJOR_VERSION=} ;;
        -DVOSTREL_FUZZ=ON | -DVOSTREL_FUZZ=on | -DVOSTREL_FUZZ=1) fuzz=ON ;;
        -DCMAKE_CXX_COMPILER=*) cxx_given=yes ;;
        esac
        shift
        ;;
    *) break ;;
    esac
done
[ $# -ge 1 ] || usage
command=$1
shift
case "$command" in
run) [ $# -ge 1 ] || usage ;;
check) [ $# -eq 0 ] || usage ;;
*) usage ;;
esac

# One build tree per set of options, named after them.
name=$(echo "$cmake_args" | sed -e 's/^ *//' -e 's/-D//g' -e 's/[^A-Za-z0-9_.+]\{1,\}/-/g')
build="build/${name:-default}"

# The Debian packages this build needs.
# The storage tests inject I/O faults (libfiu) and mount FUSE fixtures: a
# Python one and a FAT image through fusefat.
packages="cmake make g++ valgrind fiu-utils libfiu-dev fuse3 python3-fusepy fusefat dosfstools mtools"
case "$qt" in
5) packages="$packages qtbase5-dev" ;;
6) packages="$packages qt6-base-dev" ;;
*) echo "vostrel.sh: QT_MAJOR_VERSION must be 5 or 6, not '$qt'" >&2; exit 2 ;;
esac
if [ "$fuzz" = ON ]; then
    packages="$packages clang libclang-rt-14-dev"
    [ "$cxx_given" = yes ] || cmake_args="$cmake_args -DCMAKE_CXX_COMPILER=clang++"
fi

missing=""
for p in $packages; do
    dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null | grep -q '^ii' || missing="$missing $p"
done
if [ -n "$missing" ]; then
    if [ "$(id -u)" -eq 0 ]; then
        echo "vostrel.sh: installing$missing"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update
        apt-get install -y $missing
    else
        echo "vostrel.sh: missing Debian packages:$missing" >&2
        echo "Install them as root, then run this again:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y$missing" >&2
        exit 1
    fi
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo $cmake_args
jobs=$(nproc 2>/dev/null || echo 2)

case "$command" in
run)
    program=$1
    shift
    cmake --build "$build" --parallel "$jobs" --target "$program"
    # The tests draw on the offscreen Qt platform unless the caller picked one.
    QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} exec "$build/test/$program" "$@"
    ;;
check)
    cmake --build "$build" --parallel "$jobs"
    exec ctest --test-dir "$build" --output-on-failure --parallel "$jobs"
    ;;
esac
