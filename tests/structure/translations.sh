#!/usr/bin/env bash
# Each translation in translations/ is complete and up to date: lupdate run
# over the windows' sources (scripts/translations) changes nothing in it, so
# every text the windows pass through tr() is in it and none is left over;
# and every entry is translated, with the same placeholders (%1, %n) and at
# most one keyboard accelerator (&) where the English has one. Read with
# python3's xml module.
#
# Usage: translations.sh source-folder
set -euo pipefail
source=${1:?usage: translations.sh source-folder}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
shopt -s nullglob
files=("$source"/translations/tamsevo_*.ts)
((${#files[@]})) || { echo "FAIL: no translations in $source/translations"; exit 1; }
for ts in "${files[@]}"; do
    name=$(basename "$ts")
    cp "$ts" "$scratch/$name"
    bash "$source/scripts/translations" "$scratch/$name"
    if ! diff -u "$ts" "$scratch/$name" >"$scratch/$name.diff"; then
        echo "FAIL: $name is not what lupdate makes of the sources: run scripts/translations and translate what is new"
        head -40 "$scratch/$name.diff"
        status=1
    fi
    python3 - "$scratch/$name" <<'PY' || status=1
import re, sys, xml.etree.ElementTree as ET

path = sys.argv[1]
root = ET.parse(path).getroot()
placeholder = re.compile(r"%(?:\d+|n)")
# One & before a letter marks the accelerator; && is a literal &.
accelerator = re.compile(r"(?<!&)&(?=[^&\s])")
faults = []
contexts = {}
for context in root.iter("context"):
    name = context.findtext("name")
    for message in context.iter("message"):
        contexts[name] = contexts.get(name, 0) + 1
        text = message.findtext("source")
        translation = message.find("translation")
        forms = [f.text or "" for f in translation.iter("numerusform")] if message.get("numerus") == "yes" \
            else [translation.text or ""]
        where = f"{name}: {text!r}"
        if translation.get("type") in ("unfinished", "vanished", "obsolete") or not all(forms):
            faults.append(f"{where} is not translated")
            continue
        for form in forms:
            if sorted(placeholder.findall(form)) != sorted(placeholder.findall(text)):
                faults.append(f"{where}: the placeholders differ in {form!r}")
            if len(accelerator.findall(form)) != len(accelerator.findall(text)):
                faults.append(f"{where}: the accelerators differ in {form!r}")
# The workspace's menus, actions and messages are the first to be translated.
for needed in ("WorkspaceWindow", "SetupActions", "InstrumentsForm", "AnimationDialog"):
    if not contexts.get(needed):
        faults.append(f"no texts of {needed}")
for fault in faults:
    print("FAIL:", path.rsplit("/", 1)[-1], fault)
sys.exit(1 if faults else 0)
PY
done
[ $status -eq 0 ] && echo "every translation is complete and up to date with the sources"
exit $status
