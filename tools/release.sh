#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Makes the source archive of a release and checks that it builds and passes
# its tests on its own, without git, as a distribution builds it.
#
#   tools/release.sh [REF [KIND] [-DOPTION=VALUE ...]]
#
# REF is the release's tag, v<version> of the version in CMakeLists.txt by
# default; any other commit (HEAD, say) makes a snapshot named after it. The
# archive is git archive's tree of REF, vostrelinfo-<version>.tar.xz (a
# snapshot: vostrelinfo-<version>-g<commit>.tar.xz), with its SHA-256 in a
# .sha256 file beside it, under build/release/ (VOSTREL_RELEASE_DIR). It is
# then unpacked into an empty folder outside any git work tree, and the
# README's test command runs there: ./vostrel.sh check, given the build kind
# (a preset of CMakePresets.json, qt6 by default) and the options.
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$source_dir/tools/debian-packages.sh"
need_debian_packages release.sh git xz-utils

# The project's version, from the CMakeLists.txt on standard input.
project_version() { sed -n 's/^project(VostrelInfo VERSION \([0-9.]*\).*/\1/p'; }

cd "$source_dir"
version=$(project_version <CMakeLists.txt)
ref=${1:-v$version}
(($# == 0)) || shift
commit=$(git rev-parse --verify --quiet "$ref^{commit}") || {
    echo "release.sh: no commit '$ref'. Tag the release first (git tag -a v$version), or name a commit." >&2
    exit 2
}
# The version is the one REF itself says.
version=$(git show "$commit:CMakeLists.txt" | project_version)
[[ -n $version ]] || {
    echo "release.sh: $ref has no project version in its CMakeLists.txt" >&2
    exit 1
}
name=vostrelinfo-$version
tag_commit=$(git rev-parse --verify --quiet "refs/tags/v$version^{commit}" || true)
[[ $commit == "$tag_commit" ]] || name+=-g$(git rev-parse --short=12 "$commit")

out=${VOSTREL_RELEASE_DIR:-$source_dir/build/release}
mkdir -p "$out"
archive=$out/$name.tar.xz
git archive --format=tar --prefix="$name/" "$commit" | xz -9 -T1 >"$archive.part"
mv "$archive.part" "$archive"
(cd "$out" && sha256sum "$name.tar.xz" >"$name.tar.xz.sha256")
echo "release.sh: $archive ($(stat -c %s "$archive") bytes)"
cat "$archive.sha256"

# The check: the archive unpacked where no git repository is found, and the
# test suite run in it.
check=$(mktemp -d "${TMPDIR:-/tmp}/vostrelinfo-check.XXXXXX")
trap 'rm -rf "$check"' EXIT
(cd "$out" && sha256sum --check --quiet "$name.tar.xz.sha256")
tar -xJf "$archive" -C "$check"
export GIT_CEILING_DIRECTORIES=$check
if git -C "$check/$name" rev-parse --git-dir >/dev/null 2>&1; then
    echo "release.sh: the unpacked archive is inside a git work tree" >&2
    exit 1
fi
cd "$check/$name"
./vostrel.sh "$@" check
echo "release.sh: $name passes its tests from the archive alone"
