# Sourced by tools/web-setup.sh: Bullet, SDL2 and SDL2_mixer for WebAssembly, built from Debian's
# own source packages of the versions the native build links, once, into build/web-deps.
# Usage: web_deps DEPS_DIR

web_dep_version() {
  local v
  v=$(dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true)
  [ -n "$v" ] || v=$(apt-cache policy "$1" | awk '/Candidate:/ {print $2}')
  echo "$v"
}

# A private apt state holding deb-src twins of the machine's entries; the machine's own lists
# and sources are never touched.
web_private_apt() {
  local apt="$1/apt"
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/archives/partial"
  : >"$apt/sources.list.d/deb-src.sources"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed -n -e 's/^Types:.*\bdeb\b.*/Types: deb-src/' -e '/^#/d' -e 'p' "$f" >>"$apt/sources.list.d/deb-src.sources"
    echo >>"$apt/sources.list.d/deb-src.sources"
  done
  : >"$apt/sources.list.d/deb-src.list"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^deb \(.*\)/deb-src \1/p' "$f" >>"$apt/sources.list.d/deb-src.list"
  done
  web_apt=(-o "Dir::Etc::SourceParts=$apt/sources.list.d" -o Dir::Etc::SourceList=/dev/null
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache::Archives=$apt/archives" -o Dir::Cache::pkgcache=
    -o Dir::Cache::srcpkgcache=)
  if [ ! -f "$apt/updated" ]; then
    apt-get "${web_apt[@]}" update -qq
    touch "$apt/updated"
  fi
}

web_fetch_source() {  # SRC_PACKAGE BIN_PACKAGE DEPS -> prints the unpacked folder
  local src="$1" bin="$2" deps="$3"
  local version upstream dir
  version=$(web_dep_version "$bin")
  upstream=${version#*:}
  upstream=${upstream%-*}
  upstream=${upstream%+dfsg*}
  dir="$deps/src/$src-$upstream"
  if [ ! -d "$dir" ]; then
    mkdir -p "$deps/src"
    (cd "$deps/src" && apt-get "${web_apt[@]}" source -qq --only-source "$src=$version" >&2)
    # dpkg-source names the folder after the upstream version.
    local found
    found=$(find "$deps/src" -maxdepth 1 -type d -name "$src-${upstream}*" | head -n1)
    [ -n "$found" ] || { echo "web-setup: apt-get source $src=$version gave no folder" >&2; return 1; }
    [ "$found" = "$dir" ] || mv "$found" "$dir"
  fi
  echo "$dir"
}

web_build_dep() {  # NAME SOURCE_DIR DEPS CMAKE_ARGS...
  local name="$1" dir="$2" deps="$3"
  shift 3
  local stamp="$deps/prefix/.$name.done"
  [ -f "$stamp" ] && return 0
  echo "web-setup: building $name for WebAssembly (once; cached in $deps)"
  rm -rf "$deps/build/$name"
  emcmake cmake -S "$dir" -B "$deps/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps/prefix" -DCMAKE_PREFIX_PATH="$deps/prefix" \
    -DCMAKE_FIND_ROOT_PATH="$deps/prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$deps/build-$name.log" 2>&1 ||
    { tail -n 30 "$deps/build-$name.log"; return 1; }
  cmake --build "$deps/build/$name" -j "$(nproc)" >>"$deps/build-$name.log" 2>&1 &&
    cmake --install "$deps/build/$name" >>"$deps/build-$name.log" 2>&1 ||
    { tail -n 30 "$deps/build-$name.log"; return 1; }
  touch "$stamp"
}

web_deps() {
  local deps="$1"
  mkdir -p "$deps/prefix"
  local need=0 name
  for name in bullet sdl2 sdl2-mixer; do
    [ -f "$deps/prefix/.$name.done" ] || need=1
  done
  ((need)) || return 0
  web_private_apt "$deps"
  local bullet sdl mixer
  bullet=$(web_fetch_source bullet libbullet-dev "$deps")
  sdl=$(web_fetch_source libsdl2 libsdl2-dev "$deps")
  mixer=$(web_fetch_source libsdl2-mixer libsdl2-mixer-dev "$deps")
  web_build_dep bullet "$bullet" "$deps" -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_PYBULLET=OFF \
    -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
  web_build_dep sdl2 "$sdl" "$deps" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  # Only the WAV decoder: the game's sounds are WAV files.
  web_build_dep sdl2-mixer "$mixer" "$deps" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_INSTALL=ON \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_BUILD_SHARED_LIBS=OFF \
    -DSDL2_DIR="$deps/prefix/lib/cmake/SDL2"
  return 0
}
