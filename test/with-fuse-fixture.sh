#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Runs a command with fuse-fixture.py mounted on MOUNTPOINT, for a program that
# cannot mount it itself (a Windows one under Wine), and unmounts it after.
#
#   with-fuse-fixture.sh MOUNTPOINT COMMAND [ARGS...]
#
# The command finds the mount's folder, as Wine's drive Z: sees it, in
# VOSTREL_FUSE_FIXTURE (Wine hands it on, unlike QT_ variables). Without FUSE
# here the command runs without it, and its cases say so.
set -euo pipefail

mountpoint=$1
shift
fixture=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/fuse-fixture.py
mounted() { grep -qF " $mountpoint fuse" /proc/self/mounts; }

if [[ -e /dev/fuse ]] && command -v fusermount >/dev/null; then
    mkdir -p "$mountpoint"
    ! mounted || fusermount -u -z "$mountpoint"
    # Debian's Python, which has fusepy. The fixture unmounts itself once
    # this script, its parent, has ended.
    /usr/bin/python3 "$fixture" "$mountpoint" &
    fixture_pid=$!
    trap 'kill $fixture_pid 2>/dev/null || true; fusermount -u -z "$mountpoint" 2>/dev/null || true' EXIT
    for _ in $(seq 250); do
        mounted && break
        kill -0 $fixture_pid 2>/dev/null || break
        sleep 0.02
    done
    if mounted; then
        export VOSTREL_FUSE_FIXTURE="Z:$mountpoint"
    else
        echo "with-fuse-fixture.sh: the fixture did not mount on $mountpoint" >&2
    fi
fi
"$@"
