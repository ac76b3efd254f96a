#!/usr/bin/env bash
# The lab from the keyboard, as a user would: a bad command line is refused
# before any window opens; `tamsevo --pace 100` runs at no more than its pace;
# after a Stop, Ctrl+E exports the line through a dialog captioned "Export
# line"; "." takes exactly one step; Ctrl+E again shows the next step. EXIT
# ends the program with status 0.
#
# Usage: lab_keys.sh path-to-tamsevo
set -euo pipefail

program=${1:?usage: lab_keys.sh path-to-tamsevo}
# shellcheck source=common.bash
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
require Xvfb xdotool
start_xvfb

# Without a display: Qt would abort here, so an exit status of 2 and our one
# line show that the command line is read before Qt starts.
refused() {
    local status=0 output
    output=$(env -u DISPLAY QT_QPA_PLATFORM=xcb "$program" "$@" 2>&1) || status=$?
    [ "$status" -eq 2 ] || fail "tamsevo $* ended with $status, not 2: $output"
    [ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || fail "tamsevo $* printed more than one line: $output"
    printf '%s\n' "$output" | grep -qF -- "$1" || fail "tamsevo $* does not name $1: $output"
}
refused --speed 100
refused --pace 5
refused --pace
refused stray
env -u DISPLAY "$program" --help | grep -q -- "--pace N" || fail "--help names no --pace"
[ "$(env -u DISPLAY "$program" --version)" = "tamsevo 1.0" ] || fail "--version"

pace=100
start_button=(940 29)
stop_button=(940 54)
exit_button=(228 288)
label_spot=(600 8) # the time label: a click there only gives the window the keys

start_program --pace "$pace"
window_named Tamsevo >/dev/null || fail "the main window did not appear"

started=$(date +%s.%N)
click_at "${start_button[@]}"
generator=$(window_named "Wave Generator") || fail "Start did not open the Wave Generator"
xdotool windowmove --sync "$generator" 0 560
sleep 2
click_at "${stop_button[@]}"
stopped=$(date +%s.%N)
sleep 0.5

# Exports the line with Ctrl+E into the file named, and prints its step.
export_line() {
    click_at "${label_spot[@]}"
    save_line "$1"
    whole_line "$1"
    step_of "$1"
}

first=$(export_line first.csv)
[ -n "$first" ] || fail "first.csv names no step"
[ "$first" -gt 0 ] || fail "no step was taken at the pace"
# A ceiling only, which a slow machine cannot break: at most the pace's
# steps for the time between the clicks, and a frame more.
awk -v n="$first" -v p="$pace" -v a="$started" -v b="$stopped" 'BEGIN { exit !(n <= p * (b - a) + 10) }' ||
    fail "$first steps in $(awk -v a="$started" -v b="$stopped" 'BEGIN { print b - a }') s is faster than $pace a second"
# At a pace every step is drawn and yields, so a Stop lands right after
# whichever step it came in, not only after every 10th.

click_at "${label_spot[@]}"
xdotool key period
sleep 0.3
second=$(export_line second.csv)
[ "$second" -eq $((first + 1)) ] || fail "\".\" went from step $first to $second, not one step"
cmp -s "$work/first.csv" "$work/second.csv" && fail "the step changed nothing in the line"

click_at "${exit_button[@]}"
ends_with_status_0 EXIT

passed=true
echo "PASS: bad command lines refused before Qt; --pace $pace took $first steps; Ctrl+E, \".\" and Ctrl+E gave steps $first and $second"
