#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target razehold
if [ $# -eq 0 ]; then
  # Until the window exists, the game runs headless: the engine demo scene.
  set -- --headless --scene Demo --frames 600
fi
exec ./build/release/razehold "$@"
