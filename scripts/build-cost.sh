#!/usr/bin/env bash
# What a build costs: CPU seconds by category (sources, tests, fuzz, bench,
# links) and the lines of code of each category.
#
#   scripts/build-cost.sh --clean BUILD_DIR [PRESET] [SOURCE_DIR]
#       deletes BUILD_DIR, configures it from PRESET (default "default") of
#       SOURCE_DIR (default this tree) with a launcher that records the CPU
#       seconds (user + system, every thread and child process) of each
#       compile, link and archive step, builds it with -j ${JOBS:-4} and the
#       compiler cache off, and reports. This is the figure to compare; on a
#       busy machine it still grows a little, so compare builds made
#       back to back.
#   scripts/build-cost.sh [BUILD_DIR]
#       reports a finished build (default build/default). Without the
#       launcher's record the times are the wall times of .ninja_log: the
#       latest run of every step, so after incremental builds it is what
#       building everything would cost now, if the machine was otherwise idle.
#
# After the categories come the slowest steps and the headers that cost the
# most to read: each header's lines times the objects that read it (from
# Ninja's dependency record), ${TOP:-12} of each.
#
# Steps are sorted by what they write: object files and precompiled headers
# by the top folder of the build tree (tests/, fuzz/ and bench/; the rest are
# sources), libraries and programs are links.
set -euo pipefail
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"

# Launcher: runs a command and appends "<cpu ms> <output> <tool>" to the
# record. The output is what follows -o, else the first library named
# (making an archive is three commands: rm, ar and ranlib).
if [ "${1:-}" = "--record" ]; then
  record="$2"
  shift 2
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
  if [ -z "$out" ]; then
    for arg in "$@"; do
      case "$arg" in *.a | *.so) out="$arg"; break ;; esac
    done
  fi
  if [ -n "$out" ]; then
    # `times` runs in this shell (in a pipe it would be a subshell's): its
    # second line is the children's user and system time.
    times >"$record.$$"
    tail -n 1 "$record.$$" | awk -v out="$out" -v tool="$(basename "$1")${2:+_$2}" '{
      ms = 0
      for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); ms += (p[1] * 60 + p[2]) * 1000 }
      printf "%d %s %s\n", ms, out, tool }' >>"$record"
    rm -f "$record.$$"
  fi
  exit $status
fi

if [ "${1:-}" = "--clean" ]; then
  [ $# -ge 2 ] || { echo "usage: $0 --clean BUILD_DIR [PRESET] [SOURCE_DIR]" >&2; exit 2; }
  preset="${3:-default}"
  source="$(cd "${4:-$(dirname "$self")/..}" && pwd)"
  mkdir -p "$2"
  build="$(cd "$2" && pwd)"
  [ "$build" != "$source" ] || { echo "BUILD_DIR must not be the source tree" >&2; exit 2; }
  rm -rf "$build"
  mkdir -p "$build"
  launcher="bash $self --record $build/cost-cpu.log"
  printf 'set_property(GLOBAL PROPERTY RULE_LAUNCH_COMPILE "%s")\nset_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "%s")\n' \
    "$launcher" "$launcher" >"$build/cost-launch.cmake"
  (cd "$source" && cmake --preset "$preset" -B "$build" -DCMAKE_PROJECT_INCLUDE="$build/cost-launch.cmake" >/dev/null)
  start=$(date +%s)
  CCACHE_DISABLE=1 cmake --build "$build" -j "${JOBS:-4}" >"$build/cost-build.log" 2>&1 ||
    { tail -n 30 "$build/cost-build.log"; echo "build failed: $build/cost-build.log" >&2; exit 1; }
  echo "built $source ($preset) in $(($(date +%s) - start)) s wall with -j ${JOBS:-4}"
  exec bash "$self" "$build"
fi

build="${1:-$(dirname "$self")/../build/default}"
[ -f "$build/.ninja_log" ] || { echo "no .ninja_log in $build (a Ninja build is needed)" >&2; exit 2; }
source="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")"

record="$build/cost-cpu.log"
if [ -f "$record" ]; then
  echo "CPU seconds (user + system) of each compile, link and archive step"
else
  record=/dev/null
  echo "wall seconds of each step, from .ninja_log"
fi

# Lines of code of each category, from the source tree.
count_lines() {
  local dir
  for dir in "$@"; do
    [ -d "$source/$dir" ] || continue
    find "$source/$dir" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.inl' \) -exec cat {} +
  done | wc -l
}

awk -v record="$record" -v ls="$(count_lines engine platform game tools)" -v lt="$(count_lines tests)" \
    -v lf="$(count_lines fuzz)" -v lb="$(count_lines bench)" '
  # The latest record of each tool for an output, added up over the tools.
  FILENAME == record { rec[$2 " " $3] = $1; next }
  /^#/ { next }
  # .ninja_log v5: start end mtime output hash. A later line for an output
  # replaces an earlier one; the outputs of one step share start, end and hash.
  { line[$4] = $1 " " $2 " " $5; wall[$4] = $2 - $1 }
  END {
    for (key in rec) { split(key, k, " "); cpu[k[1]] += rec[key] }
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
    printf "%-8s %9s %6s %6s %8s\n", "category", "seconds", "share", "steps", "lines"
    split("sources tests fuzz bench links other", order, " ")
    for (i = 1; i <= 6; i++) {
      c = order[i]
      if (!(c in t) && !(c in loc)) continue
      printf "%-8s %9.1f %5.0f%% %6d %8s\n", c, t[c] / 1000, total ? 100 * t[c] / total : 0, n[c], (c in loc) ? loc[c] : ""
    }
    printf "%-8s %9.1f %5s%% %6d %8d\n", "total", total / 1000, "100", steps, ls + lt + lf + lb
  }' "$record" "$build/.ninja_log"

top="${TOP:-12}"
# head ends its pipe early: that is no failure.
set +o pipefail
echo
echo "slowest steps (seconds)"
awk -v record="$record" '
  FILENAME == record { cpu[$2] += $1; next }
  /^#/ { next }
  { wall[$4] = $2 - $1 }
  END {
    if (length(cpu)) for (out in cpu) printf "%9.1f %s\n", cpu[out] / 1000, out
    else for (out in wall) printf "%9.1f %s\n", wall[out] / 1000, out
  }' "$record" "$build/.ninja_log" | sort -rn | head -n "$top"

# Ninja's record: an output line ("out: #deps N, ...") and then one indented
# line per input, the source first.
echo
echo "headers by lines read (objects x lines; objects reading it)"
reads="$(mktemp)"
trap 'rm -f "$reads"' EXIT
ninja -C "$build" -t deps 2>/dev/null | awk '
  /^[^ ]/ { first = 1; next }
  /^    / { if (first) { first = 0; next } n[$1]++ }
  END { for (h in n) print n[h], h }' >"$reads"
awk '{ print $2 }' "$reads" | xargs -r wc -l 2>/dev/null | awk -v reads="$reads" '
  FILENAME == reads { n[$2] = $1; next }
  ($2 in n) { printf "%10d %6d %s\n", n[$2] * $1, n[$2], $2 }' "$reads" - | sort -rn | head -n "$top"
