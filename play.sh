#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it: in a window when there is a display,
# otherwise headless on the offscreen renderer, leaving a few screenshots of the run.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target razehold
if [ $# -gt 0 ]; then
  exec ./build/release/razehold "$@"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/release/razehold
fi
echo "No display: running headless and writing screenshots to build/screenshots/"
mkdir -p build/screenshots
status=0
# With the campaign scene, the bot plays it (a minute of game time, its moves in the log).
scene=()
if [ -f assets/scenes/Gameplay.json ]; then
  scene=(--scene Gameplay --autoplay)
  ./build/release/razehold --headless "${scene[@]}" --frames 3600 || status=$?
fi
for frame in 60 300 900; do
  ./build/release/razehold --headless ${scene[@]+"${scene[@]}"} \
    --screenshot "build/screenshots/frame-$frame.png" --at-frame "$frame" || status=$?
done
ls -1 build/screenshots/*.png 2>/dev/null || true
exit "$status"
