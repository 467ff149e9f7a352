#!/usr/bin/env bash
# Sets everything up, builds and runs the tests.
#   scripts/test.sh            the default (optimised) build; benchmarks are built, not run
#   scripts/test.sh asan|tsan  the same under the sanitizers
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"

bash scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"
