#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test.
# With PLAYHOUSE_SANITIZE=1 it builds into build-asan with AddressSanitizer and UBSan.
# With PLAYHOUSE_SHUFFLE=1 it also runs the test binary once in a shuffled order (the seed
# is printed), so that a test that depends on another's leftovers shows.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
dir=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLAYHOUSE_WERROR=ON)
if [ "${PLAYHOUSE_SANITIZE:-0}" = 1 ]; then
  dir=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DPLAYHOUSE_SANITIZE=ON -DPLAYHOUSE_BENCH=OFF -DPLAYHOUSE_WERROR=ON)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
cmake -S . -B "$dir" "${flags[@]}"
cmake --build "$dir" -j "$(nproc)"
if [ "${PLAYHOUSE_SHUFFLE:-0}" = 1 ]; then
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$dir/playhouse_tests" --gtest_shuffle --gtest_brief=1
fi
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600
