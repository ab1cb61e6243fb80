#!/usr/bin/env bash
# The browser build's figures (bench/web/web_figures.js): transfer size, first frame, level one's
# frame time and the page's memory after the bot has played. Usage: tools/web-figures.sh [--bot-minutes N]
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/web-test/site/sw.js ] || { echo "run tools/web-test.sh once first (it builds the page)"; exit 1; }
exec node bench/web/web_figures.js "$@"
