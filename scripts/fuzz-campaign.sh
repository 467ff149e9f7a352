#!/usr/bin/env bash
# usage: scripts/fuzz-campaign.sh [SECONDS] [JOBS]
#
# Runs every libFuzzer target of the fuzz preset for SECONDS (default 60)
# from its seeds, JOBS targets at once (default 4), each on one core in its
# own folder, and prints one line per target (executions, the seconds it
# ran, executions a second, coverage, findings) and a total. Builds the
# fuzz preset in build/fuzz first when its targets are missing or out of
# date (with FUZZ_ONLY, only the targets it picks).
#
# Each target's folder, under FUZZ_DIR (default build/fuzz/campaign), keeps
# its grown corpus ("corpus", where a later campaign goes on from), the
# inputs that made it fail ("findings": crash-, leak-, timeout-, oom-) and
# libFuzzer's log ("log"). A finding's input replays with
# `build/fuzz/.../fuzz_NAME FILE`.
#
# Environment:
#   FUZZ_RUNS=N      stop each target after N executions (libFuzzer -runs);
#                    SECONDS then only caps the time (0: no cap)
#   FUZZ_ONLY="a b"  only the targets whose names match one of these
#                    extended regular expressions (whole names), run in the
#                    order of the patterns (a target under its first match)
#   FUZZ_UNTIL=T     a deadline (seconds since the epoch, or HH:MM today):
#                    a target runs no later than T (its time is cut to what
#                    is left) and one not started by T is not run ("not run")
#   FUZZ_TIMEOUT=S   seconds one input may take before it is a finding
#                    (default 25)
#   FUZZ_DIR=DIR     the campaign's folder
#   FUZZ_WORKERS=W   each target runs as W libFuzzer processes sharing its
#                    corpus (-jobs=W -workers=W), each with FUZZ_RUNS/W of
#                    the executions and a log of its own (fuzz-N.log); the
#                    line sums their executions and rates. JOBS counts
#                    targets, so the campaign takes JOBS*W cores (default 1)
#
# Floors: a target must reach 1,000 executions a second, or 100 where its
# source says "Heavy input:" and why. A line under its floor ends in
# "below floor". Exit code 0 when no target has a finding or is below its
# floor, 1 when one has a finding, 2 when one is below its floor only.
set -uo pipefail

seconds=${1:-60}
jobs=${2:-4}
case "$seconds$jobs" in *[!0-9]*) echo "usage: $0 [SECONDS] [JOBS]" >&2; exit 64 ;; esac
[ "$jobs" -ge 1 ] || { echo "usage: $0 [SECONDS] [JOBS] (JOBS at least 1)" >&2; exit 64; }
runs=${FUZZ_RUNS:-}
case "$runs" in *[!0-9]*) echo "$0: FUZZ_RUNS must be a number" >&2; exit 64 ;; esac
[ -n "$runs" ] || [ "$seconds" -gt 0 ] || { echo "$0: SECONDS must be above 0 without FUZZ_RUNS" >&2; exit 64; }
timeout=${FUZZ_TIMEOUT:-25}
workers=${FUZZ_WORKERS:-1}
case "$workers" in ''|*[!0-9]*|0) echo "$0: FUZZ_WORKERS must be a number above 0" >&2; exit 64 ;; esac
until=${FUZZ_UNTIL:-}
case "$until" in
  '') ;;
  *[!0-9]*) until=$(date -d "$until" +%s 2>/dev/null) || { echo "$0: FUZZ_UNTIL must be epoch seconds or HH:MM" >&2; exit 64; } ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
dir=${FUZZ_DIR:-$build/campaign}
# Each target runs inside its folder: the folder must not be relative.
mkdir -p "$dir" && dir=$(cd "$dir" && pwd) || { echo "$0: cannot make $dir" >&2; exit 64; }

