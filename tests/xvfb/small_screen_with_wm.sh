#!/usr/bin/env bash
# A user's session on a 1024x768 screen under a window manager (openbox):
# the main window, frame and all, lies on the screen with its lowest button,
# Problem parameters, inside it; that button opens Problem parameters, whose
# Accept can be clicked; Wave Generator opens its window, whose Close can be
# clicked; a double click on the strip opens Materials Design, whose Accept
# can be clicked; EXIT ends the program with status 0. Every window opened
# lies wholly on the screen.
#
# Usage: small_screen_with_wm.sh path-to-tamsevo
set -euo pipefail

program=${1:?usage: small_screen_with_wm.sh path-to-tamsevo}
# shellcheck source=common.bash
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
require Xvfb xdotool xprop xwininfo openbox
start_xvfb 1024x768x24

start_openbox

# Places in the main window's client area, in pixels at Xvfb's 96 dpi: the
# described twips over 15.
parameters_button=(144 404)
wave_button=(88 288)
exit_button=(228 288)
strip_spot=(450 167)
# In Problem parameters and the Wave Generator, from their client corners.
accept_button=(404 396)
close_button=(464 520)

# The client area of window ID as X, Y, WIDTH and HEIGHT, and its frame's
# extents around it, as the manager reports them. xwininfo, since xdotool
# counts a reparented window's offset in its frame twice.
place_of() {
    local info
    info=$(xwininfo -id "$1")
    X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
    HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
    local extents
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
    IFS=, read -r frame_left frame_right frame_top frame_bottom <<<"${extents:-0,0,0,0}"
}

# The window named, frame and all, lies on the screen; leaves its id in win
# and its client area in X, Y, WIDTH and HEIGHT.
on_screen() {
    win=$(window_named "$1") || fail "no window $1"
    # The manager maps, frames and places the window in steps.
    sleep 0.5
    place_of "$win"
    ((X - frame_left >= 0 && Y - frame_top >= 0)) || fail "$1 starts off the screen at $X,$Y"
    ((X + WIDTH + frame_right <= 1024 && Y + HEIGHT + frame_bottom <= 768)) ||
        fail "$1 ends off the screen: ${WIDTH}x$HEIGHT at $X,$Y, frame $frame_left,$frame_right,$frame_top,$frame_bottom"
}

start_program
on_screen Tamsevo
main=$win
mx=$X
my=$Y
((HEIGHT >= parameters_button[1] + 13)) || fail "the main window is $HEIGHT high: Problem parameters is cut off"

click_at $((mx + parameters_button[0])) $((my + parameters_button[1]))
on_screen Form1
click_at $((X + accept_button[0])) $((Y + accept_button[1]))
window_gone Form1 || fail "Accept of Problem parameters could not be clicked"

xdotool windowactivate --sync "$main" 2>/dev/null || true
click_at $((mx + wave_button[0])) $((my + wave_button[1]))
on_screen "Wave Generator"
click_at $((X + close_button[0])) $((Y + close_button[1]))
window_gone "Wave Generator" || fail "Close of the Wave Generator could not be clicked"

xdotool mousemove --sync $((mx + strip_spot[0])) $((my + strip_spot[1])) click --repeat 2 --delay 60 1
on_screen "Materials Design"
# Accept under the strip, which scrolls here: as far below the window's
# bottom as the strip's bar pushes it.
below=$((HEIGHT - 322))
click_at $((X + 248)) $((Y + 113 + below))
window_gone "Materials Design" || fail "Accept of Materials Design could not be clicked"

click_at $((mx + exit_button[0])) $((my + exit_button[1]))
ends_with_status_0 EXIT

passed=true
echo "PASS: on 1024x768 under openbox every window lay on the screen and Problem parameters, Accept, Close, Accept and EXIT could be clicked"
