#!/usr/bin/env bash
# Installs the Debian packages the build needs, once. Quick when everything is present.
set -euo pipefail

# What the build, the tests and the format check use: the tests read store files with the sqlite3
# tool, the format check lists files with git.
PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev sqlite3
  nlohmann-json3-dev libglm-dev libbullet-dev libstb-dev
  libsdl2-dev
  # The cloud data connector's transfers (http, https and the shipped table's file address).
  libcurl4-openssl-dev
  # The window: OpenGL / OpenGL ES headers and EGL (SDL's offscreen driver draws through it),
  # Mesa's drivers including the llvmpipe software renderer (screenshots and tests without a
  # GPU or display), Dear ImGui for the debug inspector, and the fonts UI text is drawn with.
  libgl-dev libegl-dev libgles-dev libgl1-mesa-dri libegl-mesa0
  libimgui-dev fonts-dejavu-core fonts-wqy-microhei
  # The interface tweens: the easing curves of the tweening library (headers only).
  libtweeny-dev
  clang-format
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get update && $line" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
# shellcheck disable=SC2086
apt-get install -y -q --no-install-recommends ${missing[*]}
