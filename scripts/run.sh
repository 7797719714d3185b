#!/usr/bin/env bash
# Installs what is missing, builds Tessaro, makes the sample catalog when it
# does not exist yet, and starts Tessaro on it. Extra arguments replace the catalog.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build"

sample="$root/build/sample/Sample Catalog.lrcat"
if [[ ! -f "$sample" ]]; then
  mkdir -p "$(dirname "$sample")"
  "$build/tools/make_sample_catalog" --photos 5000 --seed 1 "$sample"
fi

if (($# > 0)); then
  exec "$build/app/tessaro" "$@"
fi
exec "$build/app/tessaro" "$sample"
