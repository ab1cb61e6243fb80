# Shared by ./play and ./test: makes sure the Debian packages are there, then configures and builds.
# Usage: source tools/setup.sh PRESET

packages=(
  cmake ninja-build g++ pkg-config
  xvfb xauth libsdl2-dev libsdl2-mixer-dev libgl-dev libgl1-mesa-dri libegl-dev libgles-dev
  libepoxy-dev libstb-dev fonts-dejavu-core libbullet-dev libcurl4-openssl-dev libcpp-httplib-dev
  libssl-dev openssl ca-certificates nlohmann-json3-dev libtomlplusplus-dev libcli11-dev
  libglm-dev libgtest-dev libgmock-dev libbenchmark-dev clang-tidy
  appstream desktop-file-utils man-db groff-base
)

source "$(dirname "${BASH_SOURCE[0]}")/packages.sh"
need_packages "Gold Road" "${packages[@]}"

preset="$1"
# CI sets GOLDROAD_WERROR=ON: there a warning fails the build.
cmake --preset "$preset" -DGOLDROAD_WERROR="${GOLDROAD_WERROR:-OFF}" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
