#!/usr/bin/env bash
# The main window and the lab workspace as a screen reader reads them
# through AT-SPI, on a bus of their own: every control shown has a name, and
# no two that take the focus share one.
# The workspace is read with each of its docked panels in front in turn, and
# Instruments as Ctrl+I opens it beside the main window.
#
# Usage: accessible_names.sh path-to-tamsevo
set -euo pipefail

program=${1:?usage: accessible_names.sh path-to-tamsevo}
# shellcheck source=common.bash
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
require Xvfb xdotool dbus-run-session /usr/bin/python3
[ -x /usr/libexec/at-spi-bus-launcher ] || fail "missing at-spi-bus-launcher (at-spi2-core)"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "missing pyatspi (python3-pyatspi)"
start_xvfb 1280x1024x24

reader=$(dirname "${BASH_SOURCE[0]}")/atspi_names.py

read_windows() {
    local log=$1
    shift
    dbus-run-session -- /usr/bin/python3 "$reader" "$program" "$@" >"$work/$log" 2>&1 ||
        { cat "$work/$log" >&2; fail "AT-SPI found what is above (see $log)"; }
}

read_windows classic.log "Tamsevo" --keys ctrl+i Instruments --classic
read_windows workspace.log "Tamsevo workspace - untitled" --lab
grep -q "slider: 'Pace'" "$work/workspace.log" || fail "the workspace's pace slider was not read"
grep -q "scroll bar: 'First cell shown'" "$work/classic.log" || fail "the main window's scroll bar was not read"

grep -q "spin button: 'Reflect probe cell'" "$work/workspace.log" || fail "the spectrum panel was not read"
grep -q "Instruments: " "$work/classic.log" || fail "Instruments was not read"
grep -h "shown controls" "$work/classic.log" "$work/workspace.log"
passed=true
