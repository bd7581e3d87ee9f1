# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Sourced by the project's scripts. need_debian_packages CALLER PACKAGE...:
# installs the packages that are missing when run as root; otherwise prints
# the exact command that would and exits 1. need_posix_mingw CALLER [TRIPLET]:
# exits 1, saying how to mend it, unless MinGW-w64's unsuffixed compilers
# (x86_64-w64-mingw32 unless TRIPLET says) are the POSIX-thread ones, which
# the Qt builds for Windows call by those names. need_foreign_architecture and
# need_qemu_user, below, ready the machine for the builds for other CPUs.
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

# need_foreign_architecture CALLER ARCH: dpkg takes ARCH's packages beside the
# machine's own (multiarch). As root it adds the architecture, saying so (the
# next install updates apt's lists); otherwise it prints the command and exits 1.
need_foreign_architecture() {
    local caller=$1 arch=$2
    [[ $arch != "$(dpkg --print-architecture)" ]] || return 0
    ! dpkg --print-foreign-architectures | grep -qx "$arch" || return 0
    if [[ $(id -u) -ne 0 ]]; then
        echo "$caller: dpkg takes no $arch packages here. Add the architecture as root, then run this again:" >&2
        echo "  sudo dpkg --add-architecture $arch" >&2
        exit 1
    fi
    echo "$caller: adding the architecture $arch to dpkg (dpkg --add-architecture $arch)"
    dpkg --add-architecture "$arch"
}

# debian_mirror: the machine's own Debian mirror, from its apt sources.
debian_mirror() {
    local sources=() f
    for f in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list /etc/apt/sources.list; do
        [[ -f $f ]] && sources+=("$f")
    done
    ((${#sources[@]})) || return 0
    sed -n -e 's/^URIs: *\([^ ]*\).*/\1/p' -e 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\) .*/\2/p' \
        "${sources[@]}" | grep -v -e security -e '^$' | grep -m 1 debian || true
}

# need_qemu_user CALLER: qemu-user 10 or later. Debian 12's own, 7.2, rejects
# clone() with CLONE_PIDFD, which QProcess takes for a child of pid -1, and
# whose kill() then becomes kill(-1, SIGKILL). On Debian 12 it comes from
# bookworm-backports, which as root is added to apt's sources (saying so)
# for that package alone; otherwise it prints the commands and exits 1.
need_qemu_user() {
    local caller=$1 version codename list=/etc/apt/sources.list.d/vostrel-bookworm-backports.list
    version=$(dpkg-query -W -f='${db:Status-Abbrev}${Version}' qemu-user 2>/dev/null || true)
    if [[ $version == 'ii '* ]] && dpkg --compare-versions "${version#ii }" ge 1:10; then
        return 0
    fi
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME-}")
    if [[ $codename != bookworm ]]; then
        need_debian_packages "$caller" qemu-user
        return 0
    fi
    if [[ $(id -u) -ne 0 ]]; then
        echo "$caller: needs qemu-user 10 from bookworm-backports (Debian 12's own 7.2 is unsafe for" >&2
        echo "QProcess). As root, with bookworm-backports in apt's sources, then run this again:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y qemu-user/bookworm-backports" >&2
        exit 1
    fi
    if ! grep -rqs 'bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d; then
        local mirror
        mirror=$(debian_mirror)
        [[ -n $mirror ]] || {
            echo "$caller: no Debian mirror in this machine's apt sources, for bookworm-backports" >&2
            exit 1
        }
        echo "$caller: adding bookworm-backports to apt's sources ($list), for qemu-user 10"
        echo "deb $mirror bookworm-backports main" >"$list"
    fi
    echo "$caller: installing qemu-user from bookworm-backports"
    DEBIAN_FRONTEND=noninteractive apt-get update
    # The package alone from backports: its dependencies stay bookworm's, as
    # the other architectures' libraries must match the machine's.
    DEBIAN_FRONTEND=noninteractive apt-get install -y qemu-user/bookworm-backports
}

# mingw_compiler_package TRIPLET: Debian's POSIX-thread MinGW-w64 C++ compiler
# for the triplet, named by its CPU with a dash for the underscore
# (g++-mingw-w64-x86-64-posix, g++-mingw-w64-i686-posix).
mingw_compiler_package() {
    local cpu=${1%%-*}
    echo "g++-mingw-w64-${cpu//_/-}-posix"
}

need_posix_mingw() {
    local mingw=${2:-x86_64-w64-mingw32}
    # Read whole first: grep -q would stop reading at the line, and the
    # compiler, still writing, die of SIGPIPE, which pipefail takes for a failure.
    if [[ $($mingw-g++ -v 2>&1) != *'Thread model: posix'* ]]; then
        echo "$1: $mingw-g++ is not the POSIX-thread compiler; as root:" >&2
        echo "  update-alternatives --set $mingw-g++ /usr/bin/$mingw-g++-posix" >&2
        echo "  update-alternatives --set $mingw-gcc /usr/bin/$mingw-gcc-posix" >&2
        exit 1
    fi
}
