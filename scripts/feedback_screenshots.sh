#!/usr/bin/env bash
# Regenerates docs/screenshots/{shot-hit-marker,hud-ammo-health,aim-rifle-scope,aim-iron-sight}.png:
# the campaign's first level drawn offscreen for a returning player: a Kar98k shot at the vase on
# the table (muzzle flash, hit marker, the HUD with ammunition and health), and aiming the rifle
# scope and the pistol's iron sight.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/debug/razehold}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$game" --headless --scene Demo --frames 2 --data-dir "$dir" > /dev/null 2>&1
sqlite3 "$dir/store.db" "INSERT OR REPLACE INTO kv VALUES ('FirstCutScene', 'int', 1);
  INSERT OR REPLACE INTO kv VALUES ('ResolutionScale', 'float', 1.0);"  # full size offscreen too
start='{"frame": 5, "click": "HUD/StartDialog/Panel/StartButton"}
{"frame": 8, "click": "HUD/ItemsList/CloseButton"}'
shoot() {  # name frame script-lines
  printf '%s\n%s\n' "$start" "$3" > "$dir/input.jsonl"
  cp "$dir/store.db" "$dir/store.db.keep"
  "$game" --headless --scene Gameplay --data-dir "$dir" --input "$dir/input.jsonl" \
    --screenshot "docs/screenshots/$1.png" --at-frame "$2" > /dev/null 2>&1
  mv "$dir/store.db.keep" "$dir/store.db"
}
vase='{"frame": 12, "axis": "Mouse X", "value": -12.75}
{"frame": 12, "axis": "Mouse Y", "value": -11.3}'
shoot hud-ammo-health 18 "$vase"
shoot shot-hit-marker 21 "$vase
{\"frame\": 20, \"button\": \"Fire1\", \"state\": \"down\"}
{\"frame\": 22, \"button\": \"Fire1\", \"state\": \"up\"}"
shoot aim-rifle-scope 30 '{"frame": 12, "axis": "Mouse X", "value": 20}
{"frame": 14, "button": "Aim", "state": "down"}'
shoot aim-iron-sight 30 '{"frame": 10, "key": "Alpha2", "state": "down"}
{"frame": 11, "key": "Alpha2", "state": "up"}
{"frame": 12, "axis": "Mouse X", "value": 20}
{"frame": 14, "button": "Aim", "state": "down"}'
