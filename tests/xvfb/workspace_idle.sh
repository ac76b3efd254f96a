#!/usr/bin/env bash
# A stopped workspace sleeps: opened with a setup (its title names it at
# once), then run and stopped with Space, the program takes at most 2 ms of
# processor time (0.02 % of a core) and wakes at most a few times over the
# next 10 seconds, description box and all.
#
# Usage: workspace_idle.sh path-to-tamsevo
set -euo pipefail

program=${1:?usage: workspace_idle.sh path-to-tamsevo}
# shellcheck source=common.bash
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
require Xvfb xdotool
start_xvfb 1280x1024x24

examples="$(dirname "${BASH_SOURCE[0]}")/../../examples"
start_program --lab --pace 100 "$examples/02-half-space.json"
workspace=$(window_named "Tamsevo workspace - A half-space: the -1/3 reflection") ||
    fail "the workspace's title does not name the setup"

# The processor time of every thread of the program, in nanoseconds, and
# how often its threads gave up the processor of their own accord.
cpu_ns() {
    local total=0 ns _
    for stat in /proc/"$app_pid"/task/*/schedstat; do
        read -r ns _ <"$stat"
        total=$((total + ns))
    done
    echo "$total"
}
wakeups() {
    local total=0 count
    for status in /proc/"$app_pid"/task/*/status; do
        count=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$status")
        total=$((total + count))
    done
    echo "$total"
}

# Asleep over 10 seconds: what it took, told on failure.
expect_asleep() {
    local cpu0 wake0 cpu1 wake1
    cpu0=$(cpu_ns)
    wake0=$(wakeups)
    sleep 10
    cpu1=$(cpu_ns)
    wake1=$(wakeups)
    local used=$((cpu1 - cpu0)) woken=$((wake1 - wake0))
    echo "$1: ${used} ns of processor time, ${woken} wake-ups in 10 s"
    [ "$used" -le 2000000 ] || fail "$1: ${used} ns of processor time in 10 s, more than 2 ms"
    [ "$woken" -le 20 ] || fail "$1: woke $woken times in 10 s"
}

sleep 1
expect_asleep "opened"

xdotool windowfocus --sync "$workspace"
sleep 0.2
xdotool key space
sleep 1
xdotool key space
sleep 1
expect_asleep "run and stopped"

passed=true
