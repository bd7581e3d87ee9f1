#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Makes the source archive of a release and checks that it builds and passes
# its tests on its own, without git, as a distribution builds it.
#
#   tools/release.sh [--no-check] [VERSION | COMMIT] [KIND] [-DOPTION=VALUE ...]
#
# VERSION (1.0.0, or v1.0.0) is a release of CHANGELOG.md, whose heading
# names its commit, "## 1.0.0 (2026-12-25, commit <40 hex digits>)": a clone
# finds it so without any tag. Without VERSION or COMMIT, the version in
# CMakeLists.txt. Any other commit (HEAD, say) makes a snapshot named after
# it, unless it is the commit that CHANGELOG.md names for the version its
# CMakeLists.txt says. The archive is git archive's tree of the commit,
# vostrelinfo-<version>.tar.xz (a snapshot: vostrelinfo-<version>-g<commit>.tar.xz),
# with its SHA-256 in a .sha256 file beside it, under build/release/
# (VOSTREL_RELEASE_DIR): the same bytes from any clone, with the same git and
# xz. It is then unpacked into an empty folder outside any git work tree, and
# the README's test command runs there: ./vostrel.sh check, given the build
# kind (a preset of CMakePresets.json, qt6 by default) and the options;
# --no-check stops once the archive is made.
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$source_dir/tools/debian-packages.sh"
need_debian_packages release.sh git xz-utils

fail() { # STATUS MESSAGE
    echo "release.sh: $2" >&2
    exit "$1"
}

# The project's version, from the CMakeLists.txt on standard input.
project_version() { sed -n 's/^project(VostrelInfo VERSION \([0-9.]*\).*/\1/p'; }

# release_heading VERSION: CHANGELOG.md's heading of VERSION, its date and
# commit in release_date and release_commit (empty where it names none, as
# in the release's own commit); status 1 where it has none. A heading in
# another form fails, saying so.
release_heading() {
    local heading
    heading=$(grep -m1 -E "^## ${1//./\\.}( |\$)" CHANGELOG.md) || return 1
    [[ $heading =~ ^"## $1 ("([0-9]{4}-[0-9]{2}-[0-9]{2})(", commit "([0-9a-f]{40}))?")"$ ]] ||
        fail 1 "CHANGELOG.md's heading '$heading' is not '## $1 (YYYY-MM-DD, commit <40 hex digits>)'"
    release_date=${BASH_REMATCH[1]} release_commit=${BASH_REMATCH[3]}
}

run_check=1
if [[ ${1-} == --no-check ]]; then
    run_check=0
    shift
fi
ref=
if [[ $# -gt 0 && $1 != -* ]]; then
    ref=$1
    shift
fi

cd "$source_dir"
git rev-parse --git-dir >/dev/null 2>&1 ||
    fail 2 "$source_dir is not a git clone: a release's archive is made from one"
[[ -n $ref ]] || ref=$(project_version <CMakeLists.txt)

if [[ $ref =~ ^v?([0-9]+\.[0-9]+\.[0-9]+)$ ]]; then
    version=${BASH_REMATCH[1]}
    release_heading "$version" || {
        known=$(sed -n 's/^## \([0-9][0-9.]*\) (.*/\1/p' CHANGELOG.md | paste -sd ' ')
        fail 2 "CHANGELOG.md names no release $version (its releases: ${known:-none})"
    }
    date=$release_date commit=$release_commit
    [[ -n $commit ]] ||
        fail 2 "CHANGELOG.md's $version names no commit yet: the commit after a release names it (docs/testing.md, Releases)"
    git cat-file -e "$commit^{commit}" 2>/dev/null ||
        fail 2 "$version's commit $commit (CHANGELOG.md) is not in this repository; a shallow clone lacks it (git fetch --unshallow)"
    # The commit is the release: its own files say that version, and its
    # CHANGELOG.md gives it that date.
    said=$(git show "$commit:CMakeLists.txt" 2>/dev/null | project_version || true)
    its_changelog=$(git show "$commit:CHANGELOG.md" 2>/dev/null || true)
    if [[ $said != "$version" ]] ||
        ! grep -q -E "^## ${version//./\\.} \\(${date}[,)]" <<<"$its_changelog"; then
        fail 1 "$commit, which CHANGELOG.md names for $version, is not that release: a release's commit says its version in CMakeLists.txt (there: ${said:-none}) and its date in CHANGELOG.md (## $version ($date))"
    fi
    # A maintainer's clone has the tag as well; it must agree.
    tag_commit=$(git rev-parse --verify --quiet "refs/tags/v$version^{commit}" || true)
    [[ -z $tag_commit || $tag_commit == "$commit" ]] ||
        fail 1 "the tag v$version is $tag_commit, but CHANGELOG.md names $commit for $version"
    name=vostrelinfo-$version
else
    commit=$(git rev-parse --verify --quiet "$ref^{commit}") ||
        fail 2 "'$ref' is neither a release of CHANGELOG.md (VERSION) nor a commit"
    version=$(git show "$commit:CMakeLists.txt" 2>/dev/null | project_version || true)
    [[ -n $version ]] || fail 1 "$ref has no project version in its CMakeLists.txt"
    name=vostrelinfo-$version
    release_commit=
    release_heading "$version" || true
    [[ $release_commit == "$commit" ]] || name+=-g$(git rev-parse --short=12 "$commit")
fi

out=${VOSTREL_RELEASE_DIR:-$source_dir/build/release}
mkdir -p "$out"
archive=$out/$name.tar.xz
# The same bytes whatever the caller's git settings: those that change the
# modes, the line ends or which files go in are pinned; the times are the
# commit's, and xz on one thread writes no time of its own.
LC_ALL=C TZ=UTC GIT_ATTR_NOSYSTEM=1 git -c tar.umask=002 -c core.autocrlf=false -c core.eol=lf \
    -c core.attributesFile=/dev/null archive --format=tar --prefix="$name/" "$commit" |
    LC_ALL=C xz -9 -T1 >"$archive.part"
mv "$archive.part" "$archive"
(cd "$out" && sha256sum "$name.tar.xz" >"$name.tar.xz.sha256")
echo "release.sh: $archive ($(stat -c %s "$archive") bytes) of commit $commit"
cat "$archive.sha256"
((run_check)) || exit 0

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
