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
source tools/packages.sh
need_packages "The browser test" "${packages[@]}"

# A browser on a loaded machine can miss a deadline once; a real fault fails twice in a row.
run() { node tests/web/browser_test.js "$@"; }
if ! run "$@"; then
  echo "browser test: failed once; running it again to tell a fault from a slow machine"
  run "$@"
fi
