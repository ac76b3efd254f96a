#!/usr/bin/env bash
# `tamsevo FILE`: a setup that cannot be read (one nested 100,000 deep too)
# is refused before any window opens, with one line naming the file and why;
# a good one opens with the program, its description shown in a box titled
# with its name, also when its file name is no UTF-8.
#
# Usage: setup_file.sh path-to-tamsevo
set -euo pipefail

program=${1:?usage: setup_file.sh path-to-tamsevo}
# shellcheck source=common.bash
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
require Xvfb xdotool
start_xvfb
examples=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../examples" && pwd)

printf '{"tamsevo-setup": 1, "profile": [\n' >"$work/cut.json"
printf '{"tamsevo-setup": 1, "probes": [4000]}' >"$work/far.json"
{ printf '{"tamsevo-setup": '; head -c 100000 /dev/zero | tr '\0' '['; head -c 100000 /dev/zero | tr '\0' ']'; printf '}'; } \
    >"$work/deep.json"
refused() {
    local bad=$1 why=$2 status=0 output
    output=$(env -u DISPLAY QT_QPA_PLATFORM=xcb "$program" "$work/$bad" 2>&1) || status=$?
    [ "$status" -eq 2 ] || fail "tamsevo $bad ended with $status, not 2: $output"
    [ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || fail "tamsevo $bad printed more than one line: $output"
    printf '%s\n' "$output" | grep -qF -- "$work/$bad: $why" || fail "tamsevo $bad does not say $why: $output"
}
refused cut.json "not JSON"
refused far.json "probes[0]"
refused deep.json "holds values nested more than 64 deep"

start_program "$examples/02-half-space.json"
window_named Tamsevo >/dev/null || fail "the main window did not appear"
description=$(window_named "A half-space: the -1/3 reflection") || fail "the example's description was not shown"
xdotool windowfocus --sync "$description"
xdotool key Return
window_gone "A half-space: the -1/3 reflection" || fail "the box of the example's text stayed open"

# A name in bytes that are no UTF-8 opens as well: it reaches the window as
# the bytes it is.
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
bytes=$(printf '%s/caf\351.json' "$work")
cp "$examples/02-half-space.json" "$bytes"
start_program "$bytes"
window_named "A half-space: the -1/3 reflection" >/dev/null || fail "a setup named in bytes that are no UTF-8 did not open"

passed=true
echo "PASS: unreadable setups refused before Qt; an example opened from the command line showed its description; a name that is no UTF-8 opened"
