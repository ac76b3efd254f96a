#!/usr/bin/env bash
# A size limit does not end the program: under `ulimit -f 8` the line is
# larger than the limit, so Ctrl+E's export fails with a box captioned
# "Export line", leaves no file and no temporary, and the program goes on;
# EXIT ends it with status 0.
#
# Usage: export_size_limit.sh path-to-tamsevo
set -euo pipefail

program=${1:?usage: export_size_limit.sh path-to-tamsevo}
# shellcheck source=common.bash
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
require Xvfb xdotool
start_xvfb

exit_button=(228 288)
label_spot=(600 8) # the time label: a click there only gives the window the keys

# The limit is the program's alone, with the signal at its default as a
# login shell leaves it; the test's own files are written outside it.
(
    trap - XFSZ
    ulimit -f 8
    exec "$program"
) >"$work/program.log" 2>&1 &
app_pid=$!
window_named Tamsevo >/dev/null || fail "the main window did not appear"

mkdir "$work/out"
click_at "${label_spot[@]}"
xdotool key ctrl+e
dialog=$(window_named "Export line") || fail "Ctrl+E opened no dialog captioned Export line"
xdotool windowfocus --sync "$dialog"
xdotool type --delay 20 "$work/out/line.csv"
xdotool key Return
window_gone "Export line" || true
box=$(window_named "Export line") || fail "no box told that the export failed"
[ "$box" != "$dialog" ] || fail "the export dialog stayed open"
kill -0 "$app_pid" 2>/dev/null || fail "the size limit ended the program: $(cat "$work/program.log")"
[ -z "$(ls -A "$work/out")" ] || fail "the failed export left $(ls -A "$work/out")"

xdotool windowfocus --sync "$box"
xdotool key Return
window_gone "Export line" || fail "the box did not close"
click_at "${exit_button[@]}"
ends_with_status_0 EXIT

passed=true
echo "PASS: under ulimit -f 8 the export failed with a box, left no file, and EXIT gave status 0"
