#!/usr/bin/env bash
# What a frame of the running game costs: CPU milliseconds (user + system,
# every thread) per frame of its default run, headless and without capture.
#
#   scripts/frame-cost.sh [--frames N] [--runs R] [--base B] [--replay FILE [--seed S]] [--users PROGRAM] [BUILD_DIR]
#   scripts/frame-cost.sh --drawn [--frames N] [--threads T] [--scene NAME] [BUILD_DIR]
#   scripts/frame-cost.sh --window [--seconds S] [BUILD_DIR]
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
# With --users, each run's scratch user folder is what "PROGRAM FOLDER"
# writes there first (the save data the replay starts from), e.g. the
# hundred enemies of the horde replay over save_record's record:
#   scripts/frame-cost.sh --users build/default/tests/support/save_record \
#     --replay tests/data/replays/horde.replay --base 1820 --frames 400
#
# With --drawn the game draws every frame as it does on a display (its draws
# executed by the graphics stand-in, each presented frame made the window's
# picture, none written), headless at its default window size, over three
# scenes of the first-play replay (seed 1): the title menu,
# the main menu with its 3D background and the st000 battle. For each it
# prints the wall and CPU milliseconds (every thread) per frame between the
# game's first and last status lines in its N frames measured (--frames, at
# most and by default 1000), and, when
# perf is installed, the functions that take most of those frames, from a
# second run of the scene with perf attached for them alone (the sampling
# costs time of its own: the figures are the first run's).
# --threads T sets the rasteriser's worker threads (OVN_RASTER_THREADS);
# --scene NAME (title-menu, main-menu or battle) measures that scene alone.
#
# With --window the game runs as a player sees it: in a window on an X
# server of its own (Xvfb, 1600 x 900, on the first free display), its
# presents paced to the display's refresh, over save data a first run
# (headless, the first-play replay's keys up to the title's menu) wrote, so
# that it boots to the title without the first boot's notices. Once the
# title's menu shows over its looping movie, it prints the frames a second
# the game's status lines report and the share of one core the game's
# process took (user + system, every thread, /proc/PID/stat) over S seconds
# (--seconds, default 20).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: $0 [--frames N] [--runs R] [--base B] [--replay FILE [--seed S]] [--users PROGRAM] [BUILD_DIR]" >&2
  echo "       $0 --drawn [--frames N] [--threads T] [--scene NAME] [BUILD_DIR]" >&2
  echo "       $0 --window [--seconds S] [BUILD_DIR]" >&2
  exit 2
}
frames=3000
runs=3
base=100
replay=()
seed=1
build=build/default
drawn=0
threads=""
scene_only=""
window=0
seconds=20
users_program=""
frames_given=0
while [ $# -gt 0 ]; do
  case "$1" in
    --frames) [ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]*$ ]] || usage; frames="$2"; frames_given=1; shift 2 ;;
    --runs) [ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]*$ ]] || usage; runs="$2"; shift 2 ;;
    --base) [ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+$ ]] || usage; base="$2"; shift 2 ;;
    --replay) [ $# -ge 2 ] && [ -f "$2" ] || usage; replay=(--replay "$(realpath "$2")"); shift 2 ;;
    --seed) [ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+$ ]] || usage; seed="$2"; shift 2 ;;
    --users) [ $# -ge 2 ] && [ -x "$2" ] || usage; users_program="$(realpath "$2")"; shift 2 ;;
    --drawn) drawn=1; shift ;;
    --window) window=1; shift ;;
    --seconds) [ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]*$ ]] || usage; seconds="$2"; shift 2 ;;
    --threads) [ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]?$ ]] || usage; threads="$2"; shift 2 ;;
    --scene) [ $# -ge 2 ] && [[ "$2" =~ ^(title-menu|main-menu|battle)$ ]] || usage; scene_only="$2"; shift 2 ;;
    -*) usage ;;
    *) build="$1"; shift ;;
  esac
