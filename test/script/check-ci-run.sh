#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Checks how .ci/run drives its legs, without building anything: its kinds
# come from a CMakePresets.json of the check's own (VOSTREL_CI_PRESETS), and a
# stand-in runs in each leg's place (VOSTREL_CI_LEG), which records its
# command line and, where a case asks, leaves processes behind that sleep
# (one in a session of its own, one deaf to SIGTERM, one without the
# environment) and a mount. Each leg, once stopped, must be gone whole within
# 10 s: no process of it, none in its PID namespace, no mount of it.
#
#   check-ci-run.sh CI_RUN SCRATCH_FOLDER
set -u

run=$1
scratch=$2
if [[ $(id -u) -ne 0 ]]; then
    # (.ci/run gives each leg namespaces of its own, which needs root)
    if [[ -n ${CI-} ]]; then
        echo "FAIL: .ci/run needs root, and this is user $(id -un)"
        exit 1
    fi
    echo "SKIP: .ci/run needs root"
    exit 77
fi
rm -rf "$scratch"
mkdir -p "$scratch/presets" "$scratch/mnt"
failures=0
mark=check-ci-run-$$-$RANDOM

fail() {
    echo "FAIL: $case_name: $*"
    sed 's/^/  | /' "$scratch/out" | tail -n 15
    failures=$((failures + 1))
}

# The kinds: two roots of .ci/, one kind that builds its Qt in each place,
# one from the archive.
cat >"$scratch/presets/CMakePresets.json" <<'EOF'
{
  "version": 6,
  "configurePresets": [
    {"name": "base", "hidden": true, "binaryDir": "${sourceDir}/build/${presetName}"},
    {"name": "plain", "inherits": "base"},
    {"name": "archive", "inherits": "base", "vendor": {"vostrel.sh/ci": {"fromArchive": true}}},
    {"name": "qt", "inherits": "base", "vendor": {"vostrel.sh/ci": {"buildsQt": true}}},
    {"name": "in-13", "inherits": "base", "vendor": {"vostrel.sh/ci": {"root": "debian13"}}},
    {"name": "in-13-qt", "inherits": "base", "vendor": {"vostrel.sh/ci": {"root": "debian13", "buildsQt": true}}},
    {"name": "in-testing", "inherits": "base", "vendor": {"vostrel.sh/ci": {"root": "debian-testing"}}}
  ],
  "buildPresets": [
    {"name": "plain", "configurePreset": "plain"}, {"name": "archive", "configurePreset": "archive"},
    {"name": "qt", "configurePreset": "qt"}, {"name": "in-13", "configurePreset": "in-13"},
    {"name": "in-13-qt", "configurePreset": "in-13-qt"}, {"name": "in-testing", "configurePreset": "in-testing"}
  ],
  "testPresets": [
    {"name": "plain", "configurePreset": "plain"}, {"name": "archive", "configurePreset": "archive"},
    {"name": "qt", "configurePreset": "qt"}, {"name": "in-13", "configurePreset": "in-13"},
    {"name": "in-13-qt", "configurePreset": "in-13-qt"}, {"name": "in-testing", "configurePreset": "in-testing"}
  ]
}
EOF
kinds=6

