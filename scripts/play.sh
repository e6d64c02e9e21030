#!/usr/bin/env bash
# Installs what is missing, builds Playhouse and starts the game in a window.
# Extra arguments go to the game (see README.md for its options).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target playhouse
exec ./build/playhouse "$@"
