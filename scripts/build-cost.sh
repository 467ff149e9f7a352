#!/usr/bin/env bash
# What a build costs: CPU seconds by category (sources, tests, fuzz, bench,
# links) and the lines of code of each category.
#
#   scripts/build-cost.sh [BUILD_DIR]
#       reports a finished build (default build/default) from its .ninja_log:
#       the latest run of every step, so after incremental builds it is what
#       building the whole tree would cost now. ninja logs wall time per step,
#       which is the CPU time of a one-threaded compiler on an idle machine.
#   scripts/build-cost.sh --clean BUILD_DIR [PRESET] [SOURCE_DIR]
#       deletes BUILD_DIR, configures it from PRESET (default "default") of
#       SOURCE_DIR (default this tree) with the compiler cache off and a
#       launcher that records each compile and link's real CPU seconds
#       (user + system, every thread and child process), builds it with
#       -j ${JOBS:-4} and reports. This is the figure to compare.
#
# Steps are sorted by what they write: object files and precompiled headers
# by the top folder of the build tree (tests/, fuzz/, bench/, the rest are
# sources), libraries and programs are links.
set -euo pipefail
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"

# Launcher mode: run the command, append "<cpu ms> <output>" to the record.
if [ "${1:-}" = "--record" ]; then
  record="$2"; shift 2
  set +e
  "$@"
  status=$?
  set -e
  out=""
  prev=""
  for arg in "$@"; do
    if [ "$prev" = "-o" ]; then out="$arg"; fi
    prev="$arg"
  done
  if [ -n "$out" ]; then
    # `times` must run in this shell (a pipe would make it a subshell's):
    # its second line is the children's user and system time.
    times >"$record.$$"
    tail -n 1 "$record.$$" | awk -v out="$out" '{
      ms = 0
      for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); ms += (p[1] * 60 + p[2]) * 1000 }
      printf "%d %s\n", ms, out }' >>"$record"
    rm -f "$record.$$"
  fi
  exit $status
fi

if [ "${1:-}" = "--clean" ]; then
  [ $# -ge 2 ] || { echo "usage: $0 --clean BUILD_DIR [PRESET] [SOURCE_DIR]" >&2; exit 2; }
  build="$2"
  preset="${3:-default}"
  source="$(cd "${4:-$(dirname "$self")/..}" && pwd)"
  mkdir -p "$build"
  build="$(cd "$build" && pwd)"
  rm -rf "$build"
  mkdir -p "$build"
  record="$build/cost-cpu.log"
  launcher="bash;$self;--record;$record"
  (cd "$source" && cmake --preset "$preset" -B "$build" \
      -DCMAKE_C_COMPILER_LAUNCHER="$launcher" -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" \
      -DCMAKE_C_LINKER_LAUNCHER="$launcher" -DCMAKE_CXX_LINKER_LAUNCHER="$launcher" >/dev/null)
  start=$(date +%s)
  CCACHE_DISABLE=1 cmake --build "$build" -j "${JOBS:-4}" >"$build/cost-build.log" 2>&1 ||
    { tail -n 30 "$build/cost-build.log"; echo "build failed: $build/cost-build.log" >&2; exit 1; }
  echo "built $source ($preset) in $(( $(date +%s) - start )) s wall with -j ${JOBS:-4}"
  exec bash "$self" "$build"
fi

build="${1:-$(dirname "$self")/../build/default}"
[ -f "$build/.ninja_log" ] || { echo "no .ninja_log in $build (a Ninja build is needed)" >&2; exit 2; }
source="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")"

record="$build/cost-cpu.log"
[ -f "$record" ] || record=/dev/null
if [ "$record" = /dev/null ]; then
  echo "times: wall time of each step from .ninja_log"
else
  echo "times: CPU seconds of each compile and link (user + system); other steps from .ninja_log"
fi

# Lines of code of each category, from the source tree.
count_lines() {
  local total=0 dir n
  for dir in "$@"; do
    [ -d "$source/$dir" ] || continue
    n=$(find "$source/$dir" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.inl' \) \
          -exec cat {} + | wc -l)
    total=$((total + n))
  done
  echo "$total"
}
loc_sources=$(count_lines engine platform game tools)
loc_tests=$(count_lines tests)
loc_fuzz=$(count_lines fuzz)
loc_bench=$(count_lines bench)

awk -v record="$record" -v ls="$loc_sources" -v lt="$loc_tests" -v lf="$loc_fuzz" -v lb="$loc_bench" '
  FILENAME == record { cpu[$2] = $1; next }
  /^#/ { next }
  # .ninja_log v5: start end mtime output hash. A later line for an output
  # replaces an earlier one; the outputs of one step share start, end and hash.
  { line[$4] = $1 " " $2 " " $5; wall[$4] = $2 - $1 }
  END {
    for (out in line) {
      step = line[out]
      if (!(step in rep) || (out in cpu)) rep[step] = out
    }
    for (step in rep) {
      out = rep[step]
      ms = (out in cpu) ? cpu[out] : wall[out]
      if (out ~ /\.(o|obj|gch|pch)$/) {
        top = out; sub(/\/.*/, "", top)
        cat = (top == "tests" || top == "fuzz" || top == "bench") ? top : "sources"
      } else if (out in cpu || out ~ /\.(a|so)$/ || out ~ /(^|\/)[^.\/]+$/) {
        cat = "links"
      } else {
        cat = "other"
      }
      t[cat] += ms; n[cat]++; total += ms; steps++
    }
    loc["sources"] = ls; loc["tests"] = lt; loc["fuzz"] = lf; loc["bench"] = lb
    printf "%-8s %9s %6s %6s %8s\n", "category", "CPU s", "share", "steps", "lines"
    split("sources tests fuzz bench links other", order, " ")
    for (i = 1; i <= 6; i++) {
      c = order[i]
      if (!(c in t) && !(c in loc)) continue
      printf "%-8s %9.1f %5.0f%% %6d %8s\n", c, t[c] / 1000, total ? 100 * t[c] / total : 0, n[c], (c in loc) ? loc[c] : ""
    }
    printf "%-8s %9.1f %5s%% %6d %8d\n", "total", total / 1000, "100", steps, ls + lt + lf + lb
  }' "$record" "$build/.ninja_log"
