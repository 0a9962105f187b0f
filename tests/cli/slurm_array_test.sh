#!/usr/bin/env bash
# corvina-cli as the worker of a Slurm job array on a one-node cluster started
# here (munged on its own socket, slurmctld and slurmd in the foreground, a
# minimal slurm.conf): three tasks share nine clips with --shard auto, every
# output is whole and there once; a second array with --skip-existing finds
# nothing left to do; a task requeued mid-file leaves nothing half-written and its
# rerun finishes. Every daemon started here is stopped at the end.
#   slurm_array_test.sh <build dir>          (needs root; exit 77 = skipped)
set -euo pipefail
build="$1"
cli="$build/corvina-cli"
for tool in munged mungekey slurmctld slurmd sbatch sinfo squeue setpriv ffmpeg; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/install-deps)"; exit 77; }
done
[ "$(id -u)" = 0 ] || { echo "skipped: the daemons need root"; exit 77; }

work="$(mktemp -d /tmp/corvina-slurm.XXXXXX)"
chmod 755 "$work"
pids=()
stop_daemons() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  # One slurmd was seen ignoring SIGTERM: a grace period, then SIGKILL.
  for _ in $(seq 50); do
    alive=0
    for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && alive=1; done
    [ $alive = 0 ] && break
    sleep 0.1
  done
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap stop_daemons EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.log "$work"/task-*.out; do [ -f "$f" ] && { echo "== $f"; tail -20 "$f"; }; done; exit 1; }
wait_for() {  # seconds, description, command...
  local bound=$(( $1 * 10 )) what="$2"; shift 2
  for _ in $(seq "$bound"); do "$@" && return 0; sleep 0.1; done
  fail "waited in vain for $what"
}

# munge, on a socket of its own.
mkdir -m 755 "$work/munge"
mungekey -c -k "$work/munge/munge.key"
chown -R munge: "$work/munge"
chmod 400 "$work/munge/munge.key"
setpriv --reuid=munge --regid=munge --clear-groups munged -F --socket="$work/munge/sock" \
  --key-file="$work/munge/munge.key" --seed-file="$work/munge/seed" --pid-file="$work/munge/pid" \
  --log-file="$work/munge/log" >> "$work/munge.log" 2>&1 &
pids+=($!)
wait_for 10 "munged" test -S "$work/munge/sock"

host="$(hostname -s)"
port=$(( 20000 + RANDOM % 20000 ))
mkdir -p "$work/state" "$work/spool"
cat > "$work/slurm.conf" <<CONF
ClusterName=corvinatest
SlurmctldHost=$host
AuthType=auth/munge
AuthInfo=socket=$work/munge/sock,cred_expire=10
SchedulerParameters=sched_interval=2
CredType=cred/munge
SlurmUser=root
SlurmdUser=root
SlurmctldPort=$port
SlurmdPort=$((port + 1))
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
ReturnToService=2
NodeName=$host NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF="$work/slurm.conf"
slurmctld -D -i -f "$SLURM_CONF" >> "$work/slurmctld.log" 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" >> "$work/slurmd.log" 2>&1 &
pids+=($!)
node_idle() { [ "$(sinfo -h -o %T 2>/dev/null)" = idle ]; }
wait_for 30 "an idle node" node_idle

# Nine clips, a home of their own for corvina-cli.
mkdir -p "$work/in" "$work/out" "$work/home" "$work/logs"
for i in $(seq 1 9); do
  ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "sine=frequency=$((200 + 50 * i)):duration=1" \
    -ac 2 "$work/in/clip $i.wav"
done
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
export VANTREL_REGISTRY_DIR="$work/home/registry"

run_array() {  # name
  local job
  job=$(sbatch --parsable --array=0-2 --output="$work/task-$1-%a.out" --chdir="$work" \
    --wrap "'$cli' -f WAV --shard auto --skip-existing --log '$work/logs/$1-'\$SLURM_ARRAY_TASK_ID.jsonl \
            -o '$work/out' '$work/in'") || fail "sbatch"
  array_done() { [ -z "$(squeue -h -j "$job" 2>/dev/null)" ]; }
  wait_for 120 "array $1 to finish" array_done
}

run_array first
outputs=$(find "$work/out" -type f | sort)
[ "$(echo "$outputs" | wc -l)" = 9 ] || fail "nine outputs expected: $outputs"
for i in $(seq 1 9); do
  [ -s "$work/out/clip $i.wav" ] || fail "clip $i.wav missing or empty"
done
! find "$work/out" -name '*.converting' | grep -q . || fail "a temporary file was left"
for t in 0 1 2; do
  grep -q '"event":"summary".*"exit_code":0' "$work/logs/first-$t.jsonl" || fail "task $t did not end well"
done
done_count=$(cat "$work"/logs/first-*.jsonl | grep -c '"event":"done"')
[ "$done_count" = 9 ] || fail "nine conversions expected over the tasks, saw $done_count"

run_array again
skips=$(cat "$work"/logs/again-*.jsonl | grep -c '"event":"skip"')
dones=$(cat "$work"/logs/again-*.jsonl | grep -c '"event":"done"' || true)
[ "$skips" = 9 ] && [ "$dones" = 0 ] || fail "a rerun converts nothing: $skips skipped, $dones converted"
# A task requeued while it converts: SIGTERM cancels the file, the rerun does it.
mkdir -p "$work/long" "$work/out2"
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "sine=frequency=330:duration=600" -ac 2 "$work/long/long.wav"
job=$(sbatch --parsable --array=0-0 --output="$work/task-requeue.out" --chdir="$work" \
  --wrap "'$cli' -f MC_mp3 --shard auto --skip-existing --log '$work/logs/requeue.jsonl' -o '$work/out2' '$work/long'")
converting() { grep -q '"event":"progress"' "$work/logs/requeue.jsonl" 2>/dev/null; }
wait_for 60 "the task to convert" converting
scontrol requeue "$job" || fail "scontrol requeue"
interrupted() { grep -q '"interrupted":true' "$work/logs/requeue.jsonl"; }
wait_for 30 "the first attempt to stop" interrupted
[ -z "$(ls -A "$work/out2")" ] || fail "the stopped attempt left: $(ls -A "$work/out2")"
finished() { grep -q '"exit_code":0' "$work/logs/requeue.jsonl"; }
wait_for 120 "the rerun to finish" finished
[ "$(ls -A "$work/out2")" = long.mp3 ] && [ -s "$work/out2/long.mp3" ] || fail "the rerun's output: $(ls -A "$work/out2")"
echo "PASS"
