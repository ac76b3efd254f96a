#!/usr/bin/env bash
# A batch as an array of separate processes, GNU parallel's: each task runs
# one setup (by --task, or by SLURM_ARRAY_TASK_ID as a scheduler sets it),
# and the tasks' files, gathered, are those of the whole batch byte for
# byte, whatever its --jobs.
#
# Usage: parallel.sh path-to-tamsevo-run examples-folder
set -uo pipefail

program=$(realpath "${1:?usage: parallel.sh path-to-tamsevo-run examples-folder}")
examples=$(realpath "${2:?usage: parallel.sh path-to-tamsevo-run examples-folder}")
command -v parallel >/dev/null || { echo "FAIL: GNU parallel is missing: run scripts/setup"; exit 1; }

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
# The examples, second copies of two under the same names, and a list that
# lives in a folder of its own, so that its paths are its folder's. Each
# measures its spectrum, so the examples of a continuous sine, which never
# ends and has none, stay out.
mkdir -p lists/sets lists/more
for example in "$examples"/*.json; do
    grep -q '"kind": "sine"' "$example" || cp "$example" lists/sets/
done
cp "$examples"/03-fabry-perot.json "$examples"/05-bragg-mirror.json lists/more/
{ echo "# every example, then one again"; (cd lists && ls sets/*.json && ls more/*.json); } >lists/all.txt
count=$(grep -vc '^#' lists/all.txt)
options=(--steps 2500 --line line.csv --spectrum spectrum.csv --write-setup setup.json)

"$program" --batch lists/all.txt --out one --jobs 1 "${options[@]}" </dev/null >/dev/null || fail "--jobs 1"
"$program" --batch lists/all.txt --out many --jobs 8 "${options[@]}" </dev/null >/dev/null || fail "--jobs 8"
diff -r one many >&2 || fail "--jobs 8 wrote other files than --jobs 1"

# Half the tasks told by --task, half by the scheduler's variable.
parallel --will-cite -j 4 --halt now,fail=1 \
    'if [ $(({} % 2)) -eq 0 ]; then '"$program"' --batch lists/all.txt --out tasks --task {} '"${options[*]}"';
     else SLURM_ARRAY_TASK_ID={} '"$program"' --batch lists/all.txt --out tasks '"${options[*]}"'; fi' \
    ::: $(seq 0 $((count - 1))) </dev/null >said.txt || fail "a task failed"
[ "$(grep -c ': done$' said.txt)" -eq "$count" ] || fail "not every task said done: $(cat said.txt)"
[ ! -e tasks/summary.csv ] || fail "a task wrote summary.csv"
"$program" --gather tasks </dev/null >/dev/null || fail "--gather"
diff -r one tasks >&2 || fail "the tasks wrote other files than the whole batch"
grep -q '^03-fabry-perot-2,more/03-fabry-perot.json,2500,' tasks/summary.csv ||
    fail "the second setup of one name is not 03-fabry-perot-2: $(cat tasks/summary.csv)"
# One task alone writes that setup's folder and the list, nothing else.
for task in "--task 7" "SLURM_ARRAY_TASK_ID=9"; do
    index=${task//[^0-9]/}
    folder=alone-$index
    if [[ $task == --task* ]]; then
        "$program" --batch lists/all.txt --out "$folder" $task "${options[@]}" </dev/null >/dev/null
    else
        env "$task" "$program" --batch lists/all.txt --out "$folder" "${options[@]}" </dev/null >/dev/null
    fi || fail "$task"
    # Its row in the whole batch's summary, after the header.
    name=$(sed -n "$((index + 2))p" one/summary.csv | cut -d, -f1)
    [ "$(ls "$folder" | wc -l)" -eq 2 ] && [ -d "$folder/$name" ] ||
        fail "$task wrote $(ls "$folder" | tr '\n' ' '), not $name alone"
    diff -r "one/$name" "$folder/$name" >&2 || fail "$task wrote other files than the whole batch"
    cmp -s one/batch.json "$folder/batch.json" || fail "$task wrote another batch.json"
done
echo "parallel: $count tasks wrote the whole batch's files byte for byte"
