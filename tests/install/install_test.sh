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
         share/applications/goldroad.desktop share/icons/hicolor/scalable/apps/goldroad.svg \
         share/metainfo/org.goldroad.goldroad.metainfo.xml share/man/man6/goldroad.6 share/goldroad/assets/lang/fr.json; do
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

# What packagers and software centres read: the desktop entry, the AppStream entry, the manual.
desktop-file-validate "$inst/share/applications/goldroad.desktop"
appstreamcli validate --no-net "$inst/share/metainfo/org.goldroad.goldroad.metainfo.xml" >/dev/null ||
  appstreamcli validate --no-net "$inst/share/metainfo/org.goldroad.goldroad.metainfo.xml"
page="$(MANWIDTH=100 man -l "$inst/share/man/man6/goldroad.6" 2>&1)"
for part in "NAME" "OPTIONS" "EXIT STATUS" "COMMAND check" "--replay FILE"; do
  grep -qF -- "$part" <<<"$page" || { echo "the manual page lacks \"$part\""; exit 1; }
done
# One source: every flag --help shows is in the manual.
for flag in $("$inst/bin/goldroad" --help | grep -oE '^ +--[a-z-]+' | tr -d ' '); do
  grep -qF -- "$flag" <<<"$page" || { echo "the manual page lacks $flag"; exit 1; }
done
echo "installed and ran from $inst"
