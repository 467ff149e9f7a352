#!/usr/bin/env bash
# How much of the game the real program reaches: the share of the functions
# and lines of each folder of game/ and engine/ that the program tests run.
#
#   scripts/game-reach.sh [CMAKE_ARGS...]
#       configures the "coverage" preset (gcc's coverage counters, its own
#       folder build/coverage) with CMAKE_ARGS added, builds only what the
#       program tests need (the game, the sample tree and the fixture and
#       frame-check tools they call, the program test binary), clears the
#       counters, runs the program tests (every replay of tests/data/replays
#       and the online pairs: the VaskProgram.* and OnlineReplayProgram.*
#       tests) with ${TEST_JOBS:-4} at once, and reports.
#   scripts/game-reach.sh --report
#       reports on the counters the last run left, without building or
#       running anything.
#
# The report: a table with a row for each folder, worst first (its share of
# functions run, then of lines), and the totals of game/, engine/ and both,
# on standard output; build/coverage/reach/never-run.html lists by folder and
# file the functions no test ran; build/coverage/reach/reach.json holds the
# counts gcovr read. Failed tests are named, and still counted: what they ran
# before they failed was run. Env: JOBS (build parallelism, default nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=build/coverage
out=$build/reach
jobs=${JOBS:-$(nproc)}

if [ "${1:-}" != "--report" ]; then
  bash scripts/install-deps.sh
  cmake --preset coverage "$@"
  # Counters a changed object no longer matches would be merged into by the
  # runs the build makes (the sample tree's writer, the test listing).
  find "$build" -name '*.gcda' -delete
  cmake --build "$build" -j "$jobs" --target vask sample_data sample_tree save_record road_frame_check \
    fight_frame_check road_audio_check frame_run_check vask_program_tests
  # The build itself ran the sample tree's writer and listed the test
  # binary's tests: only what the tests run counts.
  find "$build" -name '*.gcda' -delete
  mkdir -p "$out"
  set +e
  ctest --test-dir "$build" -R '^(VaskProgram|OnlineReplayProgram)\.' -j "${TEST_JOBS:-4}" \
    --output-on-failure >"$out/ctest.log" 2>&1
  status=$?
  set -e
  grep -E "tests passed|tests failed" "$out/ctest.log" || true
  if [ $status -ne 0 ]; then
    echo "game-reach: these tests failed (their runs still count; see $out/ctest.log):"
    grep -E "^\s+[0-9]+ - " "$out/ctest.log" || true
  fi
fi

mkdir -p "$out"
# One JSON of every source's line and function counts, the gcov runs spread
# over the cores; only the game's and the engine's sources. The counters are
# plain adds (cmake/OvnSanitizers.cmake): a branch count that threads raced
# on can read negative, which gcovr's parser refuses; the lines and
# functions it reads are whole.
gcovr --root "$root" --object-directory "$root/$build" -j "$jobs" --gcov-ignore-parse-errors \
  --filter "$root/game/" --filter "$root/engine/" \
  --json "$out/reach.json" "$root/$build" >"$out/gcovr.log" 2>&1 || {
  echo "game-reach: gcovr failed (see $out/gcovr.log)"; exit 1; }
python3 scripts/game-reach-table.py "$out/reach.json" "$out/never-run.html"
echo "game-reach: functions never run: $out/never-run.html"
