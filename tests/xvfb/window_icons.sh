#!/usr/bin/env bash
# Every window shows the program's icon when the program runs straight from
# the build tree, nothing installed: the main window, and the Wave Generator,
# Materials Design and Problem parameters windows opened as a user opens them.
#
# Usage: window_icons.sh path-to-tamsevo
set -euo pipefail

program=${1:?usage: window_icons.sh path-to-tamsevo}
# shellcheck source=common.bash
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
require Xvfb xdotool xprop
start_xvfb

# Places in the main window at 15 twips a pixel (Xvfb's 96 dpi): the middle
# of the Wave Generator button, of the Problem parameters button and of the
# dielectric strip.
wave_button=(88 288)
parameters_button=(144 404)
strip=(450 167)

# The icon a window hands the window manager is one list of numbers: the
# width and height of each size, then its pixels as ARGB. It must hold a size
# of at least 16 x 16 whose pixels show the icon: its opaque black ground and
# the colours of the bars on it.
expect_icon() {
    local title=$1 id numbers
    id=$(window_named "$title") || fail "no window \"$title\""
    numbers=$(xprop -id "$id" -notype 32c _NET_WM_ICON)
    echo "$numbers" | awk '
        { sub(/^[^=]*= /, ""); n = split($0, v, ", ") }
        END {
            w = v[1]; h = v[2]
            if (w < 16 || h < 16 || n < 2 + w * h) exit 1
            for (i = 3; i <= 2 + w * h; i++) seen[v[i]] = 1
            kinds = 0
            for (p in seen) kinds++
            exit !(("4278190080" in seen) && kinds > 3)
        }' || fail "the window \"$title\" shows no icon: $(echo "$numbers" | cut -c1-80)"
}

start_program

main=$(window_named Tamsevo) || fail "the main window did not appear"
eval "$(xdotool getwindowgeometry --shell "$main")"
main_x=$X
main_y=$Y
expect_icon Tamsevo

click_at $((main_x + wave_button[0])) $((main_y + wave_button[1]))
generator=$(window_named "Wave Generator") || fail "the Wave Generator button opened nothing"
# With no window manager it opened over the main window: move it away.
xdotool windowmove --sync "$generator" 0 560
expect_icon "Wave Generator"

xdotool mousemove --sync $((main_x + strip[0])) $((main_y + strip[1])) click --repeat 2 --delay 80 1
design=$(window_named "Materials Design") || fail "a double click on the dielectric strip opened nothing"
xdotool windowmove --sync "$design" 0 600
expect_icon "Materials Design"

click_at $((main_x + parameters_button[0])) $((main_y + parameters_button[1]))
window_named Form1 >/dev/null || fail "the Problem parameters button opened nothing"
expect_icon Form1

passed=true
echo "PASS: the main window and the three it opens all show the program's icon"
