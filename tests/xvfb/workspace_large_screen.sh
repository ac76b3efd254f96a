#!/usr/bin/env bash
# The workspace opened for the first time on a 1920x1080 screen takes four
# fifths of it, centred, rather than a small window in a corner.
#
# Usage: workspace_large_screen.sh path-to-tamsevo
set -euo pipefail

program=${1:?usage: workspace_large_screen.sh path-to-tamsevo}
# shellcheck source=common.bash
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
require Xvfb xdotool xwininfo
start_xvfb 1920x1080x24

title="Tamsevo workspace - untitled"
start_program --lab
workspace=$(window_named "$title") || fail "tamsevo --lab opened no workspace"
sleep 0.5
place=$(place_of "$workspace")
[ "$place" = "1536x864+192+108" ] || fail "the workspace opened at $place, not 1536x864 centred at +192+108"

kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=
passed=true
echo "PASS: the workspace opened at $place on the 1920x1080 screen"
