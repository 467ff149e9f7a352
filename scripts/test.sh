#!/usr/bin/env bash
# Sets everything up, builds and runs the tests.
#   scripts/test.sh            the default (optimised) build; each benchmark runs for a moment, untimed
#   scripts/test.sh asan|tsan  the same under the sanitizers
# Environment: OVN_JOBS, the build's jobs (default: the machine's cores);
# OVN_TEST_JOBS, the tests run at once (default OVN_JOBS). On a machine shared
# with others, give it your share.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
jobs="${OVN_JOBS:-$(nproc)}"
test_jobs="${OVN_TEST_JOBS:-$jobs}"
for count in "$jobs" "$test_jobs"; do
  case "$count" in
    '' | *[!0-9]* | 0*) echo "$0: OVN_JOBS and OVN_TEST_JOBS must be numbers above 0" >&2; exit 64 ;;
  esac
done

bash scripts/install-deps.sh
cmake --preset "$preset"
# The libraries' floors, from the configured target graph and the includes:
# a cycle or a link or include that runs up a floor fails the run, naming the pair.
python3 scripts/check-floors.py "build/$preset"
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$test_jobs"

# The threaded test programs once more, every test twice in one process: a
# test that leaves threads, singletons, the manual clock or posted callbacks
# behind fails its second run.
for program in engine/core/ovn_core_tests engine/core/load/ovn_core_load_tests engine/app/ovn_app_tests \
  engine/input/hidpad/ovn_hidpad_tests platform/d3d11/platform_d3d11_tests; do
  "build/$preset/tests/$program" --gtest_repeat=2 --gtest_brief=1
done
