# What the tests of this folder share: each drives the real program on an X
# server of its own. Sourced after set -euo pipefail, once program is set.
# Named .bash so that the folder's glob of *.sh tests does not run it alone.
# shellcheck disable=SC2034,SC2154 # program comes from, and compare goes to, the test

# The first convert on PATH may be a stand-in; ImageMagick's is this one.
convert=/usr/bin/convert
compare=/usr/bin/compare

fail() { echo "FAIL: $*" >&2; exit 1; }

# Every program the test starts keeps its settings in a folder of the test's
# own, so that nothing a user chose (the workspace at start, recent setups)
# changes what a test sees, and no test leaves a choice behind for the user.
private_config=$(mktemp -d)
export XDG_CONFIG_HOME=$private_config
# The desktop's recent files, which opened and saved setups join.
export XDG_DATA_HOME=$private_config/data
trap 'rm -rf "$private_config"' EXIT

# The program speaks English, whatever language the caller's locale asks
# for: the tests find its windows and dialogs by their English titles. A
# test of another language chooses its own.
unset LC_ALL LANGUAGE
export LC_MESSAGES=C.UTF-8

# Every tool named must be on PATH, and the program must be there to run.
require() {
    local tool
    for tool; do command -v "$tool" >/dev/null || fail "missing $tool"; done
    [ -x "$program" ] || fail "no program at $program"
}

# Ends what the test started; its screenshots and logs stay when it failed.
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$private_config"
    if $passed; then rm -rf "$work"; else echo "screenshots and logs kept in $work" >&2; fi
}

# A work folder and a private X server, of the screen size given (WxHxD) or
# 1280x1024x24; the test sets passed=true at its end.
start_xvfb() {
    local screen=${1:-1280x1024x24}
    work=$(mktemp -d)
    xvfb_pid=
    app_pid=
    passed=false
    trap cleanup EXIT
    # Xvfb picks a free display itself and writes its number.
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$work/display")"
    unset QT_QPA_PLATFORM
}

# The client area of a window as WIDTHxHEIGHT+X+Y, as xwininfo reports it
# (xdotool counts a reparented window's offset in its frame twice).
place_of() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print w "x" h "+" x "+" y}'
}

# A window manager (openbox) on the private server, as a user's session has,
# ready once it has said so on the root window.
start_openbox() {
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    fail "openbox did not start"
}

# Runs the program in the background with the arguments given, its output
# kept in the work folder.
# A sanitizer build runs without strict_string_checks here: under a real X
# server libxkbcommon-x11 hands strndup a name with no terminating zero (read
# only within its length), which that option reports at start.
start_program() {
    local asan_options=${ASAN_OPTIONS:-}
    ASAN_OPTIONS=${asan_options//strict_string_checks=1/strict_string_checks=0} \
        "$program" "$@" >"$work/program.log" 2>&1 &
    app_pid=$!
}

# Waits until a window with exactly this title is shown, and prints its id.
window_named() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# Waits until no window with exactly this title is shown.
window_gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

click_at() { xdotool mousemove --sync "$1" "$2" click 1; }

# Waits for the main window and checks that it sits at the screen's corner,
# where the scripts' coordinates are measured from.
main_window_at_origin() {
    local id
    id=$(window_named Tamsevo) || fail "no main window"
    eval "$(xdotool getwindowgeometry --shell "$id")"
    [ "$X,$Y" = "0,0" ] || fail "main window at $X,$Y"
}

# Clicks Start (at the place given) with no source built: the Wave Generator
# opens at (0, 0) over the views, and goes out of the way.
start_with_generator_aside() {
    click_at "$1" "$2"
    local wave
    wave=$(window_named "Wave Generator") || fail "Start opened no Wave Generator"
    xdotool windowmove "$wave" 700 460
    sleep 1
}

# The whole screen, kept as NAME.png in the work folder.
screenshot() { import -window root "png:$work/$1.png"; }

# Cuts GEOMETRY (WxH+X+Y) out of screenshot NAME and writes it with the
# convert arguments that follow: crop NAME GEOMETRY ARGS...
crop() { "$convert" "$work/$1.png" -crop "$2" +repage "${@:3}"; }

# The colour of one pixel of screenshot NAME, as six hex digits: pixel NAME X Y.
pixel() { "$convert" "$work/$1.png" -format "%[hex:p{$2,$3}]" info:; }

# How many pixels differ between the parts GEOMETRY of two screenshots:
# differing NAME1 NAME2 GEOMETRY.
differing() {
    crop "$1" "$3" "png:$work/$1-part.png"
    crop "$2" "$3" "png:$work/$2-part.png"
    "$compare" -metric AE "$work/$1-part.png" "$work/$2-part.png" null: 2>&1 || true
}

# True when the check box whose indicator's inside is the 10 x 10 pixels from
# (X, Y) of screenshot NAME shows a tick: an unticked one is white there, a
# tick is drawn in black. ticked NAME X Y.
ticked() {
    local darkest
    darkest=$(crop "$1" "10x10+$2+$3" -colorspace gray -format '%[fx:minima]' info:)
    awk -v d="$darkest" 'BEGIN { exit !(d < 0.5) }'
}

# Saves the line with Ctrl+E, sent to the window that has the keys, as FILE
# in the work folder, and waits until it is written: save_line FILE.
save_line() {
    xdotool key ctrl+e
    local dialog
    dialog=$(window_named "Export line") || fail "Ctrl+E opened no dialog captioned Export line"
    xdotool windowfocus --sync "$dialog"
    xdotool type --delay 20 "$work/$1"
    xdotool key Return
    window_gone "Export line" || fail "the export dialog stayed open"
    for _ in $(seq 50); do [ -s "$work/$1" ] && break; sleep 0.1; done
    [ -s "$work/$1" ] || fail "no file $1 was written"
}

# The saved line FILE has its table's header and every cell, 0 to 3000.
whole_line() {
    head -n2 "$work/$1" | tail -n1 | grep -qx 'cell,ex,hy,eps' || fail "$1 has no line header"
    [ "$(wc -l <"$work/$1")" -eq 3003 ] || fail "$1 does not hold cells 0 to 3000"
}

# The step the saved line FILE names.
step_of() { sed -n 's/^# step \([0-9]*\)$/\1/p' "$work/$1"; }

# Waits until the program has ended, after WHAT was to end it, and checks
# that it ended with status 0: ends_with_status_0 WHAT.
ends_with_status_0() {
    for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app_pid" 2>/dev/null && fail "$1 did not end the program"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=
    [ "$status" -eq 0 ] || fail "the program ended with status $status after $1"
}
