#!/usr/bin/env bash
# The workspace on a projector's screen, 1024x768, under a window manager
# (openbox), as a user would: F11 fills the whole screen with it, and F11
# again gives the window back where it was and at its size.
#
# Usage: workspace_fullscreen.sh path-to-tamsevo
set -euo pipefail

program=${1:?usage: workspace_fullscreen.sh path-to-tamsevo}
# shellcheck source=common.bash
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
require Xvfb xdotool xwininfo xprop openbox
start_xvfb 1024x768x24
start_openbox

title="Tamsevo workspace - untitled"
start_program --lab
workspace=$(window_named "$title") || fail "tamsevo --lab opened no workspace"
sleep 0.5
before=$(place_of "$workspace")

xdotool windowfocus --sync "$workspace"
sleep 0.2
xdotool key F11
full=
for _ in $(seq 50); do
    place=$(place_of "$workspace")
    [ "$place" = "1024x768+0+0" ] && { full=1; break; }
    sleep 0.1
done
[ -n "$full" ] || fail "F11 left the workspace at $place, not the whole 1024x768 screen"

xdotool windowfocus --sync "$workspace"
sleep 0.2
xdotool key F11
back=
for _ in $(seq 50); do
    place=$(place_of "$workspace")
    [ "$place" = "$before" ] && { back=1; break; }
    sleep 0.1
done
[ -n "$back" ] || fail "F11 again left the workspace at $place, not $before as it was"

kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=
passed=true
echo "PASS: F11 filled the 1024x768 screen with the workspace and F11 gave it back at $before"
