#!/usr/bin/env bash
# The program under LANG=de_DE.UTF-8, as a German user starts it: the
# workspace's title and menus read German (Alt+D opens the menu "Datei",
# whose first entry opens the dialog "Aufbau öffnen"; Alt+F the menu
# "Fenster", whose first entry shows the main window), while the main
# window keeps its own title "Tamsevo". Under LANG=C (whatever LANGUAGE
# says) and LANG=en_US.UTF-8 the same workspace is English. The program finds its translation beside itself, as installed
# under its prefix.
#
# Usage: german_menus.sh path-to-tamsevo
set -euo pipefail

program=${1:?usage: german_menus.sh path-to-tamsevo}
# shellcheck source=common.bash
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
require Xvfb xdotool
start_xvfb 1280x1024x24

# Only LANG chooses the language: nothing of the caller's own overrides it.
unset LC_ALL LC_MESSAGES LANGUAGE

focus() { xdotool windowfocus --sync "$1"; sleep 0.3; }

LANG=de_DE.UTF-8 start_program --lab
workspace=$(window_named "Tamsevo-Arbeitsbereich - unbenannt") ||
    fail "under LANG=de_DE.UTF-8 no workspace titled in German: $(xdotool search --onlyvisible --name . getwindowname %@ 2>&1 | paste -sd,)"

focus "$workspace"
xdotool key alt+d
sleep 0.5
xdotool key Return
dialog=$(window_named "Aufbau öffnen") || fail "Alt+D and Return opened no dialog \"Aufbau öffnen\": the menu Datei is not there"
focus "$dialog"
xdotool key Escape
window_gone "Aufbau öffnen" || fail "Escape left the dialog open"

focus "$workspace"
xdotool key alt+f
sleep 0.5
xdotool key Return
window_named Tamsevo >/dev/null || fail "Alt+F and Return did not show the main window titled Tamsevo: the menu Fenster is not there"

focus "$workspace"
xdotool key ctrl+q
ends_with_status_0 "Ctrl+Q (Beenden)"

# The choice of the workspace at start is kept. English under C, even with
# German first in LANGUAGE (which the C locale ignores, as gettext's does),
# and under English, which has no translation.
for environment in "LANG=C LANGUAGE=de" "LANG=en_US.UTF-8"; do
    env $environment "$program" --lab >"$work/program.log" 2>&1 &
    app_pid=$!
    window_named "Tamsevo workspace - untitled" >/dev/null || fail "under $environment the workspace is not titled in English"
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=
done
passed=true
