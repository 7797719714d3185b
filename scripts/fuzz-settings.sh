#!/usr/bin/env bash
# Builds the settings-file reader with libFuzzer (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) against Qt Core and runs it for a bounded time.
#
#   bash scripts/fuzz-settings.sh [seconds]     (default 60)
#
# The corpus grows in build/fuzz-settings/corpus (seeded from
# tests/fuzz/settings-corpus); a crashing input is left in build/fuzz-settings/
# as crash-*. Not part of the test run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
bash "$root/scripts/install-deps.sh"

out="$root/build/fuzz-settings"
mkdir -p "$out/corpus"
cp -n "$root"/tests/fuzz/settings-corpus/* "$out/corpus/" 2>/dev/null || true

# Qt is built with reduced relocations, so everything that uses it is PIC.
clang++ -std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Wall -Wextra -Wpedantic \
  -I"$root/app" -I"$root/catalog" -I"$root/zeb" \
  $(pkg-config --cflags Qt6Core) \
  "$root/tests/fuzz/settings_fuzz.cpp" "$root/app/TSR.Settings.cpp" "$root/app/TSR.SettingsStream.cpp" \
  $(pkg-config --libs Qt6Core) \
  -o "$out/settings_fuzz"

cd "$out"
exec ./settings_fuzz -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
  -dict="$root/tests/fuzz/settings.dict" corpus
