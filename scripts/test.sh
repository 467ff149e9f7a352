#!/usr/bin/env bash
# Sets everything up, builds and runs the tests.
#   scripts/test.sh            the default (optimised) build; each benchmark runs for a moment, untimed
#   scripts/test.sh asan|tsan  the same under the sanitizers
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"

bash scripts/install-deps.sh
cmake --preset "$preset"
# The libraries' floors, from the configured target graph and the includes:
# a cycle or a link or include that runs up a floor fails the run, naming the pair.
python3 scripts/check-floors.py "build/$preset"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"

# The threaded test programs once more, every test twice in one process: a
# test that leaves threads, singletons, the manual clock or posted callbacks
# behind fails its second run.
for program in engine/core/ovn_core_tests engine/core/load/ovn_core_load_tests engine/app/ovn_app_tests \
  engine/input/hidpad/ovn_hidpad_tests platform/d3d11/platform_d3d11_tests; do
  "build/$preset/tests/$program" --gtest_repeat=2 --gtest_brief=1
done
