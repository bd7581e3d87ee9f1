# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Sourced by the project's scripts. need_debian_packages CALLER PACKAGE...:
# installs the packages that are missing when run as root; otherwise prints
# the exact command that would and exits 1. need_posix_mingw CALLER: exits 1,
# saying how to mend it, unless MinGW-w64's unsuffixed compilers are the
# POSIX-thread ones, which the Qt builds for Windows call by those names.
need_debian_packages() {
    local caller=$1 p
    shift
    if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
        echo "$caller: this is no Debian system (no dpkg-query or apt-get)." >&2
        echo "It needs these Debian packages or their equivalents: $*" >&2
        exit 1
    fi
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null | grep -q '^ii' || missing+=("$p")
    done
    ((${#missing[@]} > 0)) || return 0
    if [[ $(id -u) -ne 0 ]]; then
        echo "$caller: missing Debian packages: ${missing[*]}" >&2
        echo "Install them as root, then run this again:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "$caller: installing ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
}

need_posix_mingw() {
    # Read whole first: grep -q would stop reading at the line, and the
    # compiler, still writing, die of SIGPIPE, which pipefail takes for a failure.
    if [[ $(x86_64-w64-mingw32-g++ -v 2>&1) != *'Thread model: posix'* ]]; then
        echo "$1: x86_64-w64-mingw32-g++ is not the POSIX-thread compiler; as root:" >&2
        echo "  update-alternatives --set x86_64-w64-mingw32-g++ /usr/bin/x86_64-w64-mingw32-g++-posix" >&2
        echo "  update-alternatives --set x86_64-w64-mingw32-gcc /usr/bin/x86_64-w64-mingw32-gcc-posix" >&2
        exit 1
    fi
}
