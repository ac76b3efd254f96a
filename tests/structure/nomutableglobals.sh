#!/usr/bin/env bash
# The core keeps its state in objects: a writable global in the core library
# would be shared by every simulation in the process. Two named exceptions:
# the FFT planner's lock (FFTW's planner is not thread-safe) and the table
# that a signal's handler reads to remove the temporaries being written (a
# signal ends the whole process).
set -euo pipefail
library=$1
found=$(nm -C --defined-only "$library" |
    awk '$2 ~ /^[BbDdGgSs]$/' |
    grep -v -e 'typeinfo' -e 'vtable' -e 'guard variable' -e 'DW\.ref' -e '__asan' -e '__ubsan' \
        -e '__sancov' -e '___asan' -e '\.L' -e 'fftwPlannerLock()::lock' \
        -e 'signalCleanup()::state' || true)
if [ -n "$found" ]; then
    echo "writable globals in the core library:"
    echo "$found"
    exit 1
fi
echo "no writable globals in $(basename "$library")"
