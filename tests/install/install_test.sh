#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and runs the installed game headless: it must
# find its scenes and identifier files under the prefix, not in the checkout.
# Usage: install_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake_cmd="$1"
build="$2"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
prefix=/usr/local

DESTDIR="$root" "$cmake_cmd" --install "$build" --prefix "$prefix" >/dev/null
inst="$root$prefix"
for f in bin/goldroad share/goldroad/scenes/Openloading.json share/goldroad/ids/app.txt share/goldroad/legal/privacy.html share/goldroad/assets \
         share/applications/goldroad.desktop share/icons/hicolor/scalable/apps/goldroad.svg; do
  [ -e "$inst/$f" ] || { echo "not installed: $f"; exit 1; }
done

"$inst/bin/goldroad" --version
"$inst/bin/goldroad" --headless --seconds 1 --data-dir "$root/data"
first="$(head -n 1 "$root/data/goldroad.log")"
case "$first" in
  *"game data $inst/share/goldroad") ;;
  *) echo "the installed game does not use its installed data: $first"; exit 1 ;;
esac
# The identifier comes from the installed file, read through the web client.
grep -qF "$(cat "$inst/share/goldroad/ids/app.txt")" "$root/data/goldroad.log" || { echo "no identifier read"; exit 1; }
echo "installed and ran from $inst"
