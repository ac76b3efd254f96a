#!/usr/bin/env bash
# Every include of the core points down: each unit may include only the units
# listed for it (and itself). The windows (qt/ subfolders) sit above them all.
set -euo pipefail
cd "$1"
declare -A below=(
    [platform]=""
    [engine]=""
    [source]="engine platform"
    [views]="engine platform"
    [materials]="engine platform"
    [parameters]="engine platform"
    [run]="engine platform source views materials"
    [setups]="engine platform source views materials run"
    [lab]="engine platform source views materials run setups"
    [model]="engine platform source views materials run setups lab"
    [files]="engine platform source views materials run setups lab"
    [runner]="engine platform source views materials run setups lab model files"
    [workspace]="engine platform source views materials parameters run setups lab model files runner"
    [python]="engine platform source views materials run setups lab model files runner"
)
status=0
for unit in "${!below[@]}"; do
    allowed=" $unit ${below[$unit]} "
    for file in "$unit"/*.h "$unit"/*.cpp; do
        [ -e "$file" ] || continue
        while read -r included; do
            if [[ "$allowed" != *" $included "* ]]; then
                echo "$file includes $included/, above it"
                status=1
            fi
        done < <(sed -n 's|^#include "\([a-z]*\)/.*|\1|p' "$file" | sort -u)
        if grep -q '^#include <Q' "$file"; then
            echo "$file includes Qt"
            status=1
        fi
    done
done
[ $status -eq 0 ] && echo "every include of the core points down"
exit $status