done
game="$build/game/vask"
[ -x "$game" ] || { echo "no game at $game: build it first (cmake --build --preset default)" >&2; exit 2; }
# Every run starts as a first boot: its save data goes to a scratch user
# folder, emptied before each run (the replays answer a first boot's
# notices), or holding only what --users wrote into it.
users="${TMPDIR:-/tmp}/vask-frame-cost-users.$$"
fresh_users() {
  rm -rf "$users"
  mkdir -p "$users"
  [ -z "$users_program" ] || "$users_program" "$users" >/dev/null
  export OVN_USER_DATA_DIR="$users"
}
trap 'rm -rf "$users"' EXIT
[ ${#replay[@]} -eq 0 ] || replay+=(--seed "$seed")
if [ "$drawn" -eq 0 ] && { [ -n "$threads" ] || [ -n "$scene_only" ]; }; then usage; fi
if [ "$window" -eq 1 ] && [ "$drawn" -eq 1 ]; then usage; fi

# The drawn scenes: name, the first line of the first-play replay left out
# with every line after it (a pattern; - for none), and the first frame
# measured. The title menu and the main menu stay on screen once the
# replay's keys stop before the key that leaves them: the title's menu
# shows from about frame 560 (its looping movie behind it, a new picture
# every frame), the main menu from about 800 (its comments and
# first-play.lines tell when each scene begins). The stage's chain opens
# with its prologue event and the home base's tutorial over a dark scene;
# the stage begins near frame 1560, the replay's pause menu is over it to
# about 1770, and the fight runs to the clear near 2930, so the battle is
# measured from 1800.
drawn_scenes=("title-menu ^104.Enter.press 620" "main-menu ^67.Enter.press 900" "battle - 1800")

# One scene: the game run over the replay's keys up to the cut, its status
# lines sampled with the wall clock and the process's CPU time as they come
# (one a second). With profile 1 the run is made again for perf alone,
# attached for the frames measured: its sampling costs the game CPU and wall
# time of its own, so the figures come from a run without it.
drawn_scene() {
  local name="$1" cut="$2" first="$3" tmp="$4" profile="$5"
  local last=$((first + drawn_frames))
  local replay="$tmp/$name.replay" samples="$tmp/$name.samples" perf_data="$tmp/$name.perf"
  local pid line frame now cpu perf_pid="" perf_done=0
  awk -v cut="$cut" 'cut != "-" && $0 ~ cut { exit } { print }' tests/data/replays/first-play.replay >"$replay"
  rm -f "$tmp/out"
  mkfifo "$tmp/out"
  # A capture folder makes the window want every frame; a capture interval
  # past the run's frames writes none.
  (
    cd "$build/game"
    [ -z "$threads" ] || export OVN_RASTER_THREADS="$threads"
    fresh_users
    OVN_CAPTURE_DIR="$tmp/capture" OVN_CAPTURE_EVERY=1000000 exec ./vask --frames $((last + 200)) \
      --replay "$replay" --seed 1 >"$tmp/out" 2>/dev/null
  ) &
  pid=$!
  : >"$samples"
  while IFS= read -r line; do
    case "$line" in
      "frame "*) ;;
      *) continue ;;
    esac
    now=$(date +%s%N)
    cpu=$(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || echo "")
    [ -n "$cpu" ] || continue
    frame="${line#frame }"
    frame="${frame%%,*}"
    echo "$frame $now $cpu" >>"$samples"
    if [ "$profile" -eq 1 ]; then
      if [ -z "$perf_pid" ] && [ "$perf_done" -eq 0 ] && [ "$frame" -ge "$first" ]; then
        perf record -N -q -p "$pid" -o "$perf_data" >/dev/null 2>&1 &
        perf_pid=$!
      elif [ -n "$perf_pid" ] && [ "$frame" -ge "$last" ]; then
        kill -INT "$perf_pid" 2>/dev/null || true
        wait "$perf_pid" 2>/dev/null || true
        perf_pid=""
        perf_done=1
      fi
    fi
  done <"$tmp/out"
  wait "$pid" 2>/dev/null || true
  if [ -n "$perf_pid" ]; then
    kill -INT "$perf_pid" 2>/dev/null || true
    wait "$perf_pid" 2>/dev/null || true
  fi
  if [ "$profile" -eq 1 ]; then
    if [ -f "$perf_data" ]; then
      perf report -i "$perf_data" --stdio --no-children --sort symbol 2>/dev/null |
        awk '/^ *[0-9.]+%/ { sub(/( +-)* *$/, ""); print "  " $0; if (++n == 12) exit }' || true
    fi
    return
  fi
  # From the first status line at or after the scene's first frame to the
  # first one at least N frames later: the lines come once a second, so a
  # short window at a high frame rate may hold one line or none; the run
  # goes on 200 frames past the window for that later line.
  awk -v name="$name" -v first="$first" -v last="$last" -v clk="$(getconf CLK_TCK)" '
    done || $1 < first { next }
    { if (!seen) { f0 = $1; t0 = $2; c0 = $3; seen = 1 } f1 = $1; t1 = $2; c1 = $3; if (f1 - f0 >= last - first) done = 1 }
    END {
      if (!seen || f1 <= f0) { printf "%s: too few status lines in frames %d to %d\n", name, first, last; exit }
      n = f1 - f0
      printf "%s: %.2f ms wall, %.2f ms CPU per frame (frames %d to %d, %.1f s)\n", name,
             (t1 - t0) / 1e6 / n, (c1 - c0) * 1000 / clk / n, f0, f1, (t1 - t0) / 1e9
    }' "$samples"
}

