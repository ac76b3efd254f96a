#!/usr/bin/env bash
# The README's lesson on a projector's screen, 1024x768, under a window
# manager (openbox), as a teacher would give it: tamsevo --lab with the
# Bragg mirror example opens the workspace, frame and all, on the screen,
# with the example's description over it; Return closes the description;
# Space runs the burst at the example's pace, which a class can watch, and
# Space stops it; the right button on the field view offers Probe here,
# whose probe the saved setup keeps.
#
# Usage: workspace_lesson.sh path-to-tamsevo
set -euo pipefail

program=${1:?usage: workspace_lesson.sh path-to-tamsevo}
# shellcheck source=common.bash
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
example=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../examples" && pwd)/05-bragg-mirror.json
[ -r "$example" ] || fail "no example at $example"
require Xvfb xdotool xwininfo xprop openbox import
start_xvfb 1024x768x24
start_openbox

# The window's frame, as LEFT TOP RIGHT BOTTOM on the screen: its client
# area (xwininfo, since xdotool counts a reparented window's offset twice)
# widened by the extents the manager gives it.
frame_of() {
    local extents
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    xwininfo -id "$1" | awk -v e="$extents" '
        /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF}
        END {split(e, f, " "); print x - f[1], y - f[3], x + w + f[2], y + h + f[4]}'
}
on_screen() {
    local left top right bottom
    read -r left top right bottom < <(frame_of "$1")
    [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le 1024 ] && [ "$bottom" -le 768 ] ||
        fail "$2 spans $left,$top to $right,$bottom, beyond the 1024x768 screen"
}

name="A Bragg mirror and its stop band"
start_program --lab "$example"
workspace=$(window_named "Tamsevo workspace - $name") || fail "tamsevo --lab with the example opened no workspace"
description=$(window_named "$name") || fail "the example's description did not open"
sleep 0.5
on_screen "$workspace" "the workspace"
on_screen "$description" "the description"
xdotool windowfocus --sync "$description"
xdotool key Return
window_gone "$name" || fail "Return left the description open"

# Space runs the burst; two seconds at the example's 1000 steps a second.
xdotool windowfocus --sync "$workspace"
sleep 0.3
screenshot still
xdotool key space
sleep 2
xdotool key space
sleep 0.5
screenshot stopped
save_line stopped.csv
whole_line stopped.csv
step=$(step_of stopped.csv)
[ "$step" -ge 1000 ] && [ "$step" -le 4000 ] || fail "two seconds ran $step steps, not about 2000 at the example's pace"

# The burst is in the field view: its curve and its colours, dim as they
# are at gain 1, light more than twice the pixels that the still line's flat
# curve does.
read -r left top _ _ < <(xwininfo -id "$workspace" | awk '/Absolute upper-left X/ {x = $NF}
    /Absolute upper-left Y/ {y = $NF} END {print x, y}')
# The field view alone, under the menus and the two toolbars.
field="900x130+$((left + 50))+$((top + 85))"
lit() { crop "$1" "$field" -colorspace gray -threshold 4% -format '%[fx:mean]' info:; }
before=$(lit still)
after=$(lit stopped)
awk -v a="$after" -v b="$before" 'BEGIN { exit !(a > 2 * b + 0.002) }' ||
    fail "the field view shows no burst: $before of it lit before the run, $after after"

# The right button on the field view: its menu's first entry is Probe here.
xdotool mousemove --sync $((left + 500)) $((top + 200)) click 3
sleep 0.5
xdotool key Down Return
sleep 0.5
xdotool windowfocus --sync "$workspace"
xdotool key ctrl+shift+s
dialog=$(window_named "Save setup as") || fail "Ctrl+Shift+S opened no dialog captioned Save setup as"
xdotool windowfocus --sync "$dialog"
xdotool type --delay 20 "$work/lesson.json"
xdotool key Return
window_gone "Save setup as" || fail "the save dialog stayed open"
for _ in $(seq 50); do [ -s "$work/lesson.json" ] && break; sleep 0.1; done
[ -s "$work/lesson.json" ] || fail "no setup was saved"
probes=$(tr -d ' \n' <"$work/lesson.json" | sed -n 's/.*"probes":\[\([0-9]*\)\].*/\1/p')
[ -n "$probes" ] && [ "$probes" -ge 1300 ] && [ "$probes" -le 1700 ] ||
    fail "Probe here at the view's middle probed '${probes}', not a cell near 1500"

kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=
passed=true
echo "PASS: the lesson fits 1024x768, runs $step steps in two seconds, and Probe here probed cell $probes"
