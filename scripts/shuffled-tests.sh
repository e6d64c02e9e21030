#!/usr/bin/env bash
# Runs a GoogleTest binary in shuffled order, split into one shard per core that run at once
# (each shard one process, its tests in a random order; the seed is printed). Ends non-zero
# when any shard fails, after printing that shard's failures.
# Usage: scripts/shuffled-tests.sh TEST_BINARY [SEED]
set -euo pipefail
binary=$1
seed=${2:-$(( (RANDOM << 15 | RANDOM) % 99999 + 1 ))}
shards=${PLAYHOUSE_SHARDS:-$(nproc)}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
echo "shuffled tests: seed $seed, $shards shards"
pids=()
for ((index = 0; index < shards; ++index)); do
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$index \
    "$binary" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1 > "$logs/$index.log" 2>&1 &
  pids+=($!)
done
failed=0
for ((index = 0; index < shards; ++index)); do
  if ! wait "${pids[$index]}"; then
    failed=1
    echo "== shard $index of $shards failed (seed $seed; rerun: GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$index $binary --gtest_shuffle --gtest_random_seed=$seed)"
    tail -n 80 "$logs/$index.log"
  fi
done
ran=$(cat "$logs"/*.log | sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran.*/\1/p' | awk '{ total += $1 } END { print total + 0 }')
echo "shuffled tests: ${ran:-0} tests ran in $shards shards, $([ $failed = 0 ] && echo "all passed" || echo "some failed")"
exit $failed
