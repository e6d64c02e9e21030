#!/usr/bin/env bash
# Runs one fuzz target for a number of seconds:
#   scripts/fuzz.sh TARGET [SECONDS] [libFuzzer options...]
# TARGET is one of: scene replay store settings clip recipe project (docs/fuzzing.md).
# The corpus grows in build-fuzz/corpus/TARGET, seeded from content/, tests/fixtures/,
# fuzz/seeds/TARGET and fuzz/regressions/TARGET; an input that crashes is written to
# build-fuzz/crashes/TARGET/ and the script ends non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(scene replay store settings clip recipe project)
target=${1:-}
seconds=${2:-60}
if [[ ! " ${targets[*]} " =~ " ${target} " ]] || [[ ! "$seconds" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 TARGET [SECONDS] [libFuzzer options...]; TARGET is one of: ${targets[*]}" >&2
  exit 2
fi
shift $(( $# >= 2 ? 2 : 1 ))
dir=$(./scripts/fuzz-build.sh)

# Seeds: the files of this kind that the project ships.
seeds="$dir/seeds/$target"
rm -rf "$seeds"
mkdir -p "$seeds" "$dir/corpus/$target" "$dir/crashes/$target" "fuzz/regressions/$target"
case "$target" in
  scene)    sources=(content/scenes content/prefabs tests/fixtures/scene tests/fixtures/game) ;;
  replay)   sources=(content/replays) ;;
  clip)     sources=(content/anim tests/fixtures/anim) ;;
  recipe)   sources=(content/sounds) ;;
  project)  sources=(content/project.json) ;;
  *)        sources=() ;;
esac
for s in "${sources[@]}" "fuzz/seeds/$target"; do
  [ -e "$s" ] || continue
  find "$s" -name '*.json' -type f -exec cp {} "$seeds/" \;
done

# The dictionary: JSON's own tokens and keys, and the names of every registered component type
# and field, which the loader looks up by hash where the fuzzer cannot see them compared.
dict="$dir/json.dict"
cp fuzz/json.dict "$dict"
{ grep -rhoE 'STAGE_REGISTER(_AS)?\([A-Za-z0-9_]+' engine game | sed -E 's/.*\(//' || true
  grep -rhoE 'STAGE_REGISTER_AS\([A-Za-z0-9_]+, *"[^"]+"' engine game | sed -E 's/.*"(.*)"/\1/' || true
  grep -rhoE 'b\.(field|state|op)\("[^"]+"' engine game | sed -E 's/.*\("//; s/"$//' || true
  grep -rhoE '^ *"[A-Za-z_][A-Za-z0-9_]*", *\[' engine game | sed -E 's/^ *"([^"]+)".*/\1/' || true
} | sort -u | sed -E 's/.*/"\\"&\\""/' >> "$dict"

# The targets write their input to a scratch file each run: memory is faster than a disk.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
exec "$dir/fuzz/fuzz_$target" -max_total_time="$seconds" -dict="$dict" -timeout=20 -rss_limit_mb=4096 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$dir/crashes/$target/" "$@" \
  "$dir/corpus/$target" "$seeds" "fuzz/regressions/$target"
