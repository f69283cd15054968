#!/usr/bin/env bash
# Regenerates docs/screenshots/{mission-dialog,level-complete-stars,level-selection-stars}.png: the
# mission dialog of the third level (its number and time limit; taken once the panel has faded
# in and the message is typed out), the level-complete dialog with the stars the bot earned on
# the first level, and the level selection with stored stars on the open levels. English,
# offscreen, on a save of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/debug/razehold}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export LC_ALL= LANG=en_US.UTF-8
fresh() {
  rm -rf "$dir/save" && mkdir -p "$dir/save"
  "$game" --headless --scene Demo --frames 2 --data-dir "$dir/save" > /dev/null 2>&1
  sqlite3 "$dir/save/store.db" "INSERT OR REPLACE INTO kv VALUES ('FirstCutScene', 'int', 1);"
}
set_int() { sqlite3 "$dir/save/store.db" "INSERT OR REPLACE INTO kv VALUES ('$1', 'int', $2);"; }
set_text() { sqlite3 "$dir/save/store.db" "INSERT OR REPLACE INTO kv VALUES ('$1', 'string', '$2');"; }

fresh
set_int CurrentLevel 2
"$game" --headless --data-dir "$dir/save" --scene Gameplay --frames 200 \
  --screenshot docs/screenshots/mission-dialog.png --at-frame 190 > /dev/null 2>&1

# The bot's run stops on the frame the level-complete dialog comes up; a first run finds it.
bot=(--headless --seed 1 --scene Gameplay --dt 0.0333333 --autoplay-plan levels=1,then=stop
  --frames 6000)
fresh
last=$("$game" "${bot[@]}" --data-dir "$dir/save" --screenshot "$dir/probe.png" --at-frame 6000 \
  2>&1 | sed -n 's/.*run ended at frame \([0-9]*\).*/\1/p' || true)
fresh
"$game" "${bot[@]}" --data-dir "$dir/save" \
  --screenshot docs/screenshots/level-complete-stars.png --at-frame "$last" > /dev/null 2>&1

fresh
set_int Level0Stars 2 && set_text Level0CompleteStatus Completed && set_int Level0BestTime 41
set_int Level1Stars 3 && set_text Level1CompleteStatus Completed && set_int Level1BestTime 63
set_text CurrentLevel1Status Unlocked && set_text CurrentLevel2Status Unlocked
set_int SelectedGun 1
printf '%s\n' '{"frame": 5, "click": "IntroCanvas/Intro/PlayButton"}' \
  '{"frame": 10, "click": "MenuCanvas/MainMenuPanel/PlayButton"}' \
  '{"frame": 15, "click": "GunSelection/Panel/Shop/PrimaryGunsPanel/Entries/Gun1/PlayButton"}' \
  > "$dir/input.jsonl"
"$game" --headless --data-dir "$dir/save" --scene Main --input "$dir/input.jsonl" --frames 40 \
  --screenshot docs/screenshots/level-selection-stars.png --at-frame 35 > /dev/null 2>&1
