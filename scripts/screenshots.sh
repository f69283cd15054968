#!/usr/bin/env bash
# Makes every picture the README shows, from the current build: release build, headless on the
# offscreen renderer, the bots playing on saves of their own (the player's save is never used).
# Runs are deterministic (fixed seed and frame time), so the frame of each picture is found
# by the log line that marks it: the first frame count whose headless run logs the line.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j 4 --target razehold
game=./build/release/razehold
out=docs/screenshots
mkdir -p "$out"
common=(--headless --seed 1 --ads fill=1,latency=0.2,viewer=watch)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A new player's save that draws the world at full resolution: on the offscreen (software)
# renderer the automatic scale would draw it at half size.
fresh_save() {
  rm -rf "$work/save" && mkdir -p "$work/save"
  sqlite3 "$work/save/store.db" \
    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL) WITHOUT ROWID;
     PRAGMA user_version = 1;
     INSERT INTO kv VALUES ('ResolutionScale', 'float', 1.0);"
}

# Whether a headless run with these arguments, on a fresh save, logs LINE.
logs_line() {
  local line=$1
  shift
  fresh_save && rm -f "$work/run.log"  # --log appends to its file
  "$game" "${common[@]}" --data-dir "$work/save" --log "$work/run.log" -q "$@" >/dev/null 2>&1 || true
  grep -qF -- "$line" "$work/run.log"
}

# The first frame at which a run with these arguments logs LINE (binary search on --frames).
frame_of() {
  local line=$1
  shift
  local lo=1 hi=6000
  if ! logs_line "$line" --frames "$hi" "$@"; then
    echo "screenshots: no \"$line\" within $hi frames" >&2
    exit 1
  fi
  while [ "$lo" -lt "$hi" ]; do
    local mid=$(((lo + hi) / 2))
    if logs_line "$line" --frames "$mid" "$@"; then hi=$mid; else lo=$((mid + 1)); fi
  done
  echo "$lo"
}

# shot NAME FRAME ARGS...: the picture of FRAME of a run with ARGS on a fresh save.
shot() {
  local name=$1 frame=$2
  shift 2
  fresh_save
  "$game" "${common[@]}" --data-dir "$work/save" -q "$@" \
    --screenshot "$out/$name.png" --at-frame "$frame"
  echo "$out/$name.png: frame $frame"
}

shop=(--autoplay-plan gun=2,levels=1,then=home)
shot main-menu "$(frame_of 'MenuPilot: the menu shows cash 5000' "${shop[@]}")" "${shop[@]}"
shot gun-selection "$(($(frame_of 'MenuPilot: confirm the purchase' "${shop[@]}") + 30))" "${shop[@]}"
shot level-selection "$(frame_of 'MenuPilot: the plan is done' "${shop[@]}")" "${shop[@]}"

level=(--autoplay-plan levels=1,then=stop)
# Three seconds into the opening cut-scene, counted from the frame the level scene is on (the
# loading screen comes before it; the first two seconds are still black).
shot gameplay-intro "$(($(frame_of 'Scene "Gameplay" is on' "${level[@]}") + 180))" "${level[@]}"
shot gameplay-start "$(frame_of 'Autopilot: press StartButton' "${level[@]}")" "${level[@]}"
shot gameplay-autoplay "$(frame_of 'Autopilot: the plan is done' "${level[@]}")" "${level[@]}"

world=(--autoplay-plan road=openworld,unlocks=1)
shot razehold-openworld "$(frame_of 'Autopilot: the plan is done' "${world[@]}")" "${world[@]}"

# The settings screen, opened from the main menu, in English.
printf '%s\n' '{"frame": 5, "click": "IntroCanvas/Intro/PlayButton"}' \
  '{"frame": 10, "click": "MenuCanvas/MainMenuPanel/SettingsButton"}' >"$work/settings.jsonl"
LC_ALL= LANG=en_US.UTF-8 shot settings 30 --scene Main --input "$work/settings.jsonl"

# The seasons of the open world.
scripts/season_screenshots.sh "$game"

# The first level for a returning player: a shot's hit marker, the HUD, the two sights.
scripts/feedback_screenshots.sh "$game"
