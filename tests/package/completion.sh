#!/usr/bin/env bash
# The programs' bash completion, driven as bash drives it, against the built
# tamsevo-run and tamsevo: every option of their --help completes, file
# names follow the options that take a FILE (and, for tamsevo, stand for its
# setup), choices follow the options that take one of a few words, and a
# number is left to the user.
#
# Usage: completion.sh path-to-tamsevo-run path-to-completion path-to-tamsevo
set -uo pipefail

usage="usage: completion.sh path-to-tamsevo-run path-to-completion path-to-tamsevo"
program=${1:?$usage}
completion=${2:?$usage}
gui_program=${3:?$usage}
completer=_tamsevo_run

# shellcheck source=/dev/null
source /usr/share/bash-completion/bash_completion || { echo "FAIL: bash-completion is missing: run scripts/setup"; exit 1; }
# shellcheck source=/dev/null
source "$completion"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# What completing the command line $1 offers, one word a line, sorted. The
# line is split as bash splits it, "=" a word of its own.
complete_line() {
    COMP_LINE="$program $1"
    COMP_POINT=${#COMP_LINE}
    COMP_WORDS=("$program")
    local rest=$1 word
    rest=${rest//=/ = }
    read -ra words_read <<<"$rest"
    COMP_WORDS+=("${words_read[@]}")
    [[ $1 == *" " || $1 == *"=" || -z $1 ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    "$completer" "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    for word in "${COMPREPLY[@]}"; do echo "$word"; done | sort
}

expect() {
    local line=$1 expected=$2 got
    got=$(complete_line "$line" | tr '\n' ' ')
    [ "$got" = "$expected" ] || fail "[$line] offers [$got], expected [$expected]"
}

help=$("$program" --help)
[ -n "$help" ] || { echo "FAIL: $program --help says nothing"; exit 1; }

# Every option word the help names, and nothing else.
mentioned=$(grep -oE -- '(^|[^A-Za-z0-9-])--?[a-z][a-z-]*' <<<"$help" | grep -oE -- '--?[a-z][a-z-]*' | sort -u)
offered=$(complete_line "-")
[ "$offered" = "$mentioned" ] || fail "options offered differ from --help's: $(diff <(echo "$mentioned") <(echo "$offered") | grep '^[<>]' | tr '\n' ' ')"
expect "--sp" "--spectrum --spectrum-cap --spectrum-steps "
expect "--spectrum-steps " "auto "
expect "--absorb-" "--absorb-left --absorb-right "
expect "--tone " "off "
expect "--sine=" "off "

# File names, in a folder of their own.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/runs"
touch "$scratch/slab.csv" "$scratch/line.csv"
cd "$scratch" || exit 1
file_options=$(grep -oE -- '^ +--[a-z-]+ FILE' <<<"$help" | awk '{print $1}')
[ -n "$file_options" ] || fail "--help names no option that takes a FILE"
for option in $file_options; do
    expect "$option " "line.csv runs slab.csv "
    expect "$option s" "slab.csv "
    expect "$option=l" "line.csv "
done

# A batch's LIST is a file, its folders folders alone.
expect "--batch " "line.csv runs slab.csv "
expect "--out " "runs "
expect "--gather=r" "runs "

# Choices, in either spelling of a value.
expect "--source " "once repeat "
expect "--injection t" "transparent "
expect "--absorb-left=" "0 1 "
expect "--gauss " "off "
expect "--probe 500 --source=r" "repeat "
# A number is the user's: no file names, no options.
expect "--steps " ""
expect "--eps " ""
# After a value, options again.
expect "--steps 500 --tr" "--trace --transmit-probe "

# Help laid out in ways the runner's may come to: an option's text wrapped onto a
# line that starts with an option, a value with nothing beside it,
# aliases, a value glued to its option by "=".
layout_help() {
    cat <<'EOF'
Usage: layout [OPTION]...
  --setup FILE            read the setup from FILE; the options after it
                          --steps and --eps still apply
  --mode fast|exact
                          how to run
  -q, --quiet             say nothing
  --width=N               columns
EOF
}
expected_table=$' --setup\t FILE\n --mode\t fast|exact\n -q --quiet\t\n --width\t N'
table=$(_tamsevo_run_table layout_help)
[ "$table" = "$expected_table" ] || fail "the help's options read as [$table], expected [$expected_table]"

# The program: its options and Qt's that its help names, a setup file
# otherwise; a number or a Qt option's value is the user's.
program=$gui_program
completer=_tamsevo
help=$("$program" --help)
[ -n "$help" ] || fail "$program --help says nothing"
mentioned=$(grep -oE -- '(^|[^A-Za-z0-9-])--?[a-z][a-z-]*' <<<"$help" | grep -oE -- '--?[a-z][a-z-]*' | sort -u)
offered=$(complete_line "-")
[ "$offered" = "$mentioned" ] || fail "tamsevo's options offered differ from --help's: $(diff <(echo "$mentioned") <(echo "$offered") | grep '^[<>]' | tr '\n' ' ')"
grep -qx -- --lab <<<"$offered" || fail "--lab is not offered"
touch setup.json
expect "" "runs setup.json "
expect "--lab " "runs setup.json "
expect "--pace 100 s" "setup.json "
expect "--pace " ""
expect "-platform " ""
expect "--cl" "--classic "

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "completion: every option of --help, files and choices where they belong"
