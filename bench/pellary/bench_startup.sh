#!/usr/bin/env bash
# Pellary's start-up with an empty playlist until its window is on the screen,
# against a bare Qt window with a menu bar, on a private Xvfb. The runs are
# interleaved (Pellary, bare, Pellary, bare, ...); the figure is the median of
# the per-round ratios. Goal: at most 2.
#   bench/pellary/bench_startup.sh         uses build/
#   BUILD_DIR=... ROUNDS=20 bench/pellary/bench_startup.sh
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$here/build}"
rounds="${ROUNDS:-15}"
pellary="$build/Pellary"
bare="$build/bench/pellary_bare_window"
for tool in "$pellary" "$bare"; do
  [ -x "$tool" ] || { echo "no $tool: build first (scripts/build)" >&2; exit 1; }
done
command -v xdotool >/dev/null || { echo "xdotool is missing" >&2; exit 1; }

work="$(mktemp -d)"
exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
# A home of its own: an empty playlist, and no desktop entries written elsewhere.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" VANTREL_REGISTRY_DIR="$work/registry"
export HOME="$work/home"
mkdir -p "$HOME"

now() { date +%s%N; }
# Milliseconds from start until a visible window of the class is mapped.
shown_after() {
  local class="$1"; shift
  local start; start=$(now)
  "$@" >/dev/null 2>&1 &
  local pid=$!
  until xdotool search --onlyvisible --class "$class" >/dev/null 2>&1; do sleep 0.005; done
  local end; end=$(now)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo $(( (end - start) / 1000000 ))
}

ratios=()
for round in $(seq "$rounds"); do
  ours=$(shown_after Pellary "$pellary")
  theirs=$(shown_after BareWindow "$bare")
  ratios+=("$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.3f", a / b }')")
  echo "round $round: Pellary $ours ms, bare window $theirs ms" >&2
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
echo "Pellary start-up / bare Qt window: median ratio $median over $rounds rounds (goal <= 2)"
