#!/usr/bin/env bash
# The lab workspace on a 1024x768 screen, as a user would: `tamsevo --lab`
# opens it alone and whole on the screen; Space starts the run, at the
# normal pace since it is the first run, drawn as it goes, and Space stops
# it; Ctrl+E exports the line through a dialog
# captioned "Export line"; "." takes exactly one step; Ctrl+Q ends the
# program with status 0. Next time, with nothing asked, the workspace opens
# again, and --classic opens the main window instead.
#
# Usage: workspace_keys.sh path-to-tamsevo
set -euo pipefail

program=${1:?usage: workspace_keys.sh path-to-tamsevo}
# shellcheck source=common.bash
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
require Xvfb xdotool import
start_xvfb 1024x768x24

title="Tamsevo workspace - untitled"

# Gives the workspace the keys: with no window manager the focus goes where
# it is put.
focus_workspace() { xdotool windowfocus --sync "$workspace"; sleep 0.2; }

# Exports the line with Ctrl+E into the file named, and prints its step.
export_line() {
    focus_workspace
    save_line "$1"
    whole_line "$1"
    step_of "$1"
}

start_program --lab
workspace=$(window_named "$title") || fail "tamsevo --lab opened no workspace"
xdotool search --onlyvisible --name '^Tamsevo$' >/dev/null 2>&1 && fail "the main window opened beside it"
eval "$(xdotool getwindowgeometry --shell "$workspace")"
[ $((X + WIDTH)) -le 1024 ] && [ $((Y + HEIGHT)) -le 768 ] ||
    fail "the workspace (${WIDTH}x${HEIGHT} at $X,$Y) does not fit the 1024x768 screen"

focus_workspace
xdotool key space
# The first Start builds the source in the Wave Generator; it goes aside.
generator=$(window_named "Wave Generator") || fail "Space did not start the run"
xdotool windowmove --sync "$generator" 0 700
sleep 1.5
# Drawn while it runs: the pulses leaving the source at the view's left end.
screenshot running
colours=$("$convert" "$work/running.png" -crop 200x120+0+90 +repage -format %k info:)
[ "$colours" -gt 1 ] || fail "the workspace drew nothing of its first run while it ran"
focus_workspace
xdotool key space
sleep 0.5
screenshot stopped

first=$(export_line first.csv)
[ -n "$first" ] || fail "first.csv names no step"
[ "$first" -gt 0 ] || fail "Space took no step"
# About two seconds at 200 steps a second; flat out it would be tens of
# thousands.
[ "$first" -le 2000 ] || fail "the first Space ran $first steps in about two seconds: not the normal pace"
sleep 0.5
again=$(export_line again.csv)
[ "$again" -eq "$first" ] || fail "the run went on after Space stopped it: $first, then $again"

focus_workspace
xdotool key period
sleep 0.3
second=$(export_line second.csv)
[ "$second" -eq $((first + 1)) ] || fail "\".\" went from step $first to $second, not one step"
cmp -s "$work/first.csv" "$work/second.csv" && fail "the step changed nothing in the line"

focus_workspace
xdotool key ctrl+q
ends_with_status_0 "Ctrl+Q"

# Chosen once, the workspace opens at the next start; --classic overrules it.
start_program
window_named "$title" >/dev/null || fail "the workspace chosen last time did not open"
xdotool search --onlyvisible --name '^Tamsevo$' >/dev/null 2>&1 && fail "the main window opened beside it"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
start_program --classic
window_named Tamsevo >/dev/null || fail "--classic opened no main window"
xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 && fail "--classic opened the workspace too"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=

passed=true
echo "PASS: tamsevo --lab fits 1024x768; Space ran at the normal pace to step $first and stopped; \".\" went to $second; Ctrl+E exported both; Ctrl+Q ended with 0"
