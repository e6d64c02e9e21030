#!/usr/bin/env bash
# Monkey play in every scene of the project (or the scenes named), several seeds in
# parallel, headless: random touches, drags, double grabs, the back key, network switches,
# time-scale and size changes, focus losses and scene jumps, checked after every gesture
# (see README.md). A run that breaks an invariant, crashes or trips a sanitizer leaves a
# replay of its steps to play again with `playhouse --headless --replay`.
#
# Usage: scripts/monkey.sh [LENGTH] [SEED] [SCENE...]
#   LENGTH  frames per scene and seed (default 100000), or simulated seconds with an "s"
#           ("3600s" is an hour at 60 frames a second)
#   SEED    the first seed (default 1); seeds SEED .. SEED+MONKEY_SEEDS-1 are played
# Environment:
#   PLAYHOUSE_SANITIZE=1  play the AddressSanitizer + UBSan build (build-asan)
#   MONKEY_SEEDS          seeds per scene (default 1)
#   MONKEY_JOBS           runs at once (default: the number of cores)
#   MONKEY_SIZE           screen size WxH the runs start at (default 960x540; the monkey's
#                         size changes keep the same scale)
#   MONKEY_OUT            folder for the replays and logs (default build/monkey or build-asan/monkey)
# Prints a table of the runs; exits 1 when any failed.
set -euo pipefail
cd "$(dirname "$0")/.."

length=${1:-100000}
seed=${2:-1}
shift $(( $# > 2 ? 2 : $# ))
if [[ $length =~ ^([0-9]+)s$ ]]; then frames=$(( ${BASH_REMATCH[1]} * 60 ))
elif [[ $length =~ ^[0-9]+$ ]]; then frames=$length
else echo "monkey.sh: LENGTH is a number of frames or of seconds (\"600s\"), not \"$length\"" >&2; exit 2
fi
[[ $seed =~ ^[0-9]+$ ]] || { echo "monkey.sh: SEED is a number, not \"$seed\"" >&2; exit 2; }
seeds=${MONKEY_SEEDS:-1}
jobs=${MONKEY_JOBS:-$(nproc)}
size=${MONKEY_SIZE:-960x540}
[[ $size =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "monkey.sh: MONKEY_SIZE is WxH, not \"$size\"" >&2; exit 2; }
width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]}

dir=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${PLAYHOUSE_SANITIZE:-0}" = 1 ]; then
  dir=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DPLAYHOUSE_SANITIZE=ON -DPLAYHOUSE_BENCH=OFF)
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi
./scripts/deps.sh
[ -f "$dir/CMakeCache.txt" ] || cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs" --target playhouse >/dev/null
program=$dir/playhouse
out=${MONKEY_OUT:-$dir/monkey}
mkdir -p "$out"

scenes=("$@")
if [ ${#scenes[@]} -eq 0 ]; then mapfile -t scenes < <("$program" --list-scenes); fi
[ ${#scenes[@]} -gt 0 ] || { echo "monkey.sh: no scene to play" >&2; exit 1; }

# One run: the monkey in one scene with one seed; its exit code, stdout and stderr are kept.
play() {
  local scene=$1 s=$2 name
  name=$(printf '%s' "$scene" | tr -c 'A-Za-z0-9_-' '_')-$s
  set +e
  # The run's processor time (user and system seconds) goes to .time.
  local TIMEFORMAT='%U %S'
  { time SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$program" --monkey --scene "$scene" --seed "$s" \
      --frames "$frames" --width "$width" --height "$height" --monkey-replay "$out/$name.json" \
      >"$out/$name.out" 2>"$out/$name.err"
    echo $? >"$out/$name.rc"; } 2>"$out/$name.time"
}

start=$(date +%s)
running=0
for scene in "${scenes[@]}"; do
  for ((s = seed; s < seed + seeds; s++)); do
    play "$scene" "$s" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
  done
done
wait || true

failed=0
total_frames=0
total_cpu=0
printf '%-16s %6s %9s %9s %8s %9s  %s\n' scene seed frames gestures cpu_s s/kframe result
for scene in "${scenes[@]}"; do
  for ((s = seed; s < seed + seeds; s++)); do
    name=$(printf '%s' "$scene" | tr -c 'A-Za-z0-9_-' '_')-$s
    rc=$(cat "$out/$name.rc" 2>/dev/null || echo "?")
    # One summary line per start of the app (the game may quit and be started again).
    summary=$(grep -h '^monkey: seed' "$out/$name.out" || true)
    played=$(sed -n 's/.*: \([0-9]*\) frames, .*/\1/p' <<<"$summary" | awk '{ n += $1 } END { if (NR) print n }')
    gestures=$(sed -n 's/.* \([0-9]*\) gestures, .*/\1/p' <<<"$summary" | awk '{ n += $1 } END { if (NR) print n }')
    result=ok
    if [ "$rc" != 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$out/$name.err"; then
      failed=$((failed + 1))
      result="FAILED (exit $rc): $(grep -hE '^monkey: seed|ERROR:|runtime error:' "$out/$name.err" | head -n 1)"
    fi
    cpu=$(awk '{ printf "%.1f", $1 + $2 }' "$out/$name.time" 2>/dev/null || true)
    per=$(awk -v c="${cpu:-0}" -v f="${played:-0}" 'BEGIN { if (f > 0) printf "%.2f", 1000 * c / f; else print "?" }')
    total_frames=$((total_frames + ${played:-0}))
    total_cpu=$(awk -v a="$total_cpu" -v b="${cpu:-0}" 'BEGIN { print a + b }')
    printf '%-16s %6s %9s %9s %8s %9s  %s\n' "$scene" "$s" "${played:-?}" "${gestures:-?}" "${cpu:-?}" "$per" "$result"
    if [ "$result" != ok ]; then
      echo "    replay: $program --headless --scene '$scene' --seed $s --width $width --height $height --replay $out/$name.json"
      echo "    output: $out/$name.err"
    fi
  done
done
runs=$(( ${#scenes[@]} * seeds ))
echo "monkey: ${#scenes[@]} scenes x $seeds seeds x $frames frames in $(( $(date +%s) - start )) s"
echo "monkey: $total_frames frames played in all, $total_cpu processor seconds"
echo "monkey: $(( runs - failed )) passed, $failed failed"
[ "$failed" -eq 0 ]
