#!/bin/sh
# The long monkey soak: the game played from its consent screen by the monkey for a million
# frames (by default) in the sanitize build, which stops at the first memory error or undefined
# behaviour. Exit 0 when every invariant held and the sanitizers said nothing.
#
#   tools/monkey_soak.sh [SEED [FRAMES [goldroad flags...]]]
#
# Extra flags go to goldroad, for example a prelude and the test scenes:
#   tools/monkey_soak.sh 3 200000 --scenario tests/monkey/stand_ins.scn --scenes tests/scenes \
#       --settings tests/monkey/stand_ins.toml
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seed=${1:-1}
frames=${2:-1000000}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
case "$seed$frames" in *[!0-9]*) echo "monkey_soak: SEED and FRAMES are whole numbers" >&2; exit 2 ;; esac

cd "$root"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j4 --target goldroad
seconds=$(awk "BEGIN { printf \"%.6f\", $frames / 60 }")
settings="--settings $root/tests/scenarios/offline.toml"
case " $* " in *" --settings "*) settings= ;; esac

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
start=$(date +%s)
status=0
# shellcheck disable=SC2086
"$root/build/sanitize/goldroad" --headless --monkey "$seconds" --seed "$seed" $settings "$@" || status=$?
echo "monkey_soak: seed $seed, $frames frames, exit $status, $(( $(date +%s) - start )) s of wall time"
exit $status
