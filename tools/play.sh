#!/usr/bin/env bash
# Installs what is needed, builds and starts the game. Without a display the bot plays the ten
# houses once headless, printing a line per house and a summary. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target houseshatter
exec ./build/release/app/houseshatter "$@"
