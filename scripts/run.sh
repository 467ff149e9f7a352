#!/usr/bin/env bash
# Sets everything up, builds the game and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)"

exe=build/default/game/vask
if [ ! -x "$exe" ]; then
  echo "The build succeeded, but the game cannot start yet: its entry point is not built."
  exit 0
fi
exec "$exe" "$@"
