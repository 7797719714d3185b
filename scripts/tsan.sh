#!/usr/bin/env bash
# Builds the tests of the concurrent refresh with ThreadSanitizer and runs them
# (headless). Any report of a race fails the run. Qt itself is not built with
# the sanitizer, so reports inside Qt's own libraries are suppressed
# (tests/tsan.supp); every access of our code is still checked.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"

build="$root/build/tsan"
flags="-fsanitize=thread -O1 -g"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSARO_SANITIZE=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build "$build" --target make_sample_catalog statement_pool_test lr_database_test
export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 suppressions=$root/tests/tsan.supp"
for test in statement_pool_test lr_database_test; do
  "$build/tests/$test"
done
