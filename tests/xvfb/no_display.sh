#!/usr/bin/env bash
# Started where there is no display, the program says so in its own words
# before Qt starts: it names the display, xvfb-run and the headless runner,
# and ends with status 1, not with Qt's abort. A platform chosen explicitly
# (offscreen through QT_QPA_PLATFORM or -platform) still starts and runs.
#
# Usage: no_display.sh path-to-tamsevo
set -euo pipefail

program=${1:?usage: no_display.sh path-to-tamsevo}
# shellcheck source=common.bash
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
require timeout

no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)

refused_for_want_of_display() {
    local status=0 output
    output=$("$@" 2>&1) || status=$?
    [ "$status" -eq 1 ] || fail "$* ended with $status, not 1: $output"
    for words in "no display" "xvfb-run" "tamsevo-run"; do
        printf '%s\n' "$output" | grep -qF "$words" || fail "$* does not say \"$words\": $output"
    done
    printf '%s\n' "$output" | grep -q "Reinstalling" && fail "$* reached Qt: $output"
    return 0
}
refused_for_want_of_display "${no_display[@]}" "$program"
refused_for_want_of_display "${no_display[@]}" "$program" --pace 300
refused_for_want_of_display "${no_display[@]}" QT_QPA_PLATFORM=xcb "$program"

# Still running after two seconds: timeout's 124, not an abort.
still_running() {
    local status=0
    timeout 2 "$@" >/dev/null 2>&1 || status=$?
    [ "$status" -eq 124 ] || fail "$* ended with $status instead of running"
}
still_running "${no_display[@]}" QT_QPA_PLATFORM=offscreen "$program"
still_running "${no_display[@]}" "$program" -platform offscreen

echo "PASS: without a display the program says what to do and ends with 1; offscreen chosen explicitly still runs"