# The stand-in: "start LEG|ARGS..." and "end LEG" in the record. A root's
# making passes at once; a kind passes (LEGS=pass), or stays with what it
# left behind (linger), or, being FAIL, fails once READY kinds have.
cat >"$scratch/leg" <<'EOF'
#!/usr/bin/env bash
set -u
case $1 in
.ci/*) if (($# == 1)); then leg=${1#.ci/}; else leg=$2; fi ;;
./vostrel.sh) leg=$2 ;;
*) leg=$3 ;;
esac
# (one write, whole, beside the other legs')
line=$(printf '%s|' "start $leg" "$@")
echo "$line" >>"$STAND_IN/record"
if [[ $1 == .ci/* && $# == 1 || $LEGS == pass ]]; then
    sleep 0.2
    echo "end $leg" >>"$STAND_IN/record"
    exit 0
fi
# (the first process of a PID namespace of its own, and only then)
if (($$ == 1)); then
    readlink /proc/self/ns/pid >>"$STAND_IN/namespaces"
fi
sleep 600 &
setsid sleep 600 &
bash -c "trap '' TERM; exec sleep 600" &
# (known by its name alone)
env -i bash -c 'exec -a "$0" sleep 600' "lingering-$VOSTREL_CI_TEST_MARK" &
mkdir -p "$STAND_IN/mnt/$leg"
mount -t tmpfs stand-in "$STAND_IN/mnt/$leg"
touch "$STAND_IN/ready-$leg"
if [[ $leg == "${FAIL-}" ]]; then
    until (($(find "$STAND_IN" -maxdepth 1 -name 'ready-*' | wc -l) >= READY)); do sleep 0.1; done
    exit 3
fi
wait
EOF
chmod +x "$scratch/leg"

# ci [VARIABLE=VALUE ...]: .ci/run with the stand-ins, in the background
# ($ci_pid), SIGINT as by default (a background job's is ignored), its
# output in $scratch/out.
ci() {
    rm -rf "$scratch/record" "$scratch/namespaces" "$scratch"/ready-*
    env --default-signal=INT VOSTREL_CI_TEST_MARK="$mark" VOSTREL_CI_PRESETS="$scratch/presets" \
        VOSTREL_CI_LEG="$scratch/leg" VOSTREL_CI_LOGS="$scratch/logs" STAND_IN="$scratch" "$@" "$run" \
        >"$scratch/out" 2>&1 &
    ci_pid=$!
}
finish() { # waits up to 30 s for .ci/run to end, its status in $status
    local tries
    for ((tries = 0; tries < 300; tries++)); do
        kill -0 "$ci_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$ci_pid" 2>/dev/null; then
        fail ".ci/run still runs after 30 s"
        kill -KILL "$ci_pid"
    fi
    wait "$ci_pid"
    status=$?
}
ready() { # COUNT: waits up to 30 s until COUNT kinds have left what they leave
    local tries
    for ((tries = 0; tries < 300; tries++)); do
        (($(find "$scratch" -maxdepth 1 -name 'ready-*' | wc -l) >= $1)) && return 0
        sleep 0.1
    done
    return 1
}

# What is left of the legs: processes that have the run's environment or run
# in a leg's PID namespace (never this check's own), and the legs' mounts, as
# this machine sees them.
own_namespace=$(readlink /proc/self/ns/pid)
left() {
    local pid
    {
        grep -lzx "VOSTREL_CI_TEST_MARK=$mark" /proc/[0-9]*/environ 2>/dev/null
        # (a pattern that does not match this grep's own command line)
        grep -lz "^lingering-[${mark:0:1}]${mark:1}\$" /proc/[0-9]*/cmdline 2>/dev/null
        grep -vxF "$own_namespace" "$scratch/namespaces" >"$scratch/legs-namespaces" 2>/dev/null &&
            find /proc/[0-9]*/ns/pid -maxdepth 0 -printf '%l %p\n' 2>/dev/null |
            grep -Ff "$scratch/legs-namespaces"
    } | sed -n 's|.*/proc/\([0-9]*\)/.*|\1|p' | sort -u | while read -r pid; do
        if ((pid <= 1 || pid == $$)) || [[ ! -e /proc/$pid ]]; then continue; fi
        # A zombie has ended: it waits only to be reaped, which under a PID 1
        # that reaps no orphans (a CI leg's own namespace) never comes.
        [[ $(sed -n 's/^.*) \([A-Za-z]\).*/\1/p' "/proc/$pid/stat" 2>/dev/null) != Z ]] || continue
        echo "process $pid: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
    done
    awk -v mnt="$scratch/mnt/" 'index($5, mnt) == 1 { print "mount " $5 }' /proc/self/mountinfo
}
now() { echo "${EPOCHREALTIME/./}"; } # in microseconds
# gone SINCE: waits until 10 s after SINCE for nothing to be left; else fails
# naming it, and ends it.
gone() {
    while (($(now) < $1 + 10000000)); do
        [[ -n $(left) ]] || return 0
        sleep 0.1
    done
    fail "left 10 s after: $(left | tr '\n' ';')"
    # (no more than the legs can have started: a fault of this check's own
    # must not reach the machine's other processes)
    if (($(left | grep -c '^process') <= 10 * kinds)); then
        left | sed -n 's/^process \([0-9]*\):.*/\1/p' | xargs -r kill -KILL 2>/dev/null
    fi
    left | sed -n 's/^mount //p' | xargs -r -n1 umount -l 2>/dev/null
}

