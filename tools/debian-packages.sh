# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash

# Sourced by the project's scripts. need_debian_packages CALLER PACKAGE...:
# installs the packages that are missing when run as root; otherwise prints
# the exact command that would and exits 1. need_posix_mingw CALLER [TRIPLET]:
# exits 1, saying how to mend it, unless MinGW-w64's unsuffixed compilers
# (x86_64-w64-mingw32 unless TRIPLET says) are the POSIX-thread ones, which
# the Qt builds for Windows call by those names (the UCRT compiler has no
# other). tools/provision.sh readies the
# machine for each kind of build with these.
need_debian_packages() {
    local caller=$1
    shift
    if ! debian_system; then
        echo "$caller: this is no Debian system (no dpkg-query or apt-get)." >&2
        echo "It needs these Debian packages or their equivalents: $*" >&2
        exit 1
    fi
    local missing
    read -r -a missing <<<"$(missing_debian_packages "$@")"
    ((${#missing[@]} > 0)) || return 0
    if [[ $(id -u) -ne 0 ]]; then
        echo "$caller: missing Debian packages: ${missing[*]}" >&2
        echo "As root, run: apt-get update && apt-get install -y ${missing[*]}" >&2
        echo "then run this again." >&2
        exit 1
    fi
    local held=${VOSTREL_MACHINE_LOCKED-}
    machine_lock
    echo "$caller: installing ${missing[*]}"
    apt_install "${missing[@]}"
    [[ $held == 1 ]] || machine_unlock
}

# debian_system: whether packages here are Debian's, to be asked and installed
# with dpkg-query and apt-get.
debian_system() {
    command -v dpkg-query >/dev/null && command -v apt-get >/dev/null
}

# missing_debian_packages PACKAGE...: those of them not installed, on one line.
# A name without an architecture is this machine's package (or one for all):
# installed for another architecture alone (a cross build's multiarch Qt), it
# is still missing.
missing_debian_packages() {
    local p arch native missing=()
    native=$(dpkg --print-architecture 2>/dev/null || true)
    for p in "$@"; do
        arch="($native|all)"
        [[ $p != *:* ]] || arch='.*'
        dpkg-query -W -f='${db:Status-Abbrev}${Architecture}\n' "$p" 2>/dev/null |
            grep -qE "^ii $arch\$" || missing+=("$p")
    done
    echo "${missing[*]}"
}

# apt_install PACKAGE...: apt's lists renewed, then the packages installed.
apt_install() {
    DEBIAN_FRONTEND=noninteractive apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y "$@"
}

# machine_lock: from here to the end of the calling shell (or machine_unlock),
# this process alone changes the machine's packages (apt, dpkg): CI runs build
# kinds side by side, and apt's own lock would fail the second install rather
# than wait. Children inherit the lock; a process under it takes it no more.
machine_lock() {
    [[ ${VOSTREL_MACHINE_LOCKED-} != 1 ]] || return 0
    exec {VOSTREL_MACHINE_LOCK_FD}>>/run/lock/vostrel-machine.lock
    if ! flock -n "$VOSTREL_MACHINE_LOCK_FD"; then
        echo "waiting for another build's changes to this machine's packages to end"
        flock "$VOSTREL_MACHINE_LOCK_FD"
    fi
    export VOSTREL_MACHINE_LOCKED=1
}
machine_unlock() {
    [[ ${VOSTREL_MACHINE_LOCKED-} == 1 && -n ${VOSTREL_MACHINE_LOCK_FD-} ]] || return 0
    exec {VOSTREL_MACHINE_LOCK_FD}>&-
    unset VOSTREL_MACHINE_LOCKED VOSTREL_MACHINE_LOCK_FD
}

# apt_sources: the sources that apt reads (from the files apt-config names),
# one line for each type, URI and suite:
# "deb http://deb.debian.org/debian bookworm". Comments are no sources, nor
# are deb822 stanzas with "Enabled: no".
apt_sources() {
    local list parts files=() f
    eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d)"
    [[ ! -f ${list-} ]] || files+=("$list")
    for f in "${parts-}"*.list "${parts-}"*.sources; do
        [[ ! -f $f ]] || files+=("$f")
    done
    ((${#files[@]})) || return 0
    awk '
        function flush(i, j, k, nt, nu, ns, t, u, s) {
            if (types != "" && enabled !~ /^(no|false|off|without|disable|0)$/) {
                nt = split(types, t, " "); nu = split(uris, u, " "); ns = split(suites, s, " ")
                for (i = 1; i <= nt; i++) for (j = 1; j <= nu; j++) for (k = 1; k <= ns; k++)
                    print t[i], u[j], s[k]
            }
            types = uris = suites = enabled = ""
        }
        FNR == 1 { flush(); deb822 = FILENAME ~ /\.sources$/ }
        deb822 && /^#/ { next }
        deb822 && /^[ \t]*$/ { flush(); next }
        deb822 && /^[^ \t]/ {
            key = tolower(substr($0, 1, index($0, ":") - 1))
            value = substr($0, index($0, ":") + 1)
            if (key == "types") types = value
            else if (key == "uris") uris = value
            else if (key == "suites") suites = value
            else if (key == "enabled") { gsub(/[ \t]/, "", value); enabled = tolower(value) }
        }
        deb822 { next }
        {
            sub(/#.*/, "")
            gsub(/\[[^]]*\]/, "")
            if ($1 == "deb" || $1 == "deb-src") print $1, $2, $3
        }
        END { flush() }' "${files[@]}"
}

# os_codename: the Debian release's code name (bookworm), from os-release.
os_codename() {
    # shellcheck source=/dev/null # the machine's own
    (. /etc/os-release && echo "${VERSION_CODENAME-}")
}

# debian_mirror: the machine's own Debian mirror, from its apt sources: the
# one that serves its release, else the first that looks like Debian's main
# archive; empty where none does.
debian_mirror() {
    apt_sources | awk -v release="$(os_codename)" '
        $1 != "deb" { next }
        $3 == release && !found { print $2; found = 1 }
        guess == "" && $2 ~ /debian/ && $2 !~ /security/ { guess = $2 }
        END { if (!found && guess != "") print guess }'
}

# qemu-user 10 or later, for the builds for other CPUs: Debian 12's own, 7.2,
# rejects clone() with CLONE_PIDFD, which QProcess takes for a child of pid
# -1, and whose kill() then becomes kill(-1, SIGKILL). On Debian 12 it comes
# from bookworm-backports, for that package alone. qemu_user_fits: whether the
# installed one is such. qemu_user_package: what to install. qemu_user_source:
# the apt source list to write for bookworm-backports, empty where none is
# needed.
qemu_user_fits() {
    local version
    version=$(dpkg-query -W -f='${db:Status-Abbrev}${Version}' qemu-user 2>/dev/null || true)
    [[ $version == 'ii '* ]] && dpkg --compare-versions "${version#ii }" ge 1:10
}
qemu_user_package() {
    if [[ $(os_codename) == bookworm ]]; then
        echo qemu-user/bookworm-backports
    else
        echo qemu-user
    fi
}
qemu_user_source() {
    [[ $(qemu_user_package) == */bookworm-backports ]] || return 0
    apt_sources | awk '$1 == "deb" && $3 == "bookworm-backports" { found = 1 } END { exit !found }' && return 0
    local parts
    eval "$(apt-config shell parts Dir::Etc::sourceparts/d)"
    echo "${parts-/etc/apt/sources.list.d/}vostrel-bookworm-backports.list"
}

# mingw_compiler_package TRIPLET: Debian's POSIX-thread MinGW-w64 C++ compiler
# for the triplet, with what it builds against, blank-separated. For msvcrt.dll
# it is named by its CPU with a dash for the underscore
# (g++-mingw-w64-x86-64-posix, g++-mingw-w64-i686-posix); for the Universal C
# Runtime (x86_64-w64-mingw32ucrt, Debian 13 on) it is g++-mingw-w64-ucrt64,
# and its headers and import libraries mingw-w64-ucrt64-dev, which only its
# C compiler pulls in.
mingw_compiler_package() {
    if [[ $1 == x86_64-w64-mingw32ucrt ]]; then
        echo "g++-mingw-w64-ucrt64 mingw-w64-ucrt64-dev"
        return 0
    fi
    local cpu=${1%%-*}
    echo "g++-mingw-w64-${cpu//_/-}-posix"
}

need_posix_mingw() {
    local mingw=${2:-x86_64-w64-mingw32}
    # Read whole first: grep -q would stop reading at the line, and the
    # compiler, still writing, die of SIGPIPE, which pipefail takes for a failure.
    [[ $("$mingw-g++" -v 2>&1) != *'Thread model: posix'* ]] || return 0
    # Debian builds the UCRT compiler with POSIX threads alone, under the
    # plain name: another one comes first on PATH, or none is installed.
    if [[ $mingw == *ucrt ]]; then
        echo "$1: $mingw-g++ ($(command -v "$mingw-g++" || echo 'not found')) is not the" >&2
        echo "POSIX-thread compiler of Debian's g++-mingw-w64-ucrt64; install that, and put" >&2
        echo "/usr/bin before any other $mingw-g++ in PATH." >&2
        exit 1
    fi
    echo "$1: $mingw-g++ is not the POSIX-thread compiler; as root:" >&2
    echo "  update-alternatives --set $mingw-g++ /usr/bin/$mingw-g++-posix" >&2
    echo "  update-alternatives --set $mingw-gcc /usr/bin/$mingw-gcc-posix" >&2
    exit 1
}

# prefix_lock CALLER PREFIX: waits for any other build into PREFIX to end,
# and holds it until this shell exits. Two builds of one Qt at once (two CI
# legs in one root) would share its staging folder and the prefix itself.
prefix_lock() {
    exec {prefix_lock_fd}>>"$2.lock"
    if ! flock -n "$prefix_lock_fd"; then
        echo "$1: waiting for another build of $2" >&2
        flock "$prefix_lock_fd"
    fi
}