# ---- Build ------------------------------------------------------------------
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [ ! -f "$build/build.ninja" ]; then
  (cd "$root" && cmake --preset fuzz "${launcher[@]}") >"${TMPDIR:-/tmp}/fuzz-campaign-configure.$$.log" 2>&1 ||
    { echo "$0: configuring the fuzz preset failed (${TMPDIR:-/tmp}/fuzz-campaign-configure.$$.log)" >&2; exit 70; }
fi
manifest="$build/fuzz-targets.txt"
# The targets of the manifest that FUZZ_ONLY picks (all without it), in the
# order of its patterns.
select_targets() {
  selected=()
  [ -f "$manifest" ] || return 0
  local name binary source pattern
  local -A taken=()
  if [ -z "${FUZZ_ONLY:-}" ]; then
    while IFS='|' read -r name binary source; do
      [ -n "$name" ] && selected+=("$name|$binary|$source")
    done <"$manifest"
    return 0
  fi
  for pattern in $FUZZ_ONLY; do
    while IFS='|' read -r name binary source; do
      [ -n "$name" ] && [ -z "${taken[$name]:-}" ] || continue
      [[ "$name" =~ ^($pattern)$ ]] || continue
      taken[$name]=1
      selected+=("$name|$binary|$source")
    done <"$manifest"
  done
}
# Only the picked targets are built (and the seed writer); a target that
# the build's own configure step adds to the manifest is built after it.
build_targets=(fuzz_targets)
if [ -n "${FUZZ_ONLY:-}" ]; then
  select_targets
  build_targets=(fuzz_seeds)
  for line in "${selected[@]}"; do build_targets+=("fuzz_${line%%|*}"); done
fi
cmake --build "$build" --target "${build_targets[@]}" -j "${FUZZ_BUILD_JOBS:-6}" >"$build/fuzz-build.log" 2>&1 ||
  { echo "$0: building the fuzz targets failed ($build/fuzz-build.log)" >&2; exit 70; }
[ -f "$manifest" ] || { echo "$0: $manifest missing" >&2; exit 70; }
select_targets
[ "${#selected[@]}" -gt 0 ] || { echo "$0: no target selected" >&2; exit 64; }
missing=()
for line in "${selected[@]}"; do
  IFS='|' read -r name binary source <<<"$line"
  [ -x "$binary" ] || missing+=("fuzz_$name")
done
if [ "${#missing[@]}" -gt 0 ]; then
  cmake --build "$build" --target "${missing[@]}" -j "${FUZZ_BUILD_JOBS:-6}" >>"$build/fuzz-build.log" 2>&1 ||
    { echo "$0: building the fuzz targets failed ($build/fuzz-build.log)" >&2; exit 70; }
fi
mkdir -p "$dir"
rm -rf "$dir/.seeds"
"$build/fuzz/fuzz_seeds" "$dir/.seeds" >/dev/null || { echo "$0: writing the seeds failed" >&2; exit 70; }

# One target: its folder, its seeds, libFuzzer on one core.
run_one() {
  local name=$1 binary=$2 source=$3 target="$dir/$1"
  mkdir -p "$target/corpus" "$target/findings"
  local limits=(-timeout="$timeout" -print_final_stats=1 -artifact_prefix="$target/findings/")
  # A dictionary beside the target's source (<name>.dict) guides its mutations.
  local dict="${source%_fuzz.cpp}.dict"
  [ -f "$dict" ] && limits+=(-dict="$dict")
  if [ -n "$runs" ]; then
    # Workers share the executions: together they make FUZZ_RUNS.
    limits+=(-runs="$(( (runs + workers - 1) / workers ))")
  fi
  [ "$workers" -gt 1 ] && limits+=(-jobs="$workers" -workers="$workers")
  local cap=$seconds
  if [ -n "$until" ]; then
    local left=$(( until - $(date +%s) ))
    if [ "$left" -le 0 ]; then echo skipped >"$target/status"; return; fi
    [ "$cap" -eq 0 ] || [ "$left" -lt "$cap" ] && cap=$left
  fi
  [ "$cap" -gt 0 ] && limits+=(-max_total_time="$cap")
  local seeds=()
  [ -d "$dir/.seeds/$name" ] && seeds=("$dir/.seeds/$name")
  rm -f "$target"/fuzz-*.log
  local begin=$(date +%s)
  (cd "$target" && exec "$binary" "${limits[@]}" corpus "${seeds[@]}") >"$target/log" 2>&1
  echo $? >"$target/status"
  echo $(( $(date +%s) - begin )) >"$target/seconds"
}

