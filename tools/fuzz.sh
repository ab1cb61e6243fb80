#!/usr/bin/env bash
# Runs one fuzz target for a while: tools/fuzz.sh TARGET SECONDS
# Targets: scene_file settings_file preferences_file reminders_file scenario mesh_file figure_file
# options_file check_scene.
# New inputs go to build/fuzz/corpus/TARGET, crashes to build/fuzz/crashes/TARGET; a crash
# input worth keeping belongs in fuzz/crashes/TARGET, where the test suite replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

targets="scene_file settings_file preferences_file reminders_file scenario mesh_file figure_file options_file check_scene"
if [ "$#" -ne 2 ] || ! [[ " $targets " == *" $1 "* ]] || ! [[ "$2" =~ ^[0-9]+$ ]] || [ "$2" -eq 0 ]; then
  echo "usage: tools/fuzz.sh TARGET SECONDS   (TARGET: ${targets// /, }; SECONDS: a whole number above 0)" >&2
  exit 2
fi
target="$1"
seconds="$2"

if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "The fuzz build needs clang with libFuzzer. Install it with:" >&2
  echo "  sudo apt-get install --no-install-recommends clang libclang-rt-14-dev" >&2
  exit 2
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "fuzz_$target" -j "${FUZZ_BUILD_JOBS:-4}"

work="build/fuzz/corpus/$target"
crashes="build/fuzz/crashes/$target"
mkdir -p "$work" "$crashes"
# The first folder takes what the fuzzer finds; the stored corpus is only read.
exec build/fuzz/fuzz_"$target" "$work" "fuzz/corpus/$target" \
  -dict="fuzz/dict/$target.dict" -max_total_time="$seconds" -artifact_prefix="$crashes/" \
  -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
