#!/usr/bin/env bash
# Installs what is missing, builds Tessaro and its tests with AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs every test (headless).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"

build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSARO_SANITIZE=ON >/dev/null
cmake --build "$build"
cd "$build"
exec ctest --output-on-failure --timeout 600 -j "$(nproc)"