case_name="the kinds start in the order and with the commands that their vendor fields give"
ci LEGS=pass VOSTREL_CI_LEGS=1
finish
[[ $status -eq 0 ]] || fail "status $status"
expected=$(
    cat <<'EOF'
start debian-testing|.ci/debian-testing|
start debian13|.ci/debian13|
start archive|tools/release.sh|HEAD|archive|
start in-13-qt|.ci/debian13|in-13-qt|./vostrel.sh in-13-qt check|
start in-13|.ci/debian13|in-13|./vostrel.sh in-13 check|
start in-testing|.ci/debian-testing|in-testing|./vostrel.sh in-testing check|
start plain|./vostrel.sh|plain|check|
start qt|./vostrel.sh|qt|check|
EOF
)
[[ $(grep '^start' "$scratch/record" | LC_ALL=C sort) == "$(LC_ALL=C sort <<<"$expected")" ]] ||
    fail "the legs are not these: $expected" "$(cat "$scratch/record")"
order() { grep -n "^$1\\(|\\|\$\\)" "$scratch/record" | cut -d: -f1; }
before() { # FIRST SECOND: FIRST is in the record before SECOND
    [[ -n $(order "$1") && -n $(order "$2") ]] && (($(order "$1") < $(order "$2")))
}
while IFS=';' read -r first second; do
    before "$first" "$second" || fail "'$first' is not before '$second'"
done <<'EOF'
start qt;start plain
start plain;start archive
start in-13-qt;start in-13
end debian13;start in-13-qt
end debian-testing;start in-testing
EOF
# One kind at a time, apart from those that build a Qt: each start but the
# first follows an end.
running=0
while read -r what leg; do
    [[ $leg == debian13 || $leg == debian-testing || $leg == qt || $leg == in-13-qt ]] && continue
    [[ $what == start ]] && running=$((running + 1)) || running=$((running - 1))
    ((running <= 1)) || fail "$leg started beside another kind"
done < <(cut -d'|' -f1 "$scratch/record")

case_name="the kinds that build a Qt run side by side, whatever the limit"
ci LEGS=linger VOSTREL_CI_LEGS=1
if ready 2; then
    sleep 0.5
    legs=$(grep '^start' "$scratch/record" | cut -d'|' -f1 | sed 's/^start //' | LC_ALL=C sort | tr '\n' ' ')
    [[ $legs == "debian-testing debian13 in-13-qt qt " ]] ||
        fail "the legs started are not the roots and the two Qt kinds: $legs"
else
    fail "the two kinds that build a Qt do not run at once: $(cat "$scratch/record")"
fi
since=$(now)
kill -s TERM "$ci_pid"
finish
gone "$since"

# name | signal | status
while IFS='|' read -r case_name signal expected; do
    ci LEGS=linger VOSTREL_CI_LEGS=$kinds
    if ! ready $kinds; then
        fail "not every kind started"
    else
        if left | grep -q '^mount'; then
            fail "a leg's mount is the machine's: $(left | grep '^mount' | tr '\n' ';')"
        fi
        since=$(now)
        if [[ $(grep -vxF "$own_namespace" "$scratch/namespaces" 2>/dev/null | sort -u | wc -l) -ne $kinds ]]; then
            fail "not every kind runs in a PID namespace of its own"
        fi
        kill -s "$signal" "$ci_pid"
    fi
    finish
    [[ $status -eq $expected ]] || fail "status $status, not $expected"
    gone "$since"
done <<'EOF'
SIGTERM to .ci/run ends every leg whole within 10 s|TERM|143
SIGINT to .ci/run ends every leg whole within 10 s|INT|130
EOF

case_name="a failing leg ends the others, and no leg starts after it"
ci LEGS=linger FAIL=plain READY=$((kinds - 1)) VOSTREL_CI_LEGS=$((kinds - 1))
ready $((kinds - 1)) || fail "not $((kinds - 1)) kinds started"
since=$(now)
finish
[[ $status -eq 1 ]] || fail "status $status, not 1"
grep -q '^\.ci/run: FAILED: plain' "$scratch/out" || fail "the failure is not named"
gone "$since"
started=$(grep -c '^start' "$scratch/record")
# (and the two roots' makings)
((started == kinds + 1)) || fail "$((started - 2)) kinds started, not $((kinds - 1))"

rm -rf "$scratch"
if ((failures > 0)); then
    echo "$failures case(s) failed"
    exit 1
fi
echo "all cases passed"
