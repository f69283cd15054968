#!/usr/bin/env bash
# Regenerates docs/screenshots/terrain-paths.png: the trodden paths of the east yard in summer,
# seen from above the sidewalk. The campaign house has no camera there, so the picture is taken
# from a copy of the assets whose "Gameplay" scene has one viewing camera added (drawn last, over
# the player's view); nothing else in the scene changes.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/debug/razehold}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r assets "$work/assets"
python3 - "$work/assets/scenes/Gameplay.json" <<'PY'
import json, sys
path = sys.argv[1]
scene = json.load(open(path))
scene["objects"].append({"name": "ViewingCamera", "position": [18, 4, -13], "rotation": [18, -25, 0],
                         "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "nearClip": 0.1,
                                                                        "farClip": 400, "depth": 50}}]})
json.dump(scene, open(path, "w"))
PY
"$game" --headless --scene Demo --frames 2 --data-dir "$work/save" > /dev/null 2>&1
sqlite3 "$work/save/store.db" "INSERT OR REPLACE INTO kv VALUES ('themeNumber', 'int', 1);
  INSERT OR REPLACE INTO kv VALUES ('FirstCutScene', 'int', 1);"
printf '%s\n' '{"frame": 5, "click": "HUD/StartDialog/Panel/StartButton"}' \
  '{"frame": 8, "click": "HUD/ItemsList/CloseButton"}' > "$work/input.jsonl"
RAZEHOLD_ASSETS_DIR="$work/assets" "$game" --headless --scene Gameplay --data-dir "$work/save" \
  --input "$work/input.jsonl" --screenshot "$PWD/docs/screenshots/terrain-paths.png" \
  --at-frame 30 > /dev/null 2>&1
