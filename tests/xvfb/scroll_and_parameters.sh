#!/usr/bin/env bash
# A user's session on a private X server with the scroll bar and Problem
# parameters. A layer is drawn at cells 300 to 500 and the run left stopped;
# dragging the scroll bar's thumb then moves both views to other cells at
# once, without a step, and clicks in the bar's trough bring both back to
# cells 1 to 901 exactly as they were. Problem parameters opens with its
# three boxes ticked, since both ends absorb; unticking the right one and
# pressing Accept clears the profile, which the strip shows at once, and the
# window opens again with every box ticked. EXIT ends the program with 0.
#
# Usage: scroll_and_parameters.sh path-to-tamsevo
set -euo pipefail

program=${1:?usage: scroll_and_parameters.sh path-to-tamsevo}
# shellcheck source=common.bash
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
require Xvfb xdotool import "$convert" "$compare"
start_xvfb

# Places in the main window at 15 twips a pixel (Xvfb's 96 dpi): the time
# label 900 x 17 at the top, the field view under it, the dielectric strip
# under that, 900 x 100 each, the scroll bar 900 x 17 under the strip; Start
# right of the field view, Problem parameters at (80, 392), EXIT at (188, 272).
time_label=900x17+0+0
field_view=900x100+0+17
strip=900x100+0+117
strip_row_dc1=$((117 + 93)) # y = 1 on the 15..0 scale
strip_row_dc4=$((117 + 73)) # y = 4
scroll_row=225
start_button=(940 29)
parameters_button=(144 404)
exit_button=(228 288)
# In Problem parameters: the insides of the three boxes' indicators, from
# the window's corner (the frame at 1200 twips, the boxes at 240, 480 and 840
# twips in it), and the Accept button's middle.
box_left=(10 99)
box_right=(10 115)
box_all=(10 139)
accept_button=(404 396)

# A layer of 4 over the cells 300 to 500, through Materials Design, which the
# double click on the strip opens; its Accept leaves the run stopped.
lay_slab() {
    xdotool mousemove --sync 450 167 click --repeat 2 --delay 60 1
    local design
    design=$(window_named "Materials Design") || fail "the double click opened no Materials Design"
    eval "$(xdotool getwindowgeometry --shell "$design")"
    local below=$((HEIGHT - 322))
    xdotool mousemove --sync $((X + 300)) $((Y + 50)) mousedown 1 \
        mousemove --sync $((X + 400)) $((Y + 52)) mousemove --sync $((X + 500)) $((Y + 54)) mouseup 1
    click_at $((X + 60)) $((Y + 137 + below))
    xdotool key ctrl+a type --delay 40 4
    click_at $((X + 248)) $((Y + 113 + below))
    window_gone "Materials Design" || fail "Accept did not hide Materials Design"
}

# Opens Problem parameters out of the main window's way and sets fx, fy to
# its corner.
open_parameters() {
    click_at "${parameters_button[@]}"
    local form
    form=$(window_named Form1) || fail "Problem parameters did not open"
    eval "$(xdotool getwindowgeometry --shell "$form")"
    # A move to where it stands already would wait for nothing.
    [ "$X,$Y" = "600,440" ] || xdotool windowmove --sync "$form" 600 440
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$form")"
    fx=$X
    fy=$Y
}

box_ticked() { local -n at=$2; ticked "$1" $((fx + at[0])) $((fy + at[1])); }

start_program
main_window_at_origin
start_with_generator_aside "${start_button[@]}"
lay_slab
sleep 0.5
screenshot before
[ "$(pixel before 399 $strip_row_dc4)" = FFFF00 ] || fail "no layer drawn at cell 400"
[ "$(pixel before 200 $strip_row_dc1)" = FFFF00 ] || fail "no flat profile at cell 200"
lit=$(crop before "$field_view" -fx '(r > 0.2 || b > 0.2) && g < 0.1' -format '%[fx:mean]' info:)
awk -v s="$lit" 'BEGIN { exit !(s > 0.05) }' || fail "too few bars in the field view to see it change ($lit)"

# The thumb, from near the bar's left end to two thirds along it.
xdotool mousemove --sync 60 $scroll_row mousedown 1 mousemove --sync 300 $scroll_row \
    mousemove --sync 600 $scroll_row mouseup 1
sleep 0.5
screenshot dragged
[ "$(pixel dragged 399 $strip_row_dc4)" = 000000 ] || fail "the strip still shows the layer after the drag"
[ "$(pixel dragged 399 $strip_row_dc1)" = FFFF00 ] || fail "the strip shows no flat profile after the drag"
moved=$(differing before dragged "$field_view")
[ "$moved" -gt 2000 ] || fail "the field view hardly changed with the drag ($moved pixels)"
[ "$(differing before dragged "$time_label")" = 0 ] || fail "the time label moved: a step was taken"

# A click in the trough left of the thumb pages back by one view; at the
# bar's start both views show what they showed before, pixel for pixel.
# The pointer stays there: a move to where it is would wait for nothing.
xdotool mousemove --sync 20 $scroll_row
for _ in $(seq 6); do
    xdotool click 1
    sleep 0.3
    screenshot back
    [ "$(pixel back 399 $strip_row_dc4)" = FFFF00 ] && break
done
[ "$(differing before back "$strip")" = 0 ] || fail "the strip differs from before at the bar's start"
[ "$(differing before back "$field_view")" = 0 ] || fail "the field view differs from before at the bar's start"
[ "$(differing before back "$time_label")" = 0 ] || fail "the time label moved: a step was taken"

# Both ends absorb from the start: the boxes say so.
open_parameters
screenshot parameters
for box in box_left box_right box_all; do
    box_ticked parameters $box || fail "$box unticked at the first opening"
done
click_at $((fx + box_right[0])) $((fy + box_right[1] + 2))
sleep 0.3
screenshot unticked
box_ticked unticked box_right && fail "the right box still ticked after its click"
box_ticked unticked box_left || fail "the left box went with the right one"
click_at $((fx + accept_button[0])) $((fy + accept_button[1]))
window_gone Form1 || fail "Accept did not hide Problem parameters"
sleep 0.5
screenshot cleared
[ "$(pixel cleared 399 $strip_row_dc4)" = 000000 ] || fail "the strip still shows the cleared layer"
[ "$(pixel cleared 399 $strip_row_dc1)" = FFFF00 ] || fail "the strip does not show the cleared profile"

# Accept switched both ends on again: so do the boxes.
open_parameters
screenshot reopened
for box in box_left box_right box_all; do
    box_ticked reopened $box || fail "$box unticked after Accept"
done

click_at "${exit_button[@]}"
# Exited once it is gone or a zombie waiting for this script to reap it.
exited() { case "$(ps -o stat= -p "$app_pid" 2>/dev/null || true)" in "" | Z*) return 0 ;; esac; return 1; }
for _ in $(seq 100); do exited && break; sleep 0.1; done
exited || fail "EXIT did not end the program"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" = 0 ] || fail "exit status $status"
passed=true
echo "PASS: the drag moved both views ($moved field pixels), the trough brought them back, the boxes showed the ends before and after Accept"