drawn_run() {
  local tmp scene drawn_frames=1000
  [ "$frames_given" -eq 0 ] || drawn_frames="$frames"
  # The fight lasts about 1100 frames from the first measured.
  [ "$drawn_frames" -le 1000 ] || { echo "--drawn measures at most 1000 frames a scene" >&2; exit 2; }
  tmp="$(mktemp -d)"
  echo "load average: $(cut -d ' ' -f 1-3 /proc/loadavg) on $(nproc) cores; rasteriser threads: ${threads:-default (4)}"
  for scene in "${drawn_scenes[@]}"; do
    [ -z "$scene_only" ] || [ "${scene%% *}" = "$scene_only" ] || continue
    # shellcheck disable=SC2086
    drawn_scene $scene "$tmp" 0
    # shellcheck disable=SC2086
    ! command -v perf >/dev/null 2>&1 || drawn_scene $scene "$tmp" 1
  done
  echo "load average after: $(cut -d ' ' -f 1-3 /proc/loadavg)"
  rm -rf "$tmp"
}

if [ "$drawn" -eq 1 ]; then
  drawn_run
  exit 0
fi

# The title menu in a window (--window).
game_pid=""
xvfb_pid=""
window_tmp=""
window_run() {
  command -v Xvfb >/dev/null 2>&1 || { echo "--window needs Xvfb (scripts/install-deps.sh installs it)" >&2; exit 2; }
  local tmp display="" i=0 t0 t1 c0 c1 l0
  tmp="$(mktemp -d)"
  # The game and its server end by their pids, whatever ends the script.
  window_tmp="$tmp"
  trap 'if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; fi
        if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
        rm -rf "$window_tmp" "$users"' EXIT
  echo "load average: $(cut -d ' ' -f 1-3 /proc/loadavg) on $(nproc) cores"
  fresh_users
  awk '$0 ~ /^104.Enter.press/ { exit } { print }' tests/data/replays/first-play.replay >"$tmp/title.replay"
  (cd "$build/game" && ./vask --quiet --frames 600 --replay "$tmp/title.replay" --seed 1 >/dev/null 2>&1) || true
  Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  while [ ! -s "$tmp/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  display="$(tr -d '\n' <"$tmp/display")"
  [ -n "$display" ] || { echo "Xvfb gave no display number" >&2; exit 1; }
  (cd "$build/game" && DISPLAY=":$display" exec stdbuf -oL ./vask >"$tmp/out" 2>/dev/null) &
  game_pid=$!
  # The opening movie plays to its end (about 20 s), then the menu shows.
  i=0
  until grep -q "title: movie title_loop" "$tmp/out" 2>/dev/null; do
    kill -0 $game_pid 2>/dev/null || { echo "the game ended before the title's menu" >&2; exit 1; }
    [ $i -lt 1200 ] || { echo "no title menu within 120 s" >&2; exit 1; }
    sleep 0.1
    i=$((i + 1))
  done
  sleep 2
  t0=$(date +%s%N)
  c0=$(awk '{ print $14 + $15 }' "/proc/$game_pid/stat")
  l0=$(wc -l <"$tmp/out")
  sleep "$seconds"
  t1=$(date +%s%N)
  c1=$(awk '{ print $14 + $15 }' "/proc/$game_pid/stat")
  tail -n +$((l0 + 1)) "$tmp/out" | grep "^frame " >"$tmp/status" || true
  awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v clk="$(getconf CLK_TCK)" '
    { fps = $3 + 0; sum += fps; n++; if (n == 1 || fps < low) low = fps; if (fps > high) high = fps }
    END {
      wall = (t1 - t0) / 1e9
      printf "title-menu in a window: %.1f%% of a core over %.1f s", (c1 - c0) / clk / wall * 100, wall
      if (n > 0) printf ", %.1f frames a second (%.1f to %.1f over %d status lines)", sum / n, low, high, n
      printf "\n"
    }' "$tmp/status"
  echo "load average after: $(cut -d ' ' -f 1-3 /proc/loadavg)"
}

if [ "$window" -eq 1 ]; then
  window_run
  exit 0
fi

# CPU milliseconds of one run of the game for $1 frames: the children's
# user and system time of a subshell that ran only the game.
cpu_ms() {
  local record
  record="$(mktemp)"
  # `times` runs in the subshell itself (in a pipe it would be a subshell's
  # of its own, which has no children).
  (
    fresh_users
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
  trap 'rm -f "$data"; rm -rf "$users"' EXIT
  fresh_users
  if perf record -N -q -o "$data" "$game" --frames $((base + frames)) --quiet "${replay[@]}" >/dev/null 2>&1; then
    echo "top functions (perf, $((base + frames)) frames):"
    perf report -i "$data" --stdio --no-children --sort symbol 2>/dev/null |
      awk '/^ *[0-9.]+%/ { sub(/( +-)* *$/, ""); print; if (++n == 15) exit }'
  else
    echo "perf could not record (perf_event_paranoid?)"
  fi
fi
