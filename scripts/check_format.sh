#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it (.clang-format).
# Run by ctest as "clang_format"; `clang-format -i <file>` fixes a file it names.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${1:-clang-format}
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ ${#files[@]} -eq 0 ]; then
  echo "check_format: no tracked C++ files found (not a git checkout?)" >&2
  exit 1
fi
"$clang_format" --dry-run -Werror "${files[@]}"
