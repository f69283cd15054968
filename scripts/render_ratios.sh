#!/bin/bash
# Frame cost of the menu and play scenes as ratios to an empty scene (clear and present), on the
# offscreen driver: each round runs every row once with --benchmark, in turn, so a busy machine
# slows them alike; the ratios are the median over rounds, with their min-max.
#
#   scripts/render_ratios.sh [BINARY[:BINARY...]] [ROUNDS] [FRAMES]
#
# BINARY defaults to build/release/razehold, ROUNDS to 5, FRAMES to 120. Several binaries,
# separated by colons, are run side by side in every round (alternating), each against its own
# empty scene and with the assets of its own tree; each row is then also given against the first
# binary's empty scene, one unit for all (a build can make the empty frame itself cheaper). Extra flags for every run (say --width 1280 --height 720) go in RAZEHOLD_FLAGS.
#
# The graphics quality is the player's stored one: "Gameplay" and "Level" run on the save a new
# player has after the menu (Medium), "... low" and "... high" on saves where the menu's LOW or
# HIGH button was tapped. The software rasteriser runs one thread (LP_NUM_THREADS=1) unless
# LP_NUM_THREADS says otherwise.

set -euo pipefail
# One rasteriser thread, as a machine with one free core draws (and far less noise on a busy one).
export LP_NUM_THREADS="${LP_NUM_THREADS:-1}"
here="$(cd "$(dirname "$0")/.." && pwd)"
IFS=: read -r -a binaries <<<"${1:-$here/build/release/razehold}"
rounds="${2:-5}"
frames="${3:-120}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Each binary reads the assets of the tree it was built in (BINARY is TREE/build/PRESET/razehold),
# plus one empty scene at the end of the build list.
assets=()
for b in "${!binaries[@]}"; do
  tree="$(cd "$(dirname "${binaries[$b]}")/../.." && pwd)"
  dir="$work/assets-$b"
  mkdir -p "$dir/scenes"
  for entry in "$tree"/assets/*; do
    [ "$(basename "$entry")" = scenes ] || [ "$(basename "$entry")" = build.json ] ||
      ln -s "$entry" "$dir/$(basename "$entry")"
  done
  for scene in "$tree"/assets/scenes/*.json; do ln -s "$scene" "$dir/scenes/"; done
  echo '{ "objects": [] }' >"$dir/scenes/RatioEmpty.json"
  python3 - "$tree/assets/build.json" "$dir/build.json" <<'EOF'
import json, sys
names = json.load(open(sys.argv[1]))
json.dump(names + ["RatioEmpty"], open(sys.argv[2], "w"))
EOF
  assets+=("$dir")
done

# Saves with a quality chosen on the menu, made by the first binary; the "played" ones have also
# seen the first level's opening cut-scene, so the level starts at its mission dialog.
seed() {  # name, quality button or ""
  local dir="$work/seed-$1"
  mkdir -p "$dir"
  {
    echo '{"frame": 5, "click": "IntroCanvas/Intro/PlayButton"}'
    [ -z "$2" ] || echo "{\"frame\": 10, \"click\": \"MenuCanvas/MainMenuPanel/Quality/$2\"}"
  } >"$work/seed-$1.jsonl"
  RAZEHOLD_ASSETS_DIR="${assets[0]}" "${binaries[0]}" --headless -q --scene Main --frames 20 \
    --data-dir "$dir" --input "$work/seed-$1.jsonl" >/dev/null 2>&1
  cp -r "$dir" "$dir-played"
  RAZEHOLD_ASSETS_DIR="${assets[0]}" "${binaries[0]}" --headless -q --scene Gameplay \
    --frames 900 --data-dir "$dir-played" >/dev/null 2>&1
}
seed default ""
seed low LowButton
seed high HighButton

# "Gameplay" rows start the first level on a new save: its frames are the opening cut-scene's
# fade from black. "Level" rows start it after the cut-scene: the mission dialog over the room.
rows=("RatioEmpty" "Main" "Razehold" "Gameplay" "Gameplay low" "Gameplay high"
  "Level" "Level low" "Level high")

run() {  # binary index, row -> median frame time in ms
  local scene="${2%% *}" save=default
  [ "$scene" = "$2" ] || save="${2#* }"
  if [ "$scene" = Level ]; then
    scene=Gameplay
    save="$save-played"
  fi
  local data="$work/data-$RANDOM$RANDOM"
  cp -r "$work/seed-$save" "$data"
  RAZEHOLD_ASSETS_DIR="${assets[$1]}" "${binaries[$1]}" --headless --benchmark --frames "$frames" \
    --scene "$scene" --data-dir "$data" ${RAZEHOLD_FLAGS:-} 2>/dev/null |
    sed -n 's/.*median frame time \([0-9.]*\) ms.*/\1/p'
  rm -rf "$data"
}

results="$work/results"
for ((r = 0; r < rounds; ++r)); do
  for row in "${rows[@]}"; do
    for b in "${!binaries[@]}"; do
      t="$(run "$b" "$row")"
      [ -n "$t" ] || { echo "no benchmark line for $row (${binaries[$b]})" >&2; exit 1; }
      echo "$b|$row|$r|$t" >>"$results"
    done
  done
done

python3 - "$results" "${binaries[@]}" <<'EOF'
import collections, statistics, sys
times = collections.defaultdict(dict)  # (binary, row) -> round -> ms
for line in open(sys.argv[1]):
    b, row, r, t = line.strip().split("|")
    times[(int(b), row)][int(r)] = float(t)
binaries = sys.argv[2:]
# With several builds, each row is also given against the first build's empty scene (same round):
# a build whose empty frame got cheaper is then measured in the same unit as the others.
reference = times[(0, "RatioEmpty")]
for b, name in enumerate(binaries):
    print("%s" % name)
    print("  %-16s %9s   %-34s%s" % ("scene", "median ms", "ratio to empty: median (min-max)",
          "   to the first build's empty" if len(binaries) > 1 else ""))
    empty = times[(b, "RatioEmpty")]
    for (bb, row), ts in times.items():
        if bb != b:
            continue
        ratios = [ts[r] / empty[r] for r in ts]
        line = "  %-16s %9.3f   %6.1fx (%.1f-%.1f)" % (row, statistics.median(ts.values()),
                statistics.median(ratios), min(ratios), max(ratios))
        if len(binaries) > 1:
            against = [ts[r] / reference[r] for r in ts]
            line = "%-64s %6.1fx (%.1f-%.1f)" % (line, statistics.median(against), min(against),
                                               max(against))
        print(line)
EOF
