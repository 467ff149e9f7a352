#!/usr/bin/env bash
# What a frame of the running game costs: CPU milliseconds (user + system,
# every thread) per frame of its default run, headless and without capture.
#
#   scripts/frame-cost.sh [--frames N] [--runs R] [--base B] [--replay FILE [--seed S]] [BUILD_DIR]
#
# Runs the built game (BUILD_DIR/game/vask, default build/default) R times
# (default 3) for B frames (default 100) and for B + N frames (default N
# 3000), and prints each pair's difference of the children's CPU time
# (getrusage, as the shell's `times` reports it) over N: the boot and the
# shut-down fall out. The smallest of the runs is the figure to compare, the
# others show how much the machine's load moved it. When perf is installed,
# the functions taking most of one further run of B + N frames follow.
#
# With --replay (and --seed, default 1) every run plays that replay with
# deterministic frames, so frames B to B + N are the same frames of the game
# in every run: a B that the replay's battle has begun by measures its
# battle frames, e.g.
#   scripts/frame-cost.sh --replay tests/data/replays/first-play.replay --base 1500 --frames 3000
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: $0 [--frames N] [--runs R] [--base B] [--replay FILE [--seed S]] [BUILD_DIR]" >&2; exit 2; }
frames=3000
runs=3
base=100
replay=()
seed=1
build=build/default
while [ $# -gt 0 ]; do
  case "$1" in
    --frames) [ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]*$ ]] || usage; frames="$2"; shift 2 ;;
    --runs) [ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]*$ ]] || usage; runs="$2"; shift 2 ;;
    --base) [ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+$ ]] || usage; base="$2"; shift 2 ;;
    --replay) [ $# -ge 2 ] && [ -f "$2" ] || usage; replay=(--replay "$(realpath "$2")"); shift 2 ;;
    --seed) [ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+$ ]] || usage; seed="$2"; shift 2 ;;
    -*) usage ;;
    *) build="$1"; shift ;;
  esac
done
game="$build/game/vask"
[ -x "$game" ] || { echo "no game at $game: build it first (cmake --build --preset default)" >&2; exit 2; }
[ ${#replay[@]} -eq 0 ] || replay+=(--seed "$seed")

# CPU milliseconds of one run of the game for $1 frames: the children's
# user and system time of a subshell that ran only the game.
cpu_ms() {
  local record
  record="$(mktemp)"
  # `times` runs in the subshell itself (in a pipe it would be a subshell's
  # of its own, which has no children).
  (
    "$game" --frames "$1" --quiet "${replay[@]}" >/dev/null 2>&1 || true
    times >"$record"
  )
  tail -n 1 "$record" | awk '{ ms = 0; for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); ms += (p[1] * 60 + p[2]) * 1000 }
             printf "%d\n", ms }'
  rm -f "$record"
}

echo "load average: $(cut -d ' ' -f 1-3 /proc/loadavg) on $(nproc) cores"
best=""
for ((r = 1; r <= runs; ++r)); do
  short=$(cpu_ms "$base")
  long=$(cpu_ms $((base + frames)))
  per=$(awk -v a="$short" -v b="$long" -v n="$frames" 'BEGIN { printf "%.2f", (b - a) / n }')
  echo "run $r: $per ms of CPU per frame ($frames frames: $long ms, $base frames: $short ms)"
  if [ -z "$best" ] || awk -v x="$per" -v y="$best" 'BEGIN { exit !(x < y) }'; then best="$per"; fi
done
echo "frame cost: $best ms of CPU per frame (the least of $runs runs)"

if command -v perf >/dev/null 2>&1; then
  data="$(mktemp)"
  trap 'rm -f "$data"' EXIT
  if perf record -q -o "$data" "$game" --frames $((base + frames)) --quiet "${replay[@]}" >/dev/null 2>&1; then
    echo "top functions (perf, $((base + frames)) frames):"
    perf report -i "$data" --stdio --no-children --sort symbol 2>/dev/null |
      awk '/^ *[0-9.]+%/ { sub(/( +-)* *$/, ""); print; if (++n == 15) exit }'
  else
    echo "perf could not record (perf_event_paranoid?)"
  fi
fi
