#!/usr/bin/env bash
# A file opened through the running player against a cold start of Pellary with
# that file, each timed from the process start until Quenby runs on the file
# (the playback tool starting on it: its first frame is not visible from
# outside), on a private Xvfb and session bus. Each round starts Pellary cold
# with a file and, once that one plays and has made its thumbnail (a player
# that runs, not one still starting), starts `Pellary other-file`, which hands
# the file over and ends; the figure is the median of the per-round ratios
# (hand-over / cold start). Goal: at most 0.5.
#   bench/pellary/bench_handover.sh         uses build/
#   BUILD_DIR=... ROUNDS=20 bench/pellary/bench_handover.sh
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$here/build}"
rounds="${ROUNDS:-15}"
pellary="$build/Pellary"
for tool in "$pellary" "$build/Orvane/Quenby" "$build/Orvane/Sarvit"; do
  [ -x "$tool" ] || { echo "no $tool: build first (scripts/build)" >&2; exit 1; }
done
for tool in ffmpeg dbus-daemon pgrep; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done

work="$(mktemp -d)"
exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 4<> "$work/bus"
dbus-daemon --session --nofork --nopidfile --print-address=4 >/dev/null 2>&1 &
bus=$!
trap 'kill $xvfb $bus 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && [ -s "$work/bus" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$work/bus")"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export VANTREL_REGISTRY_DIR="$work/registry" HOME="$work/home"
mkdir -p "$HOME" "$work/media"
ffmpeg -v error -f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i sine=frequency=440 -t 20 \
  -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$work/media/cold.mp4"
for round in $(seq "$rounds"); do cp "$work/media/cold.mp4" "$work/media/handed$round.mp4"; done

now() { date +%s%N; }
# Milliseconds from `now` until a Quenby runs with the file among its arguments.
until_playing() {
  local start="$1" file="$2"
  until pgrep -f -- "Orvane/Quenby .*$work/media/$file" >/dev/null; do sleep 0.005; done
  echo $(( ($(now) - start) / 1000000 ))
}

ratios=()
for round in $(seq "$rounds"); do
  start=$(now)
  "$pellary" "$work/media/cold.mp4" >/dev/null 2>&1 &
  player=$!
  cold=$(until_playing "$start" cold.mp4)
  while pgrep -P "$player" -f 'Orvane/(Sarvit|Tulmek)' >/dev/null; do sleep 0.05; done
  sleep 1
  start=$(now)
  "$pellary" "$work/media/handed$round.mp4" >/dev/null 2>&1
  handed=$(until_playing "$start" "handed$round.mp4")
  kill "$player" 2>/dev/null || true
  wait "$player" 2>/dev/null || true
  ratios+=("$(awk -v a="$handed" -v b="$cold" 'BEGIN { printf "%.3f", a / b }')")
  echo "round $round: cold start $cold ms, handed over $handed ms" >&2
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
echo "Pellary file handed over / cold start: median ratio $median over $rounds rounds (goal <= 0.5)"
