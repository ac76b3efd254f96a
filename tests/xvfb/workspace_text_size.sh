#!/usr/bin/env bash
# The workspace's text size for a projector, on a 1024x768 screen: chosen
# last time (View > Text size > Larger, kept in the settings), the workspace
# opens with it, its menus and toolbars taller by about the type's factor,
# and still whole on the screen.
#
# Usage: workspace_text_size.sh path-to-tamsevo
set -euo pipefail

program=${1:?usage: workspace_text_size.sh path-to-tamsevo}
# shellcheck source=common.bash
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
require Xvfb xdotool import
start_xvfb 1024x768x24

title="Tamsevo workspace - untitled"
settings="$XDG_CONFIG_HOME/tamsevo/tamsevo.conf"

# The first row of the field view, black, down the middle of the window
# from its top ($2): how tall its menus and toolbars are.
view_top() {
    "$convert" "$work/$1.png" -crop "1x400+500+$2" +repage txt:- |
        awk -F'[,:]' '/#000000/ && !found {print $2; found = 1}'
}

start_program --lab
workspace=$(window_named "$title") || fail "tamsevo --lab opened no workspace"
sleep 0.5
screenshot normal
eval "$(xdotool getwindowgeometry --shell "$workspace")"
normal=$(view_top normal "$Y")
xdotool windowfocus --sync "$workspace"
xdotool key ctrl+q
ends_with_status_0 "Ctrl+Q"
[ -n "$normal" ] || fail "no field view in the normal workspace"

[ -f "$settings" ] || fail "the workspace kept no settings"
grep -q '^textSize=' "$settings" && fail "a text size was kept that nobody chose"
sed -i '/^\[workspace\]$/a textSize=larger' "$settings"
start_program --lab
workspace=$(window_named "$title") || fail "the workspace with the larger type did not open"
sleep 0.5
screenshot larger
eval "$(xdotool getwindowgeometry --shell "$workspace")"
[ $((X + WIDTH)) -le 1024 ] && [ $((Y + HEIGHT)) -le 768 ] ||
    fail "the workspace (${WIDTH}x${HEIGHT} at $X,$Y) does not fit the 1024x768 screen"
larger=$(view_top larger "$Y")
[ -n "$larger" ] || fail "no field view in the workspace with the larger type"
# Twice the type: the menu bar and the two toolbars at least 1.5 times as tall.
[ $((2 * larger)) -ge $((3 * normal)) ] ||
    fail "the view begins at row $larger with the larger type, $normal with the normal one"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=

passed=true
echo "PASS: the larger type kept from last time: the view begins at row $larger, not $normal"
