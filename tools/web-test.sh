#!/usr/bin/env bash
# The browser test: builds the web-test version (tools/web-setup.sh), installs Debian's chromium
# and Node, and drives the page on a phone-sized screen over the browser's own debugging pipe
# (tests/web/cdp.js: nothing from outside Debian's packages). Pictures and figures land in build/web-test/browser-test.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/web-setup.sh web-test

packages=(chromium python3)
# Any node already on the PATH will do; otherwise Debian's.
command -v node >/dev/null || packages+=(nodejs)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing ${#missing[@]} missing packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "The browser test needs these Debian packages. Install them with:"
    echo "  sudo apt-get install --no-install-recommends ${missing[*]}"
    exit 1
  fi
fi

# A browser on a loaded machine can miss a deadline once; a real fault fails twice in a row.
run() { node tests/web/browser_test.js "$@"; }
if ! run "$@"; then
  echo "browser test: failed once; running it again to tell a fault from a slow machine"
  run "$@"
fi
