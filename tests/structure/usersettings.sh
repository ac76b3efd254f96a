#!/usr/bin/env bash
# The tests leave the user's settings as they found them: `record FILE`
# notes what the program's settings folder holds before any test, `compare
# FILE` fails when a test has since created, changed or removed anything
# there (a remembered workspace at start, a recent setup).
set -euo pipefail
folder="${XDG_CONFIG_HOME:-$HOME/.config}/tamsevo"
state() {
    if [ -e "$folder" ]; then
        (cd "$folder" && find . -printf '%p %s %T@\n' | LC_ALL=C sort)
    else
        echo "no $folder"
    fi
}
case "${1:-}" in
    record) state >"$2" ;;
    compare)
        if ! diff <(cat "$2") <(state); then
            echo "FAIL: the tests changed the user's settings in $folder (above: before, after)"
            exit 1
        fi
        echo "the user's settings in $folder are as the tests found them" ;;
    *) echo "usage: usersettings.sh record|compare FILE" >&2; exit 2 ;;
esac
