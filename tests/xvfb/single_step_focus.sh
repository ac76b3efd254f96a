#!/usr/bin/env bash
# "." by a user on a real X server, in a fresh program and again after
# Problem parameters' Accept: each press takes one step, no Wave Generator
# opens, and the keyboard focus stays on the main window, so the next press
# is one more step and not a character typed into a box. Ctrl+E exports the
# line to read the step it reached. EXIT ends the program with status 0.
#
# Usage: single_step_focus.sh path-to-tamsevo
set -euo pipefail

program=${1:?usage: single_step_focus.sh path-to-tamsevo}
# shellcheck source=common.bash
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
require Xvfb xdotool
start_xvfb

exit_button=(228 288)
parameters_button=(144 404)
label_spot=(600 8) # the time label: a click there only gives the window the keys
accept_button=(404 396) # in Problem parameters, from its corner

# Exports the line with Ctrl+E into the file named, and prints its step.
export_line() {
    click_at "${label_spot[@]}"
    save_line "$1"
    step_of "$1"
}

# Three presses of "." with the main window given the keys; no window may
# open and the focus must stay where the click put it.
press_period_thrice() {
    click_at "${label_spot[@]}"
    sleep 0.3
    local before
    before=$(xdotool getwindowfocus)
    for _ in 1 2 3; do
        xdotool key period
        sleep 0.3
    done
    sleep 0.5
    xdotool search --onlyvisible --name '^Wave Generator$' >/dev/null 2>&1 &&
        fail "\".\" $1 opened the Wave Generator"
    [ "$(xdotool getwindowfocus)" = "$before" ] || fail "\".\" $1 moved the keyboard focus"
}

start_program
window_named Tamsevo >/dev/null || fail "the main window did not appear"

press_period_thrice "in a fresh program"
fresh=$(export_line fresh.csv)
[ "$fresh" = 3 ] || fail "three presses in a fresh program reached step $fresh, not 3"

click_at "${parameters_button[@]}"
form=$(window_named Form1) || fail "Problem parameters did not open"
xdotool windowmove --sync "$form" 600 440
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$form")"
click_at $((X + accept_button[0])) $((Y + accept_button[1]))
window_gone Form1 || fail "Accept did not hide Problem parameters"

press_period_thrice "after an Accept"
accepted=$(export_line accepted.csv)
[ "$accepted" = 3 ] || fail "three presses after the Accept reached step $accepted, not 3"
# The same table both times, on a line cleared both times.
cmp -s <(tail -n +2 "$work/fresh.csv") <(tail -n +2 "$work/accepted.csv") ||
    fail "three steps after the Accept differ from three steps of the fresh program"

click_at "${exit_button[@]}"
ends_with_status_0 EXIT

passed=true
echo "PASS: \".\" took steps 1 to 3 in a fresh program and after an Accept, opening no window and keeping the focus"
