#!/usr/bin/env bash
# `tamsevo FILE`: a setup that cannot be read is refused before any window
# opens, with one line naming the file and why; a good one opens with the
# program, its description shown in a box titled with its name.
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
refused() {
    local bad=$1 why=$2 status=0 output
    output=$(env -u DISPLAY QT_QPA_PLATFORM=xcb "$program" "$work/$bad" 2>&1) || status=$?
    [ "$status" -eq 2 ] || fail "tamsevo $bad ended with $status, not 2: $output"
    [ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || fail "tamsevo $bad printed more than one line: $output"
    printf '%s\n' "$output" | grep -qF -- "$work/$bad: $why" || fail "tamsevo $bad does not say $why: $output"
}
refused cut.json "not JSON"
refused far.json "probes[0]"

start_program "$examples/02-half-space.json"
window_named Tamsevo >/dev/null || fail "the main window did not appear"
description=$(window_named "A half-space: the -1/3 reflection") || fail "the example's description was not shown"
xdotool windowfocus --sync "$description"
xdotool key Return
window_gone "A half-space: the -1/3 reflection" || fail "the box of the example's text stayed open"

passed=true
echo "PASS: unreadable setups refused before Qt; an example opened from the command line showed its description"
