#!/usr/bin/env bash
# The browser build's figures (bench/web/web_figures.js): transfer size, first frame, level one's
# frame time and the page's memory after the bot has played. Usage: tools/web-figures.sh [--bot-minutes N]
set -euo pipefail
cd "$(dirname "$0")/.."
[ -d build/web-node/node_modules/puppeteer-core ] && [ -f build/web-test/site/sw.js ] ||
  { echo "run tools/web-test.sh once first (it builds the page and installs the driver)"; exit 1; }
NODE_PATH="$PWD/build/web-node/node_modules" exec node bench/web/web_figures.js "$@"
