#!/usr/bin/env bash
# Sets everything up, builds and runs the game. Arguments go to the game
# (for example: scripts/run.sh --headless --frames 600 --dump state.json).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec ./build/app/wyrmpath "$@"