# Each target runs in its own process group, so that an interrupted
# campaign ends exactly the processes it started.
set -m
pids=()
stop() {
  for pid in "${pids[@]}"; do kill -- "-$pid" 2>/dev/null; done
  exit 130
}
trap stop INT TERM

start=$(date +%s)
for line in "${selected[@]}"; do
  IFS='|' read -r name binary source <<<"$line"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  rm -f "$dir/$name/status" "$dir/$name/seconds"
  run_one "$name" "$binary" "$source" &
  pids+=($!)
done
wait
elapsed=$(( $(date +%s) - start ))

# ---- Report -----------------------------------------------------------------
printf '%-34s %12s %9s %7s %7s %8s\n' target executions seconds "execs/s" cov findings
total_runs=0 total_findings=0 below=0 failed=0
for line in "${selected[@]}"; do
  IFS='|' read -r name binary source <<<"$line"
  log="$dir/$name/log"
  # With workers, each worker's log holds its figures: executions and
  # rates add up, coverage is the highest any worker reached.
  logs=("$log")
  compgen -G "$dir/$name/fuzz-*.log" >/dev/null && logs=("$dir/$name"/fuzz-*.log)
  if [ "$(cat "$dir/$name/status" 2>/dev/null)" = skipped ]; then
    printf '%-34s %12s %9s %7s %7s %8s not run (FUZZ_UNTIL)\n' "$name" - - - - -
    continue
  fi
  executions="" rate="" cov=""
  for one in "${logs[@]}"; do
    e=$(sed -n 's/^stat::number_of_executed_units: *//p' "$one" | tail -1)
    r=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$one" | tail -1)
    c=$(grep -o 'cov: [0-9]*' "$one" | tail -1 | cut -d' ' -f2)
    [ -n "$e" ] && executions=$(( ${executions:-0} + e ))
    [ -n "$r" ] && rate=$(( ${rate:-0} + r ))
    [ -n "$c" ] && [ "$c" -gt "${cov:-0}" ] && cov=$c
  done
  findings=$(find "$dir/$name/findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  status=$(cat "$dir/$name/status" 2>/dev/null || echo '?')
  # A run that failed without leaving an input (a failed start-up) counts too.
  [ "$status" != 0 ] && [ "$findings" = 0 ] && findings=1
  floor=1000
  grep -q 'Heavy input:' "$source" 2>/dev/null && floor=100
  note=""
  # The floor is a core's: workers' summed rate is shared among them.
  if [ $(( ${rate:-0} / workers )) -lt "$floor" ]; then note=" below floor ($floor)"; below=$((below + 1)); fi
  [ "$workers" -gt 1 ] && note="$note ($workers workers)"
  took=$(cat "$dir/$name/seconds" 2>/dev/null || echo '?')
  printf '%-34s %12s %9s %7s %7s %8s%s\n' "$name" "${executions:-?}" "$took" "${rate:-?}" "${cov:-?}" "$findings" "$note"
  total_runs=$((total_runs + ${executions:-0}))
  total_findings=$((total_findings + findings))
  [ "$findings" -gt 0 ] && failed=$((failed + 1))
done
printf '%-34s %12s %9s %7s %7s %8s\n' "total (${#selected[@]} targets)" "$total_runs" "$elapsed" \
  "$(( elapsed > 0 ? total_runs / elapsed : total_runs ))" "" "$total_findings"
[ "$below" -gt 0 ] && echo "$below target(s) below their floor"
[ "$failed" -gt 0 ] && { echo "findings are kept in $dir/<target>/findings"; exit 1; }
[ "$below" -gt 0 ] && exit 2
exit 0
