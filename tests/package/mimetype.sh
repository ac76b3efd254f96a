#!/usr/bin/env bash
# Setup files on a desktop, as gio sees them with the installed tree's own
# MIME database and desktop entry: a setup is application/x-tamsevo-setup by
# its .tamsevo.json name and, under any other name, by its "tamsevo-setup"
# member; other JSON stays application/json; the desktop entry is the type's
# default application, and opening a setup (a double click) starts the
# program with the file's path.
#
# Usage: mimetype.sh build-folder
set -euo pipefail

build=${1:?usage: mimetype.sh build-folder}
for tool in gio update-mime-database update-desktop-database; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing: run scripts/setup" >&2; exit 1; }
done

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/usr" >/dev/null
share=$scratch/usr/share
[ -f "$share/mime/packages/tamsevo.xml" ] || { echo "FAIL: no mime/packages/tamsevo.xml installed" >&2; exit 1; }

# The programs gio may start are stand-ins that note their arguments; gio
# lists a desktop entry only when its program is on PATH.
mkdir "$scratch/bin" "$scratch/home" "$scratch/files"
for program in tamsevo tamsevo-run; do
    printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/started"\n' "$scratch" >"$scratch/bin/$program"
    chmod +x "$scratch/bin/$program"
done
export XDG_DATA_HOME=$scratch/home XDG_DATA_DIRS=$share:/usr/share XDG_CONFIG_HOME=$scratch/home
export PATH=$scratch/bin:$PATH
# What the package's triggers do on installation, with gio's folders set so
# that the tools find them.
update-mime-database "$share/mime"
update-desktop-database "$share/applications"

# A setup as the programs write it, under several names, and JSON that is not one.
files=$scratch/files
"$scratch/usr/bin/tamsevo-run" --steps 1 --eps 10:20:4 --write-setup "$files/slab.tamsevo.json" >/dev/null
cp "$files/slab.tamsevo.json" "$files/slab.json"
cp "$files/slab.tamsevo.json" "$files/slab"
echo '{"cells": 3000}' >"$files/other.json"
echo '{"cells": 3000}' >"$files/other.tamsevo.json"

type_of() { gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
while read -r name expected; do
    got=$(type_of "$files/$name")
    [ "$got" = "$expected" ] || fail "$name is $got, expected $expected"
done <<'EOF_TABLE'
slab.tamsevo.json application/x-tamsevo-setup
slab.json application/x-tamsevo-setup
slab application/x-tamsevo-setup
other.tamsevo.json application/x-tamsevo-setup
other.json application/json
EOF_TABLE

default=$(gio mime application/x-tamsevo-setup | sed -n 's/^Default application for .*: //p')
[ "$default" = tamsevo.desktop ] || fail "the default application is '$default', not tamsevo.desktop"

# A double click: the program gets the file's path as its one argument.
for name in slab.json slab; do
    rm -f "$scratch/started"
    timeout 20 gio open "$files/$name" || fail "gio open $name failed"
    for _ in $(seq 50); do [ -s "$scratch/started" ] && break; sleep 0.1; done
    [ "$(cat "$scratch/started" 2>/dev/null)" = "$files/$name" ] ||
        fail "opening $name started the program with [$(cat "$scratch/started" 2>/dev/null)]"
done

# The file is passed by the entry's own field code: gio would add it to a
# command without one, other launchers would not.
main_exec=$(sed -n '/^\[Desktop Entry\]/,/^\[/s/^Exec=//p' "$share/applications/tamsevo.desktop")
[ "$main_exec" = "tamsevo %f" ] || fail "the entry runs [$main_exec], not [tamsevo %f]"

# The desktop action opens the lab workspace, with an option the program knows.
entry=$share/applications/tamsevo.desktop
action=$(sed -n '/^\[Desktop Action lab\]/,/^\[/s/^Exec=//p' "$entry")
[ "$action" = "tamsevo --lab" ] || fail "the lab action runs [$action]"
grep -q '^Actions=.*\blab;' "$entry" || fail "the entry does not list the lab action"
"$scratch/usr/bin/tamsevo" --lab --version >/dev/null || fail "tamsevo --lab is refused"

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "setups are application/x-tamsevo-setup and open in tamsevo"
