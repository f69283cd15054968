#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it: in a window when there is a display,
# otherwise headless on the offscreen renderer, leaving a few screenshots of the run.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target razehold
display=no
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${SDL_VIDEODRIVER:-}" ]; then
  display=yes
fi
if [ $# -gt 0 ]; then
  # Without a display the game refuses to open a window; run it headless instead.
  if [ "$display" = no ] && [[ " $* " != *" --headless "* ]]; then
    set -- --headless "$@"
  fi
  exec ./build/release/razehold "$@"
fi
if [ "$display" = yes ]; then
  exec ./build/release/razehold
fi
echo "No display: running headless and writing screenshots to build/screenshots/"
mkdir -p build/screenshots
status=0
# The bots play from the boot scene on (a minute of game time, their moves in the log), on a
# save of their own so the player's progress is left alone.
save=$(mktemp -d)
trap 'rm -rf "$save"' EXIT
run=(--headless --autoplay --data-dir "$save" --seed 1 --ads fill=1,latency=0.2,viewer=watch)
./build/release/razehold "${run[@]}" --frames 3600 || status=$?
for frame in 60 600 1500; do
  rm -rf "$save" && mkdir -p "$save"
  ./build/release/razehold "${run[@]}" \
    --screenshot "build/screenshots/frame-$frame.png" --at-frame "$frame" || status=$?
done
ls -1 build/screenshots/*.png 2>/dev/null || true
exit "$status"
