#!/usr/bin/env bash
# Builds the tests of the concurrent refresh with ThreadSanitizer and runs them
# (headless): the statement pool, the catalog database object, and the main
# window's refreshes held by another program's write lock. Any report of a
# race fails the run. Each test case runs as a CTest test of its own with a
# time limit, so a case that hangs fails rather than stalling the run. Qt and
# GLib are not built with the sanitizer; tests/tsan.supp says what is left out
# and why.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"

build="$root/build/tsan"
flags="-fsanitize=thread -O1 -g"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSARO_SANITIZE=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build "$build" --target make_sample_catalog statement_pool_test lr_database_test main_form_filter_test

# Every case of the first two, and the main window's cases that hold a refresh.
suites=()
for test in statement_pool_test lr_database_test; do
  while IFS= read -r line; do
    [[ "$line" =~ ^([A-Za-z0-9_]+)\.$ ]] && suites+=("${BASH_REMATCH[1]}")
  done < <(QT_QPA_PLATFORM=offscreen timeout 120 "$build/tests/$test" --gtest_list_tests)
done
regex="^($(IFS='|'; echo "${suites[*]}"))\\.|^MainFormFilterTest\\.(TheFilterTypedDuringARefreshIsTheFilterShownAfterIt|AReportRebuiltDuringARefreshNamesTheSpanOfTheFiguresOnShow)$"

export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$root/tests/tsan.supp"
cd "$build"
exec ctest --output-on-failure --timeout 900 -j "$(nproc)" -R "$regex"
