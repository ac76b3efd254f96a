#!/usr/bin/env bash
# A manual page's EXIT STATUS names the statuses the program's --help names,
# no more and no fewer, as the completion follows --help's options.
#
# Usage: exitstatus.sh path-to-program path-to-h2m
set -euo pipefail

program=${1:?usage: exitstatus.sh path-to-program path-to-h2m}
include=${2:?usage: exitstatus.sh path-to-program path-to-h2m}

# The help's statuses: the numbers after "Exit status:" or after a "; ", up
# to the paragraph's end.
from_help=$("$program" --help | awk '/^Exit status:/ { on = 1 } on && /^$/ { exit } on' | tr '\n' ' ' |
    grep -oE '(Exit status:|;) [0-9]+ ' | grep -oE '[0-9]+' | sort -u)
# The page's: each ".B N" of its [EXIT STATUS] section.
from_page=$(awk '/^\[/ { on = ($0 == "[EXIT STATUS]") } on && /^\.B [0-9]+$/ { print $2 }' "$include" | sort -u)

[ -n "$from_help" ] || { echo "FAIL: $(basename "$program") --help names no exit status" >&2; exit 1; }
if [ "$from_help" != "$from_page" ]; then
    echo "FAIL: $(basename "$program"): --help names statuses [$(echo $from_help)], the manual page [$(echo $from_page)]" >&2
    exit 1
fi
echo "$(basename "$program"): the manual page names the statuses of --help: $(echo $from_help)"
