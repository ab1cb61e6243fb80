#!/usr/bin/env bash
# The bot answers the consent pop-up, so it must never play in the player's own data folder:
# with no --data-dir it gets a fresh temporary one, and the player's folder stays untouched.
# Usage: autoplay_data_test.sh GOLDROAD SETTINGS
set -euo pipefail
game="$1"
settings="$2"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home" "$root/data" "$root/config" "$root/tmp"

# A short run: the bot has answered the pop-up long before it is cut off (exit 1: not arrived).
rc=0
HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_CONFIG_HOME="$root/config" TMPDIR="$root/tmp" \
  "$game" --headless --autoplay --seconds 8 --settings "$settings" >"$root/out.txt" 2>&1 || rc=$?
[ "$rc" -eq 1 ] || { echo "expected exit 1 from a cut-off run, got $rc"; cat "$root/out.txt"; exit 1; }
grep -q 'Autoplay: accepted personalised ads on the consent pop-up' "$root/out.txt" ||
  { echo "the bot did not answer the pop-up"; cat "$root/out.txt"; exit 1; }
if [ -n "$(find "$root/data" "$root/home" -mindepth 1)" ]; then
  echo "the bot wrote into the player's folders:"; find "$root/data" "$root/home" -mindepth 1; exit 1
fi
# It played in a folder of its own, which keeps the game's log.
kept="$(ls -d "$root"/tmp/goldroad-autoplay-* 2>/dev/null | head -n 1)"
[ -n "$kept" ] && [ -f "$kept/goldroad.log" ] || { echo "no temporary data folder with a log"; cat "$root/out.txt"; exit 1; }
grep -qF "The game's whole log is in $kept/goldroad.log" "$root/out.txt" || { echo "the log was not named"; cat "$root/out.txt"; exit 1; }
echo "the bot played in $kept"
