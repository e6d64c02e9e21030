#!/usr/bin/env bash
# Runs every fuzz target for a short time (PLAYHOUSE_FUZZ_SECONDS, default 30) one after the
# other, and ends non-zero when any of them finds a fault. CI runs this.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${PLAYHOUSE_FUZZ_SECONDS:-30}
./scripts/fuzz-build.sh > /dev/null
targets=(scene replay store settings clip recipe project)
failed=()
for target in "${targets[@]}"; do
  echo "== fuzz $target, ${seconds} s"
  if ! ./scripts/fuzz.sh "$target" "$seconds" > "build-fuzz/smoke-$target.log" 2>&1; then
    failed+=("$target")
    tail -n 60 "build-fuzz/smoke-$target.log"
  fi
  grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "build-fuzz/smoke-$target.log" || true
done
passed=$(( ${#targets[@]} - ${#failed[@]} ))
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that found a fault: ${failed[*]} (inputs in build-fuzz/crashes/)"
  echo "fuzz: ${passed} passed, ${#failed[@]} failed"
  exit 1
fi
echo "fuzz: ${passed} passed, 0 failed"
