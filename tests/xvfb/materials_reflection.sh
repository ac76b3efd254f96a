#!/usr/bin/env bash
# A user's session on a private X server: Start a run, double-click the
# dielectric strip while it runs, drag cells 300 to 500 in Materials Design,
# type 4, Accept and Start again. The screen must then show the step of the
# profile over those cells in the main window's strip, and the pulses that
# the layer reflects as blue bars left of it, where before there were none.
# EXIT must end the program with status 0.
#
# Usage: materials_reflection.sh path-to-tamsevo
set -euo pipefail

program=${1:?usage: materials_reflection.sh path-to-tamsevo}
# shellcheck source=common.bash
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
require Xvfb xdotool import "$convert"
start_xvfb

# The places below follow from the twips of the windows at 15 twips a pixel,
# which Xvfb's 96 dpi gives: the time label is 17 pixels high, the field view
# lies under it and the dielectric strip under that, 900 x 100 each, showing
# cells 1 to 901 one pixel apart; Start is right of the field view and EXIT
# at (188, 272).
field_row=20                  # a row near the field view's top: bars, not the hy curve
strip_top=117
strip_row_dc1=$((strip_top + 93)) # y = 1 on the 15..0 scale
strip_row_dc4=$((strip_top + 73)) # y = 4
start_button=(940 29)
exit_button=(228 288)

# Columns of one row, from x for width pixels, that are strongly blue and
# carry no red: the colour of a negative field.
blue_columns() {
    crop "$1" "${4}x1+${2}+${3}" -depth 8 txt:- |
        sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \3/p' |
        awk '$1 == 0 && $2 >= 40 { n++ } END { print n + 0 }'
}

start_program
main_window_at_origin
start_with_generator_aside "${start_button[@]}"
# Without a layer the field is the source's train of positive pulses: no
# shot of it may show a negative field.
for i in 1 2 3; do
    sleep 0.2
    screenshot before
    [ "$(blue_columns before 0 $field_row 296)" = 0 ] || fail "negative field before any layer"
done
[ "$(pixel before 200 $strip_row_dc1)" = FFFF00 ] || fail "no flat profile before the design"
[ "$(pixel before 399 $strip_row_dc4)" = 000000 ] || fail "a step before the design"

# The double click stops the run and opens Materials Design.
xdotool mousemove --sync 450 167 click --repeat 2 --delay 60 1
design=$(window_named "Materials Design") || fail "the double click opened no Materials Design"
eval "$(xdotool getwindowgeometry --shell "$design")"
mx=$X
my=$Y
# Its strip is one pixel a cell from its top left corner. Wider than the
# screen, the window ends at the screen's edge and the strip's scroll bar
# pushes the controls under it down by its height: what the window has
# over its described 322 pixels.
[ $((mx + WIDTH)) -le 1280 ] || fail "Materials Design runs past the screen's edge"
below=$((HEIGHT - 322))
xdotool mousemove --sync $((mx + 300)) $((my + 50)) mousedown 1 \
    mousemove --sync $((mx + 400)) $((my + 52)) mousemove --sync $((mx + 500)) $((my + 54)) mouseup 1
# inputDC at (0, 1920) twips, Accept at (2640, 1510) once loaded.
click_at $((mx + 60)) $((my + 137 + below))
xdotool key ctrl+a type --delay 40 4
click_at $((mx + 248)) $((my + 113 + below))
window_gone "Materials Design" || fail "Accept did not hide Materials Design"

click_at "${start_button[@]}"
sleep 1
[ -z "$(xdotool search --onlyvisible --name '^Materials Design$' 2>/dev/null || true)" ] ||
    fail "Materials Design shown again"
# The reflected train meets the source's train and the echo that the source
# cell sends back: at some moments of each source period the sum left of the
# layer is nowhere negative. Over ten shots some must show the blue bars.
reflected=0
for i in $(seq 10); do
    sleep 0.2
    screenshot after
    reflected=$(blue_columns after 0 $field_row 296)
    [ "$reflected" -ge 20 ] && break
done
[ "$reflected" -ge 20 ] || fail "no reflected pulses left of the layer in ten shots"
[ "$(pixel after 200 $strip_row_dc1)" = FFFF00 ] || fail "profile left of the layer not at 1"
[ "$(pixel after 399 $strip_row_dc4)" = FFFF00 ] || fail "no step at 4 over the layer"
[ "$(pixel after 399 $strip_row_dc1)" = 000000 ] || fail "the layer's cells still drawn at 1"
[ "$(pixel after 600 $strip_row_dc1)" = FFFF00 ] || fail "profile right of the layer not at 1"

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
echo "PASS: step over cells 300-500, $reflected reflected blue columns, exit status 0"
