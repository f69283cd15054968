#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang with the sanitizers) and runs each one for
# a short time, SECONDS each (default 30). New inputs go to build/fuzz/corpus/<target>; the seed
# corpora in fuzz/corpus are only read. A crash stops the run and leaves its input in
# build/fuzz/crash-* (run the target on that file to see it again).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
# Not part of scripts/deps.sh: only fuzzing needs clang.
if ! command -v clang++ >/dev/null || ! dpkg-query -W libclang-rt-14-dev >/dev/null 2>&1; then
  echo "Fuzzing needs clang. Run as root: apt-get install -y clang libclang-rt-14-dev" >&2
  exit 1
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)"
for target in scene template input_script flags; do
  mkdir -p "build/fuzz/corpus/$target"
  echo "fuzz_$target: $seconds s"
  ./build/fuzz/fuzz/fuzz_$target "build/fuzz/corpus/$target" "fuzz/corpus/$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -artifact_prefix=build/fuzz/ \
    -print_final_stats=1 2>&1 | tail -n 12
done
