#!/usr/bin/env bash
# Every C++ file of the tree follows its .clang-format, so that a change
# that does not shows here rather than in the next reader's diff.
# Usage: format.sh SOURCE-FOLDER
set -euo pipefail
cd "$1"
command -v clang-format >/dev/null || { echo "FAIL: clang-format is not installed"; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
status=0
for file in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
        echo "$file does not follow .clang-format: clang-format -i $file"
        status=1
    fi
done
[ $status -eq 0 ] && echo "${#files[@]} files follow .clang-format"
exit $status
