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

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing ${#missing[@]} missing packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Gold Road needs these Debian packages. Install them with:"
    echo "  sudo apt-get install --no-install-recommends ${missing[*]}"
    exit 1
  fi
fi

preset="$1"
# CI sets GOLDROAD_WERROR=ON: there a warning fails the build.
cmake --preset "$preset" -DGOLDROAD_WERROR="${GOLDROAD_WERROR:-OFF}" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
