#!/usr/bin/env bash
# Installs what is needed, builds and starts the game. Without a display it runs headless with
# the autoplay bot. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target houseshatter
exec ./build/release/app/houseshatter "$@"
