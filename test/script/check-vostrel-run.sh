#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The VostrelInfo authors
# SPDX-License-Identifier: MIT

# Checks the launcher's template (test/cmake/vostrel-run.in) against data of
# its own, whose every path and value holds what a shell would read as code
# or take apart: blanks, both quotes, a dollar sign, a backslash, a command
# substitution, a glob. Stand-ins for the programs, the namespace, the
# emulator and xvfb-run say how they were called, so that each case sees the
# command line the launcher made, word by word.
#
#   check-vostrel-run.sh TEMPLATE SCRATCH_FOLDER
set -u

template=$1
scratch=$2
odd=$scratch/$'it\'s "a" $dir \\ $(false) *'
rm -rf "$scratch"
mkdir -p "$odd/bin" "$odd/tmp"
launcher=$odd/vostrel-run
cp "$template" "$launcher"
chmod +x "$launcher"
failures=0

fail() {
    echo "FAIL: $case_name: $*"
    sed 's/^/  | /' "$scratch/out" | tail -n 20
    failures=$((failures + 1))
}

# stand-in NAME: a command that prints its name and each argument on a line
# of its own ("arg <...>"), then runs the rest of its arguments after the
# first ones it takes as its own (up to a word "--run"), if any.
stand_in() {
    cat >"$odd/bin/$1" <<'EOF'
#!/bin/bash
echo "${0##*/}"
while (($# > 0)) && [[ $1 != --run ]]; do
    printf 'arg <%s>\n' "$1"
    shift
done
if (($# > 0)); then
    shift
    exec "$@"
fi
printf 'env VOSTREL_ODD <%s>\n' "${VOSTREL_ODD-unset}"
printf 'env WINEPATH <%s>\n' "${WINEPATH-unset}"
printf 'env QT_QPA_PLATFORM <%s>\n' "${QT_QPA_PLATFORM-unset}"
printf 'env TMPDIR <%s>\n' "${TMPDIR-unset}"
EOF
    chmod +x "$odd/bin/$1"
}
program="$odd/bin/the program's"
gui_program="$odd/bin/a \"gui\" one"
for name in "${program##*/}" "${gui_program##*/}" namespace emulator wrapper; do
    stand_in "$name"
done
# xvfb-run -a COMMAND...: runs COMMAND with a display.
cat >"$odd/bin/xvfb-run" <<'EOF'
#!/bin/bash
echo "xvfb-run TMPDIR <${TMPDIR-unset}>"
[[ $1 == -a ]] || exit 99
shift
DISPLAY=:99 exec "$@"
EOF
chmod +x "$odd/bin/xvfb-run"
value=$'a \'b\' "c" $d \\e $(false) `false` * '

# data DISPLAY: the launcher's data, as CMake writes it (VostrelTesting.cmake).
data() {
    {
        printf '%s\n' "name=the program's" "file=$program" gui=0
        printf '%s\n' 'name=a "gui" one' "file=$gui_program" gui=1
        printf '%s\n' "environment=VOSTREL_ODD=$value"
        printf 'namespace=%s\n' "$odd/bin/namespace" "--flag=$value" --run bash -c '"$@" || exit' ns
        printf 'emulator=%s\n' "$odd/bin/emulator" "$value" --run
        printf 'wine-path=%s\n' "Z:$odd/dlls" "Z:$value"
        printf '%s\n' "display=$1" "xvfb-run=$odd/bin/xvfb-run"
    } >"$launcher.data"
}

# run [ARGS...]: the launcher, its output in $scratch/out, its status in $status.
run() {
    (cd "$scratch" && env -u DISPLAY -u QT_QPA_PLATFORM -u TMPDIR WINEPATH='C:\caller' "$@") \
        >"$scratch/out" 2>&1
    status=$?
}

# expect LINE...: the output is these lines.
expect() {
    diff <(printf '%s\n' "$@") "$scratch/out" >"$scratch/diff" || fail "the output differs:
$(cat "$scratch/diff")"
}

env_lines=("env VOSTREL_ODD <$value>" "env WINEPATH <C:\\caller;Z:$odd/dlls;Z:$value>")
emulated=(namespace "arg <--flag=$value>" emulator "arg <$value>")

data offscreen
case_name="--which prints a program's file, by name or by file"
for name in "the program's" "$program"; do
    run "$launcher" --which "$name"
    [[ $status -eq 0 ]] || fail "status $status"
    expect "$program"
done

case_name="--which takes a name as it is, not as a pattern"
for name in "the program*" "$odd/bin/the program?s" the; do
    run "$launcher" --which "$name"
    [[ $status -eq 2 ]] || fail "'$name': status $status, not 2"
    grep -qxF -- "  a \"gui\" one" "$scratch/out" || fail "the programs are not listed"
done

case_name="a program runs in the namespace, under the emulator, its arguments whole"
run "$launcher" "the program's" "$value" ''
[[ $status -eq 0 ]] || fail "status $status"
expect "${emulated[@]}" "the program's" "arg <$value>" "arg <>" "${env_lines[@]}" \
    "env QT_QPA_PLATFORM <offscreen>" "env TMPDIR <unset>"

case_name="--with runs its command inside the namespace, before the emulator"
run "$launcher" --with "$odd/bin/wrapper" "$value" --run -- "$program" x
[[ $status -eq 0 ]] || fail "status $status"
expect namespace "arg <--flag=$value>" wrapper "arg <$value>" emulator "arg <$value>" \
    "the program's" "arg <x>" "${env_lines[@]}" "env QT_QPA_PLATFORM <offscreen>" "env TMPDIR <unset>"

case_name="--native runs the program without the namespace and the emulator"
run "$launcher" --native --with "$odd/bin/wrapper" --run -- "the program's"
[[ $status -eq 0 ]] || fail "status $status"
expect wrapper "the program's" "${env_lines[@]}" "env QT_QPA_PLATFORM <offscreen>" "env TMPDIR <unset>"

case_name="a platform the caller picked stays"
run env QT_QPA_PLATFORM=xcb "$launcher" --native "the program's"
expect "the program's" "${env_lines[@]}" "env QT_QPA_PLATFORM <xcb>" "env TMPDIR <unset>"

data xvfb
case_name="Qt 4: a GUI program without a display gets an X server, and TMPDIR back"
run env TMPDIR="$odd/tmp" "$launcher" --native 'a "gui" one' "$value"
[[ $status -eq 0 ]] || fail "status $status"
expect "xvfb-run TMPDIR </tmp>" 'a "gui" one' "arg <$value>" "${env_lines[@]}" \
    "env QT_QPA_PLATFORM <unset>" "env TMPDIR <$odd/tmp>"
run "$launcher" --native "$gui_program"
expect "xvfb-run TMPDIR </tmp>" 'a "gui" one' "${env_lines[@]}" \
    "env QT_QPA_PLATFORM <unset>" "env TMPDIR <unset>"

case_name="Qt 4: a program that is no GUI one gets no X server"
run "$launcher" --native "the program's"
expect "the program's" "${env_lines[@]}" "env QT_QPA_PLATFORM <unset>" "env TMPDIR <unset>"

case_name="a line that is not the launcher's stops it"
echo "names=x" >>"$launcher.data"
run "$launcher" "the program's"
[[ $status -eq 2 ]] || fail "status $status, not 2"
grep -q "not a line of the launcher's: names=x" "$scratch/out" || fail "it does not say so"

rm -rf "$scratch"
if ((failures > 0)); then
    echo "$failures case(s) failed"
    exit 1
fi
echo "all cases passed"
