#!/usr/bin/env bash
# Soak: hours of simulated monkey play per scene (headless, a fixed frame time of 1/60 s),
# sampling every simulated minute what a long run holds on to: resident memory, open files,
# scene objects, the log's kept lines, the sound records, tweens and timed sequences. After the
# warm-up (the first WARMUP minutes) every curve must be flat: the script prints, per scene, a
# table of the samples and the slope of each curve (a least-squares line through the samples
# after the warm-up, per simulated hour), and draws the curves with gnuplot into a PNG. A scene
# whose resident memory grows by more than 1 % of its mean (and 1 MiB) per hour, whose open
# files or objects grow (by half a file, or 1 % of the objects and one, per hour), or whose run
# fails, fails the soak. The monkey plays without the back key here: its exit prompt would end
# the app, and the soak measures one process (the monkey runs of scripts/monkey.sh press it).
#
# Usage: scripts/soak.sh [HOURS] [SEED] [SCENE...]
#   HOURS  simulated hours per scene (default 2; fractions allowed: 0.25)
#   SEED   the monkey's seed (default 1)
# Environment: SOAK_OUT (default build/soak), SOAK_WARMUP minutes (default 10), SOAK_SIZE WxH
# (default 960x540), SOAK_JOBS scenes at once (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."

hours=${1:-2}
seed=${2:-1}
shift $(( $# > 2 ? 2 : $# ))
[[ $hours =~ ^[0-9]+([.][0-9]+)?$ ]] || { echo "soak.sh: HOURS is a number, not \"$hours\"" >&2; exit 2; }
[[ $seed =~ ^[0-9]+$ ]] || { echo "soak.sh: SEED is a number, not \"$seed\"" >&2; exit 2; }
frames=$(awk -v h="$hours" 'BEGIN { printf "%d", h * 3600 * 60 }')
warmup=${SOAK_WARMUP:-10}
size=${SOAK_SIZE:-960x540}
[[ $size =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "soak.sh: SOAK_SIZE is WxH, not \"$size\"" >&2; exit 2; }
width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]}
jobs=${SOAK_JOBS:-$(nproc)}

./scripts/deps.sh
if ! command -v gnuplot >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: gnuplot-nox"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q gnuplot-nox
fi
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" --target playhouse >/dev/null
program=build/playhouse
out=${SOAK_OUT:-build/soak}
mkdir -p "$out"

scenes=("$@")
if [ ${#scenes[@]} -eq 0 ]; then mapfile -t scenes < <("$program" --list-scenes); fi
[ ${#scenes[@]} -gt 0 ] || { echo "soak.sh: no scene to play" >&2; exit 1; }
name() { printf '%s' "$1" | tr -c 'A-Za-z0-9_-' '_'; }

start=$(date +%s)
running=0
for scene in "${scenes[@]}"; do
  n=$(name "$scene")
  (
    set +e
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$program" --monkey --scene "$scene" --seed "$seed" \
      --frames "$frames" --width "$width" --height "$height" --monkey-replay "$out/$n.json" --monkey-no-back \
      --monkey-samples "$out/$n.csv" >"$out/$n.out" 2>"$out/$n.err"
    echo $? >"$out/$n.rc"
  ) &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
done
wait || true

failed=0
summary=$out/summary.txt
: >"$summary"
for scene in "${scenes[@]}"; do
  n=$(name "$scene")
  csv=$out/$n.csv
  rc=$(cat "$out/$n.rc" 2>/dev/null || echo "?")
  rm -f "$out/$n.growing"
  {
    echo "== $scene (seed $seed, $hours simulated hours, exit $rc)"
    [ "$rc" = 0 ] || grep -h '^monkey: seed' "$out/$n.err" | head -n 1
    if [ -s "$csv" ]; then
      # The samples every 10 simulated minutes, then the slopes after the warm-up.
      awk -F, -v warmup="$warmup" '
        NR == 1 { next }
        { m = $1; rows++ }
        rows == 1 || int(m) % 10 == 0 && int(m) != last { last = int(m)
          if (!header++) printf "%8s %10s %6s %8s %9s %9s %7s %7s %9s\n", "minute", "rss_kb", "files", "objects", "log_lines", "log_bytes", "sounds", "tweens", "sequences"
          printf "%8.1f %10d %6d %8d %9d %9d %7d %7d %9d\n", m, $3, $4, $5, $6, $7, $8, $9, $10 }
        m >= warmup { n++; sx += m; sxx += m * m; for (c = 3; c <= 10; c++) { sy[c] += $c; sxy[c] += m * $c }
                      if (!first) { first = 1; for (c = 3; c <= 10; c++) lo[c] = $c } for (c = 3; c <= 10; c++) hi[c] = $c }
        END {
          if (n < 2) { print "too few samples after the warm-up for a slope"; exit }
          split("rss_kb files objects log_lines log_bytes sounds tweens sequences", names, " ")
          printf "slope per simulated hour after %d minutes (%d samples):", warmup, n
          d = n * sxx - sx * sx
          for (c = 3; c <= 10; c++) { slope[c] = d ? 60 * (n * sxy[c] - sx * sy[c]) / d : 0; printf " %s %+.1f", names[c - 2], slope[c] }
          printf "\n"
          growing = ""
          if (slope[3] > 1024 && slope[3] > 0.01 * sy[3] / n) growing = growing " resident memory"
          if (slope[4] > 0.5) growing = growing " open files"
          if (slope[5] > 1 + 0.01 * sy[5] / n) growing = growing " objects"
          printf "after the warm-up: rss %d to %d KiB (mean %d), objects %d to %d, open files %d to %d: %s\n", lo[3], hi[3], sy[3] / n, lo[5], hi[5], lo[4], hi[4], growing == "" ? "flat" : "GROWING:" growing
          if (growing != "") exit 1 }' "$csv" || touch "$out/$n.growing"
    else
      echo "no samples"
    fi
  } | tee -a "$summary"
  if [ "$rc" != 0 ] || [ -e "$out/$n.growing" ]; then failed=$((failed + 1)); fi
done

# The curves: resident memory and the object count per scene, over simulated minutes.
plot=$out/soak.png
{
  echo "set terminal png size 1400,900"
  echo "set output '$plot'"
  echo "set datafile separator ','"
  echo "set key outside right"
  echo "set multiplot layout 2,2 title 'Soak: $hours simulated hours per scene, seed $seed'"
  for panel in "3:resident memory (KiB)" "5:scene objects" "6:log lines kept" "4:open files"; do
    column=${panel%%:*} title=${panel#*:}
    echo "set title '$title'; set xlabel 'simulated minutes'"
    line="plot"
    for scene in "${scenes[@]}"; do
      n=$(name "$scene")
      [ -s "$out/$n.csv" ] && line="$line '$out/$n.csv' every ::1 using 1:$column with lines title '$scene',"
    done
    echo "${line%,}"
  done
  echo "unset multiplot"
} >"$out/soak.gp"
if gnuplot "$out/soak.gp"; then echo "soak: curves in $plot"; fi
echo "soak: ${#scenes[@]} scenes in $(( $(date +%s) - start )) s; table in $summary"
echo "soak: $(( ${#scenes[@]} - failed )) passed, $failed failed"
[ "$failed" -eq 0 ]
