#!/bin/bash
# How much of a core an idle screen costs in a real-time run on SDL's offscreen driver: process
# CPU time over wall time, after a few seconds of start-up. Give two binaries to compare them,
# run in turn, round after round.
#
#   scripts/idle_cpu.sh [SCENE] [SECONDS] [ROUNDS] BINARY [BINARY_B]
#
# SCENE defaults to Main, SECONDS to 8, ROUNDS to 3.

set -euo pipefail
scene="${1:-Main}"
seconds="${2:-8}"
rounds="${3:-3}"
shift 3 || true
binaries=("$@")
[ ${#binaries[@]} -gt 0 ] || binaries=("$(cd "$(dirname "$0")/.." && pwd)/build/release/razehold")
ticks="$(getconf CLK_TCK)"

cores() {  # binary -> cores used
  local data
  data="$(mktemp -d)"
  SDL_VIDEODRIVER=offscreen "$1" --scene "$scene" --data-dir "$data" >/dev/null 2>&1 &
  local pid=$!
  sleep 3
  local t0 w0 t1 w1
  t0="$(awk '{print $14 + $15}' "/proc/$pid/stat")"
  w0="$(date +%s.%N)"
  sleep "$seconds"
  t1="$(awk '{print $14 + $15}' "/proc/$pid/stat")"
  w1="$(date +%s.%N)"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  rm -rf "$data"
  python3 -c "print('%.3f' % (($t1 - $t0) / $ticks / ($w1 - $w0)))"
}

for ((r = 1; r <= rounds; ++r)); do
  for b in "${binaries[@]}"; do
    echo "round $r  $b: $(cores "$b") cores"
  done
done
