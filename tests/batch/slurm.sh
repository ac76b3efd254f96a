#!/usr/bin/env bash
# A batch as the array job of a real Slurm cluster of one node: a private
# munged, slurmctld and slurmd, started here as root on ports and folders of
# their own, run "sbatch --array" of tamsevo-run --batch and a job after it
# that gathers the summary; every task's files and the gathered summary must
# be those of the whole batch run here, byte for byte. Where the daemons
# cannot start (not root, not installed, a container that refuses them) the
# test is skipped, saying why. It ends itself after 150 s, stopping the
# daemons, before ctest's timeout would kill it without its cleanup.
#
# Usage: slurm.sh path-to-tamsevo-run examples-folder
set -uo pipefail

program=$(realpath "${1:?usage: slurm.sh path-to-tamsevo-run examples-folder}")
examples=$(realpath "${2:?usage: slurm.sh path-to-tamsevo-run examples-folder}")
skip_status=77

skip() {
    echo "SKIP: $*"
    exit "$skip_status"
}
fail() {
    echo "FAIL: $*" >&2
    for log in "$scratch"/log/*; do
        [ -f "$log" ] && { echo "== $log" >&2; tail -20 "$log" >&2; }
    done
    exit 1
}

[ "$(id -u)" -eq 0 ] || skip "the Slurm daemons are started as root; run as root (as CI does)"
for command in munged mungekey slurmctld slurmd sbatch squeue sinfo setpriv; do
    command -v "$command" >/dev/null || skip "$command is missing: scripts/setup installs slurmctld slurmd slurm-client munge"
done
id munge >/dev/null 2>&1 || skip "there is no munge user: the munge package makes it"

scratch=$(mktemp -d /tmp/tamsevo-slurm-XXXXXX)
pids=()
job=
gather=
# Every daemon is stopped by its own pid, whatever ends the script.
cleanup() {
    local pid
    if [ -n "${watchdog:-}" ]; then
        pkill -P "$watchdog" 2>/dev/null
        kill "$watchdog" 2>/dev/null
    fi
    # A job still running would outlive its daemons.
    [ -n "${job:-}" ] && timeout 10 scancel "$job" ${gather:+"$gather"} </dev/null 2>/dev/null
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null
    done
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'echo "FAIL: stopped" >&2; exit 1' INT TERM HUP
(sleep 150 && kill -TERM $$) </dev/null >/dev/null 2>&1 &
watchdog=$!

# munged refuses a socket folder others cannot enter, and a key others can read.
chmod 711 "$scratch"
mkdir -p "$scratch"/{munge,log,ctld,d,work}
mungekey --create --keyfile="$scratch/munge/munge.key" >/dev/null 2>&1 ||
    skip "mungekey cannot make a key"
chown -R munge:munge "$scratch/munge"
chmod 711 "$scratch/munge"
socket=$scratch/munge/socket
setpriv --reuid=munge --regid=munge --init-groups \
    munged --foreground --socket="$socket" --key-file="$scratch/munge/munge.key" \
    --pid-file="$scratch/munge/pid" --log-file="$scratch/log/munged" --seed-file="$scratch/munge/seed" \
    </dev/null >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -S "$socket" ] && break; sleep 0.1; done
[ -S "$socket" ] || skip "munged did not start: $(tail -1 "$scratch/log/munged" 2>/dev/null)"

# Ports of this run's own, away from a cluster's 6817 and 6818.
port=$((20000 + ($$ % 10000) * 2))
host=$(hostname -s)
node=$(slurmd -C 2>/dev/null | head -1)
[[ $node == NodeName=* ]] || skip "slurmd -C cannot describe this node"
export SLURM_CONF=$scratch/slurm.conf
cat >"$SLURM_CONF" <<EOF
ClusterName=tamsevo-test
SlurmctldHost=$host
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
StateSaveLocation=$scratch/ctld
SlurmdSpoolDir=$scratch/d
SlurmctldPidFile=$scratch/ctld/pid
SlurmdPidFile=$scratch/d/pid
SlurmctldLogFile=$scratch/log/slurmctld
SlurmdLogFile=$scratch/log/slurmd
ReturnToService=2
$node State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
EOF
slurmctld -D -i -f "$SLURM_CONF" </dev/null >/dev/null 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" </dev/null >/dev/null 2>&1 &
pids+=($!)
idle=
for _ in $(seq 100); do
    state=$(sinfo -h -n "$host" -o %t 2>/dev/null)
    [[ $state == idle* ]] && { idle=1; break; }
    sleep 0.2
done
[ -n "$idle" ] || skip "the node did not come up in Slurm (state '${state:-none}'): $(tail -1 "$scratch/log/slurmd" 2>/dev/null)"

# The examples twice over, a second of each name; those of a continuous
# sine, which has no spectrum, stay out.
cd "$scratch/work" || exit 1
mkdir sets again
for example in "$examples"/*.json; do
    grep -q '"kind": "sine"' "$example" || { cp "$example" sets/ && cp "$example" again/; }
done
{ ls sets/*.json; ls again/*.json; } >list.txt
count=$(wc -l <list.txt)
options=(--steps 3000 --line line.csv --spectrum spectrum.csv)

"$program" --batch list.txt --out whole --jobs 4 "${options[@]}" </dev/null >/dev/null ||
    fail "the whole batch did not run"

job=$(timeout 60 sbatch --parsable --array=0-$((count - 1)) --chdir="$scratch/work" \
    --output="$scratch/log/task-%a" --wrap "$program --batch list.txt --out tasks ${options[*]}" </dev/null) ||
    fail "sbatch refused the array job"
job=${job%%;*}
# The summary as the README gathers it: a job that waits for the array's.
gather=$(timeout 60 sbatch --parsable --dependency=afterany:"$job" --chdir="$scratch/work" \
    --output="$scratch/log/gather" --wrap "$program --gather tasks" </dev/null) ||
    fail "sbatch refused the gathering job"
gather=${gather%%;*}
done_jobs=
for _ in $(seq 450); do
    [ -z "$(squeue -h -j "$job,$gather" 2>/dev/null)" ] && { done_jobs=1; break; }
    sleep 0.2
done
[ -n "$done_jobs" ] || fail "the array job $job and its gathering did not end within 90 s"

# Each task said its setup and gave 0.
finished=$(cat "$scratch"/log/task-* 2>/dev/null | grep -c ': done$')
[ "$finished" -eq "$count" ] || fail "$finished of $count tasks said done"
grep -q "^$count setups: $count done; tasks/summary.csv\$" "$scratch/log/gather" ||
    fail "the gathering job did not gather every setup: $(cat "$scratch/log/gather")"
diff -r whole tasks >&2 || fail "the array job's files differ from the whole batch's"
[ "$(grep -c ',done$' tasks/summary.csv)" -eq "$count" ] || fail "summary.csv has not every setup done"
echo "slurm: an array job of $count tasks wrote the whole batch's files byte for byte"
