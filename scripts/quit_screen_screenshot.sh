#!/usr/bin/env bash
# Regenerates docs/screenshots/quit-screen.png: the menu's quit dialog, drawn offscreen, with the
# cross-promotion card the seed picks, showing the picture downloaded from the shipped table.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/debug/razehold}
dir=$(mktemp -d)
printf '%s\n' '{"frame": 5, "click": "IntroCanvas/Intro/PlayButton"}' \
  '{"gameTime": 20, "click": "MenuCanvas/MainMenuPanel/Footer/ExitButton"}' > "$dir/input.jsonl"
"$game" --headless --scene Main --dt 0.0333333 --seed 3 --data-dir "$dir" --input "$dir/input.jsonl" \
  --screenshot docs/screenshots/quit-screen.png --at-frame 640 > /dev/null 2>&1
rm -rf "$dir"
