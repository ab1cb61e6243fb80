#!/usr/bin/env bash
# The browser build: installs what is missing (as root, like ./play and ./test), builds Bullet,
# SDL2 and SDL2_mixer for WebAssembly from Debian's source packages once, then builds the game
# into build/web/site. Usage: tools/web-setup.sh [web|web-test]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-web}"

packages=(
  cmake ninja-build pkg-config emscripten dpkg-dev ca-certificates
  nlohmann-json3-dev libtomlplusplus-dev libcli11-dev libstb-dev libglm-dev fonts-dejavu-core
  libbullet-dev libsdl2-dev libsdl2-mixer-dev
)
source tools/packages.sh
need_packages "The web build" "${packages[@]}"

# emscripten's tools load Debian's JavaScript modules; another node first on the PATH does not
# look where Debian puts them.
if ! node -e "require('acorn')" >/dev/null 2>&1; then export NODE_PATH=/usr/share/nodejs; fi

source tools/web-deps.sh
web_deps "$PWD/build/web-deps"

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
