#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test.
# With PLAYHOUSE_SANITIZE=1 it builds into build-asan with AddressSanitizer and UBSan.
# With PLAYHOUSE_SHUFFLE=1 it runs the test binary in shuffled order instead of one process per
# test (the seed is printed), in one shard per core, so that a test that depends on another's
# leftovers shows; CI runs the release build that way and the sanitizer build through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
dir=build
# Line tables are all a failing test's stack needs; full debug info costs a fifth of the build.
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLAYHOUSE_WERROR=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
if [ "${PLAYHOUSE_SANITIZE:-0}" = 1 ]; then
  dir=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DPLAYHOUSE_SANITIZE=ON -DPLAYHOUSE_BENCH=OFF -DPLAYHOUSE_WERROR=ON "-DCMAKE_CXX_FLAGS_DEBUG=-g1")
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
cmake -S . -B "$dir" "${flags[@]}"
cmake --build "$dir" -j "$(nproc)"
if [ "${PLAYHOUSE_SHUFFLE:-0}" = 1 ]; then
  ./scripts/shuffled-tests.sh "$dir/playhouse_tests"
else
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600
fi
