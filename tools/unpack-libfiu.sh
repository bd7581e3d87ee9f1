#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Usage: tools/unpack-libfiu.sh ARCH DIR
#
# Unpacks Debian's libfiu for another architecture (libfiu0:ARCH and
# libfiu-dev:ARCH: the library, fiu-run's preloaded wrappers and the headers)
# into DIR, for the storage test of a cross build (-DVOSTREL_LIBFIU_ROOT=DIR).
# They are not installed: libfiu0 puts its files outside Debian's multiarch
# folders and is not Multi-Arch: same, so the machine's own would have to go.
# apt-get download needs no root, only ARCH in dpkg's architectures and apt's
# lists for it. Prints DIR; a DIR already unpacked from the same versions is
# kept as it is.
set -euo pipefail

if (($# != 2)); then
    echo "usage: $0 ARCH DIR" >&2
    exit 2
fi
arch=$1
dir=$2
packages=("libfiu0:$arch" "libfiu-dev:$arch")

versions=$(apt-cache policy "${packages[@]}" | sed -n 's/^  Candidate: //p' | paste -s -d ' ')
if [[ -z $versions || $versions == *'(none)'* ]]; then
    echo "$0: apt knows no ${packages[*]}; is $arch in dpkg's architectures, and apt's lists updated?" >&2
    exit 1
fi
stamp="$dir/.unpacked"
if [[ -f $stamp && $(<"$stamp") == "$arch $versions" ]]; then
    echo "$dir"
    exit 0
fi

download=$(mktemp -d)
trap 'rm -rf "$download"' EXIT
# As root apt downloads as its own user, which must write there.
[[ $(id -u) -ne 0 ]] || chown _apt "$download" 2>/dev/null || true
(cd "$download" && apt-get download -q "${packages[@]}" >&2)
rm -rf "$dir"
mkdir -p "$dir"
for deb in "$download"/*.deb; do
    dpkg-deb -x "$deb" "$dir"
done
echo "$arch $versions" >"$stamp"
echo "$dir"
