#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Checks that tools/release.sh finds a release as any clone does, without its
# tag: in a clone made with --no-tags, each release that CHANGELOG.md names
# with its commit makes vostrelinfo-<version>.tar.xz, the same bytes whoever
# makes it and however it is named, holding that commit's tree and nothing
# else; what it refuses fails with its reason; the README's current release is
# CHANGELOG.md's newest. The archives alone: no build from them (--no-check).
#
#   check-release-sh.sh SOURCE SCRATCH_FOLDER
#
# SOURCE is a git checkout (the build from the release archive registers no
# such test). The clone is of its commits, but release.sh, what it sources
# and CHANGELOG.md are taken from its work tree, so that what is checked is
# what is being edited. Exit status 77: skipped, saying why.
set -euo pipefail

source=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
failures=0
: >"$scratch/out"

fail() {
    echo "FAIL: $case_name: $*"
    sed 's/^/  | /' "$scratch/out" | tail -n 15
    failures=$((failures + 1))
}

if [[ $(git -C "$source" rev-parse --is-shallow-repository) == true ]]; then
    reason="$source is a shallow clone, which lacks the release commits (git fetch --unshallow)"
    # Where CI runs, what the machine lacks fails rather than skips.
    if [[ -n ${CI-} ]]; then
        echo "FAIL: $reason"
        exit 1
    fi
    echo "SKIP: $reason"
    exit 77
fi

clone=$scratch/clone
git clone -q --no-tags "$source" "$clone"
for file in tools/release.sh tools/debian-packages.sh CHANGELOG.md; do
    cp "$source/$file" "$clone/$file"
done
if [[ -n $(git -C "$clone" tag) ]]; then
    echo "the clone has tags, so it shows nothing: $(git -C "$clone" tag | paste -sd ' ')"
    exit 1
fi
cp "$clone/CHANGELOG.md" "$scratch/CHANGELOG.md"

names() { # FOLDER: what it holds, by name
    find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' 2>/dev/null | sort | paste -sd ' '
}

# release [ENV...] -- ARG...: tools/release.sh --no-check ARG... from the clone,
# with ENV, into a new output folder $scratch/out-<run>; its output in
# $scratch/out, its status in $status, the folder in $out.
run=0
release() {
    local env=()
    while [[ $1 != -- ]]; do
        env+=("$1")
        shift
    done
    shift
    run=$((run + 1))
    out=$scratch/out-$run
    status=0
    (cd "$clone" && env "${env[@]}" VOSTREL_RELEASE_DIR="$out" tools/release.sh --no-check "$@") \
        >"$scratch/out" 2>&1 || status=$?
}

# check_archive FILE COMMIT PREFIX: FILE holds COMMIT's tree under PREFIX/, and
# nothing else, every entry owned by 0/0 and dated at the commit.
check_archive() {
    local file=$1 commit=$2 prefix=$3 unpacked=$scratch/unpacked time odd tree expected
    rm -rf "$unpacked"
    mkdir -p "$unpacked"
    tar -xJf "$file" -C "$unpacked"
    time=$(TZ=UTC git -C "$clone" log -1 --format=%cd --date=format-local:'%Y-%m-%d %H:%M:%S' "$commit")
    odd=$(TZ=UTC tar -tvJf "$file" --numeric-owner --full-time |
        awk -v p="$prefix/" -v t="$time" '($2 != "0/0" || $4 " " $5 != t || index($6, p) != 1) && n++ < 5')
    [[ -z $odd ]] || fail "entries not owned by 0/0, dated $time and under $prefix/: $odd"
    if [[ $(names "$unpacked") != "$prefix" ]]; then
        fail "the archive holds $(names "$unpacked"), not $prefix alone"
        return
    fi
    # The unpacked files as a tree of their own, by the clone's git with
    # no setting that would change their bytes on the way in.
    tree=$(cd "$unpacked/$prefix" && export GIT_INDEX_FILE=$scratch/index &&
        rm -f "$GIT_INDEX_FILE" &&
        git --git-dir="$clone/.git" --work-tree=. -c core.autocrlf=false -c core.attributesFile=/dev/null \
            add -A -f . && git --git-dir="$clone/.git" write-tree) || true
    expected=$(git -C "$clone" rev-parse "$commit^{tree}")
    [[ $tree == "$expected" ]] ||
        fail "the unpacked archive is not $commit's tree: $(git -C "$clone" diff-tree -r --name-status "$expected" "$tree" |
            head -n 5 | paste -sd ' ')"
}

