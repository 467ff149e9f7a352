#!/usr/bin/env bash
# Sets everything up, builds the game and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)"

exec build/default/game/vask "$@"
