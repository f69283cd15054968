#!/usr/bin/env bash
# Regenerates docs/screenshots/season-{autumn,summer,winter}.png: the open world drawn offscreen
# 40 frames after the start button (the task list closed), with each season stored before the run.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/debug/razehold}
seasons=(autumn summer winter)
for id in 0 1 2; do
  dir=$(mktemp -d)
  "$game" --headless --scene Demo --frames 2 --data-dir "$dir" > /dev/null 2>&1
  sqlite3 "$dir/store.db" "INSERT OR REPLACE INTO kv VALUES ('themeNumber', 'int', $id);
    INSERT OR REPLACE INTO kv VALUES ('ResolutionScale', 'float', 1.0);"  # full size offscreen too
  printf '%s\n' '{"frame": 5, "click": "HUD/StartDialog/Panel/StartButton"}' \
    '{"frame": 8, "click": "HUD/ItemsList/CloseButton"}' > "$dir/input.jsonl"
  "$game" --headless --scene Razehold --data-dir "$dir" --input "$dir/input.jsonl" \
    --screenshot "docs/screenshots/season-${seasons[$id]}.png" --at-frame 40 > /dev/null 2>&1
  rm -rf "$dir"
done
