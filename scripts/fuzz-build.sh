#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz (clang, with AddressSanitizer and UBSan), and
# only what they need: no tests, no benchmarks, no program. Installs clang and libFuzzer
# first when they are missing. Prints the folder of the fuzz executables.
set -euo pipefail
cd "$(dirname "$0")/.."
PLAYHOUSE_FUZZ=1 ./scripts/deps.sh >&2
dir=build-fuzz
mkdir -p "$dir"
# Several fuzz.sh runs may start at once: one builds, the others wait for it.
exec 9> "$dir/.build-lock"
flock 9
if [ ! -f "$dir/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -DPLAYHOUSE_FUZZ=ON -DPLAYHOUSE_TESTS=OFF -DPLAYHOUSE_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" >&2
fi
cmake --build "$dir" --target fuzzers -j "${PLAYHOUSE_JOBS:-$(nproc)}" >&2
echo "$dir"