release_pattern='^## ([0-9]+\.[0-9]+\.[0-9]+) \(([0-9]{4}-[0-9]{2}-[0-9]{2})(, commit ([0-9a-f]{40}))?\)$'
changelog=$source/CHANGELOG.md

case_name="every heading of CHANGELOG.md is Unreleased or a release, its date and commit"
odd=$(grep '^## ' "$changelog" | grep -v -x '## Unreleased' | grep -v -E "$release_pattern" || true)
[[ -z $odd ]] || fail "not '## VERSION (YYYY-MM-DD, commit <40 hex digits>)': $odd"

# The releases, newest first: VERSION DATE COMMIT, COMMIT empty where the
# heading names none.
mapfile -t releases < <(sed -n -E "s/$release_pattern/\\1 \\2 \\4/p" "$changelog")
((${#releases[@]} > 0)) || {
    echo "CHANGELOG.md names no release"
    exit 1
}
newest=
for line in "${releases[@]}"; do
    read -r version date commit <<<"$line"
    case_name="release $version"
    if [[ -z $commit ]]; then
        # The release's own commit cannot name itself; the next one does.
        if [[ $line == "${releases[0]}" ]] && ! grep -q -x '## Unreleased' "$changelog"; then
            echo "NOTE: $version is this commit's own release, which the commit after it names"
        else
            fail "CHANGELOG.md names no commit for $version"
        fi
        continue
    fi
    [[ -n $newest ]] || newest=$line
    name=vostrelinfo-$version
    # Each way to it: the version in a clone without tags, and again with
    # another time zone, locale and umask, from another folder, with git
    # settings that change what git archive writes; as the tag's name with
    # the tag there, as in the maintainer's clone; by its commit.
    printf '*.md export-ignore\n' >"$scratch/attributes"
    sums=()
    for way in version settings tag commit; do
        case_name="release $version, by $way"
        case $way in
        version) release -- "$version" ;;
        settings)
            release TZ=Pacific/Chatham LC_ALL=C.UTF-8 GIT_CONFIG_COUNT=3 \
                GIT_CONFIG_KEY_0=core.autocrlf GIT_CONFIG_VALUE_0=true \
                GIT_CONFIG_KEY_1=tar.umask GIT_CONFIG_VALUE_1=0077 \
                GIT_CONFIG_KEY_2=core.attributesFile GIT_CONFIG_VALUE_2="$scratch/attributes" \
                -- "$version"
            ;;
        tag)
            git -C "$clone" tag "v$version" "$commit"
            release -- "v$version"
            git -C "$clone" tag -d "v$version" >/dev/null
            ;;
        commit) release -- "$commit" ;;
        esac
        if ((status != 0)); then
            fail "status $status"
            continue
        fi
        archive=$out/$name.tar.xz
        if [[ ! -f $archive ]]; then
            fail "no $name.tar.xz, but: $(names "$out")"
            continue
        fi
        sum=$(sha256sum "$archive" | cut -d' ' -f1)
        [[ $(cat "$archive.sha256") == "$sum  $name.tar.xz" ]] || fail "$name.tar.xz.sha256 does not say $sum"
        sums+=("$way $sum")
        [[ $way != version ]] || check_archive "$archive" "$commit" "$name"
    done
    case_name="release $version, the same bytes each way"
    distinct=$(printf '%s\n' "${sums[@]}" | cut -d' ' -f2 | sort -u | wc -l)
    [[ ${#sums[@]} -eq 4 && $distinct -eq 1 ]] || fail "SHA-256 by way: ${sums[*]}"
    ((${#sums[@]} == 0)) || echo "release $version: ${name}.tar.xz ${sums[0]#* }"
done

case_name="HEAD, no release: a snapshot named after it, of its tree"
head=$(git -C "$clone" rev-parse HEAD)
head_version=$(git -C "$clone" show HEAD:CMakeLists.txt | sed -n 's/^project(VostrelInfo VERSION \([0-9.]*\).*/\1/p')
snapshot=vostrelinfo-$head_version-g${head:0:12}
# (Unless the work tree's CHANGELOG.md, not yet committed, names HEAD.)
if grep -q -x "$head_version [0-9-]* $head" <<<"$(printf '%s\n' "${releases[@]}")"; then
    case_name="HEAD, the release that CHANGELOG.md names, by its version's name"
    snapshot=vostrelinfo-$head_version
fi
release -- HEAD
if ((status != 0)); then
    fail "status $status"
elif [[ ! -f $out/$snapshot.tar.xz ]]; then
    fail "no $snapshot.tar.xz, but: $(names "$out")"
else
    check_archive "$out/$snapshot.tar.xz" "$head" "$snapshot"
fi

case_name="the README's current release is CHANGELOG.md's newest, with its commit"
current=$(tr '\n' ' ' <"$source/README.md" | grep -o -E 'The current release is \*\*[0-9.]+\*\* \([^;)]*' || true)
# (In the release's own commit, without its commit yet.)
read -r newest_version newest_date newest_commit <<<"${releases[0]}"
if [[ ! $current =~ ^'The current release is **'([0-9.]+)'** ('([0-9-]+)(', commit `'([0-9a-f]{7,40})'`')?$ ]]; then
    fail "the README's line is '$current', not 'The current release is **VERSION** (DATE, commit \`COMMIT\`'"
elif [[ ${BASH_REMATCH[1]} != "$newest_version" || ${BASH_REMATCH[2]} != "$newest_date" ]]; then
    fail "the README names ${BASH_REMATCH[1]} of ${BASH_REMATCH[2]}, CHANGELOG.md $newest_version of $newest_date"
elif [[ -n $newest_commit && ${newest_commit#"${BASH_REMATCH[4]}"} == "$newest_commit" ]]; then
    fail "the README names ${BASH_REMATCH[4]:-no commit}, CHANGELOG.md $newest_commit"
elif [[ -z $newest_commit && -n ${BASH_REMATCH[4]} ]]; then
    fail "the README names commit ${BASH_REMATCH[4]}, CHANGELOG.md none for $newest_version"
fi

# What release.sh refuses, in the clone: the heading CHANGELOG.md gets for
# the case (in place of its version's, else at the end), a tag, the argument,
# the status and the message.
if [[ -z $newest ]]; then
    echo "CHANGELOG.md names no release's commit"
    exit 1
fi
read -r version date release_commit <<<"$newest"
parent=$(git -C "$clone" rev-parse "$release_commit^")
zeros=0000000000000000000000000000000000000000
while IFS='|' read -r case_name line tag argument want_status message; do
    if [[ -z $line ]]; then
        cp "$scratch/CHANGELOG.md" "$clone/CHANGELOG.md"
    else
        awk -v heading="${line%% (*} (" -v line="$line" '
            index($0, heading) == 1 && !done { print line; done = 1; next }
            { print }
            END { if (!done) print "\n" line }' "$scratch/CHANGELOG.md" >"$clone/CHANGELOG.md"
    fi
    [[ -z $tag ]] || git -C "$clone" tag "${tag%%=*}" "${tag#*=}"
    release -- "$argument"
    [[ -z $tag ]] || git -C "$clone" tag -d "${tag%%=*}" >/dev/null
    [[ $status == "$want_status" ]] || fail "status $status, not $want_status"
    grep -q -E "^release\\.sh: $message" "$scratch/out" || fail "no message '$message'"
    [[ -z $(find "$out" -name '*.tar.xz' 2>/dev/null) ]] || fail "it made an archive"
done <<EOF
an unknown version|||9.9.9|2|CHANGELOG\\.md names no release 9\\.9\\.9 \\(its releases: .*$version
an unknown version, by a tag's name|||v9.9.9|2|CHANGELOG\\.md names no release 9\\.9\\.9
a release whose heading names no commit, as in the release's own commit|## 0.9.0 (2026-11-01)||0.9.0|2|CHANGELOG\\.md's 0\\.9\\.0 names no commit yet
a heading with a short commit|## 0.8.0 (2026-10-01, commit ${release_commit:0:7})||0.8.0|1|CHANGELOG\\.md's heading '## 0\\.8\\.0 .*' is not
a commit the clone lacks|## 0.7.0 (2026-09-01, commit $zeros)||0.7.0|2|0\\.7\\.0's commit $zeros \\(CHANGELOG\\.md\\) is not in this repository
the commit before the release, which it does not date|## $version ($date, commit $parent)||$version|1|$parent, which CHANGELOG\\.md names for $version, is not that release
a commit of another version|## 0.6.0 (2026-08-01, commit $release_commit)||0.6.0|1|$release_commit, which CHANGELOG\\.md names for 0\\.6\\.0, is not that release
the release's tag on another commit||v$version=$parent|$version|1|the tag v$version is $parent, but CHANGELOG\\.md names $release_commit
neither a release nor a commit|||no-such-commit|2|'no-such-commit' is neither a release
EOF
cp "$scratch/CHANGELOG.md" "$clone/CHANGELOG.md"

rm -rf "$scratch"
if ((failures > 0)); then
    echo "$failures case(s) failed"
    exit 1
fi
echo "all cases passed"
