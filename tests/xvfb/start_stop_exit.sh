#!/usr/bin/env bash
# A user's first session on a private X server: the main window "Tamsevo"
# opens, Start opens the Wave Generator and the field view fills with the
# coloured bars of the pulse, Stop freezes the view, and EXIT ends the
# program with status 0.
#
# Usage: start_stop_exit.sh path-to-tamsevo
set -euo pipefail

program=${1:?usage: start_stop_exit.sh path-to-tamsevo}
# shellcheck source=common.bash
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
require Xvfb xdotool import "$convert" "$compare"
start_xvfb

# Places in the main window at 15 twips a pixel (Xvfb's 96 dpi): the time
# label is 17 pixels high, the 900 x 100 field view lies under it, Start and
# Stop right of it, EXIT at (188, 272) with its design size 81 x 33.
field_top=17
field_size=900x100
start_button=(940 29)
stop_button=(940 54)
exit_button=(228 288)

# The field view of a screenshot, cut out.
field_view() {
    screenshot "$1"
    crop "$1" "${field_size}+$((main_x))+$((main_y + field_top))" "png:$work/$1-field.png"
}

# The share of the field view's pixels that are bars of a positive field:
# red without green, so the yellow curve does not count.
red_bar_share() {
    "$convert" "$work/$1-field.png" -fx 'r > 0.2 && g < 0.1' -format '%[fx:mean]' info:
}

start_program

main=$(window_named Tamsevo) || fail "the main window did not appear"
eval "$(xdotool getwindowgeometry --shell "$main")"
main_x=$X
main_y=$Y
[ "$WIDTH" -eq 1280 ] || fail "the main window is $WIDTH pixels wide, not the screen's 1280"

field_view idle
idle_share=$(red_bar_share idle)
awk -v s="$idle_share" 'BEGIN { exit !(s == 0) }' || fail "the field view shows bars before Start ($idle_share)"

click_at $((main_x + start_button[0])) $((main_y + start_button[1]))
generator=$(window_named "Wave Generator") || fail "Start did not open the Wave Generator"
# With no window manager it opened over the main window: move it away.
xdotool windowmove --sync "$generator" 0 560
sleep 1

# A loaded machine may take a while to repaint after the move: look again
# before calling the view empty.
for _ in $(seq 10); do
    field_view running
    running_share=$(red_bar_share running)
    awk -v s="$running_share" 'BEGIN { exit !(s > 0.05) }' && break
    sleep 0.5
done
awk -v s="$running_share" 'BEGIN { exit !(s > 0.05) }' ||
    fail "the field view shows too few red bars while running ($running_share)"

click_at $((main_x + stop_button[0])) $((main_y + stop_button[1]))
# Stopped, the view must come to rest: two shots half a second apart agree.
# A busy machine may deliver the click late, so allow a few tries.
for _ in $(seq 6); do
    sleep 0.5
    field_view stopped
    sleep 0.5
    field_view still
    changed=$("$compare" -metric AE "$work/stopped-field.png" "$work/still-field.png" null: 2>&1 || true)
    [ "$changed" = "0" ] && break
done
[ "$changed" = "0" ] || fail "the field view still changes after Stop ($changed pixels)"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended at Stop"

click_at $((main_x + exit_button[0])) $((main_y + exit_button[1]))
ends_with_status_0 EXIT

passed=true
echo "PASS: Start opened the Wave Generator, the field view showed $running_share red bars, Stop froze it, EXIT ended with 0"
