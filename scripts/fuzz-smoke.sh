#!/usr/bin/env bash
# Runs every fuzz target for a short time (PLAYHOUSE_FUZZ_SECONDS, default 30), as many at once
# as there are cores, and ends non-zero when any of them finds a fault. CI runs this.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${PLAYHOUSE_FUZZ_SECONDS:-30}
jobs=${PLAYHOUSE_JOBS:-$(nproc)}
./scripts/fuzz-build.sh > /dev/null
targets=(scene replay store settings clip recipe project)
# Each run leaves its exit status in a file: the throttle below reaps jobs in any order.
run() {
  local target=$1 status=0
  echo "== fuzz $target, ${seconds} s"
  ./scripts/fuzz.sh "$target" "$seconds" > "build-fuzz/smoke-$target.log" 2>&1 || status=$?
  echo "$status" > "build-fuzz/smoke-$target.status"
}
for target in "${targets[@]}"; do
  rm -f "build-fuzz/smoke-$target.status"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run "$target" &
done
wait
failed=()
for target in "${targets[@]}"; do
  if [ "$(cat "build-fuzz/smoke-$target.status" 2>/dev/null)" != 0 ]; then
    failed+=("$target")
    tail -n 60 "build-fuzz/smoke-$target.log"
  fi
  grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "build-fuzz/smoke-$target.log" | sed "s/^/$target: /" || true
done
passed=$(( ${#targets[@]} - ${#failed[@]} ))
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that found a fault: ${failed[*]} (inputs in build-fuzz/crashes/)"
  echo "fuzz: ${passed} passed, ${#failed[@]} failed"
  exit 1
fi
echo "fuzz: ${passed} passed, 0 failed"
