#!/usr/bin/env bash
# Soak: hours of simulated monkey play per scene (headless, a fixed frame time of 1/60 s),
# sampling every simulated minute what a long run holds on to: resident memory, open files,
# scene objects, the log's kept lines, the sound records, tweens and timed sequences. After the
# warm-up (the first WARMUP minutes) every curve must be flat: the script prints, per scene, a
# table of the samples and the slope of each curve (a least-squares line through the samples
# after the warm-up, per simulated hour), and draws the curves with gnuplot into a PNG. Each
# sample is taken in the same state: the scene being played loaded afresh at the run's screen
# size and settled two seconds, the textures it does not draw and the freed heap handed back,
# so that one sample differs from the next by what play kept. Every sample names the scene it
# was taken in (a load the game makes at once may have moved on), and the curves are read per
# active scene (scripts/soak-verdict.awk): a scene whose resident memory grows by
# more than 1 % of its mean (and 1 MiB) per hour, whose open files or objects grow (by half a
# file, or 1 % of the objects and one, per hour), or whose run fails, fails the soak. The monkey
# plays without the back key and answers the exit prompt no (--monkey-no-back): the soak
# measures one process (the monkey runs of scripts/monkey.sh press back and may quit).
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
rows=$out/rows.txt
: >"$summary"
: >"$rows"
for scene in "${scenes[@]}"; do
  n=$(name "$scene")
  csv=$out/$n.csv
  rc=$(cat "$out/$n.rc" 2>/dev/null || echo "?")
  rm -f "$out/$n.growing"
  {
    echo "== $scene (seed $seed, $hours simulated hours, exit $rc)"
    [ "$rc" = 0 ] || grep -h '^monkey: seed' "$out/$n.err" | head -n 1 || true
    grep -h '^monkey: seed' "$out/$n.out" || true
    if [ -s "$csv" ]; then
      # The samples every 10 simulated minutes, then the curves per active scene after the warm-up.
      awk -v warmup="$warmup" -v table=1 -v label="$scene" -v rows="$rows" -f scripts/soak-verdict.awk "$csv" ||
        touch "$out/$n.growing"
    else
      echo "no samples"
    fi
  } | tee -a "$summary"
  if [ "$rc" != 0 ] || [ -e "$out/$n.growing" ]; then failed=$((failed + 1)); fi
done
{
  echo
  echo "== the soak, per started scene and the scenes it played in after the warm-up (slopes per simulated hour)"
  awk -v headeronly=1 -f scripts/soak-verdict.awk
  cat "$rows"
} | tee -a "$summary"

# The curves per started scene over simulated minutes, from zero up (a flat curve reads flat),
# the warm-up marked; one key, in the first panel, for the same colours in all four.
plot=$out/soak.png
minutes=$(awk -v h="$hours" 'BEGIN { printf "%g", h * 60 }')
{
  echo "set terminal png size 1400,900"
  echo "set output '$plot'"
  echo "set datafile separator ','"
  echo "set multiplot layout 2,2 title 'Soak: $hours simulated hours per scene, seed $seed (samples after a fresh load of the scene; warm-up $warmup minutes)'"
  echo "set xrange [0:$minutes]; set yrange [0:*]; set offsets 0, 0, graph 0.15, 0; set grid"
  echo "set arrow 1 from $warmup, graph 0 to $warmup, graph 1 nohead dashtype 2 linecolor 'gray'"
  echo "set key top left horizontal maxcols 4 font ',9'"
  for panel in "3:resident memory (KiB)" "5:scene objects" "6:log lines kept (the log keeps its last 4096 or more)" "4:open files"; do
    column=${panel%%:*} title=${panel#*:}
    echo "set title '$title'; set xlabel 'simulated minutes'"
    line="plot"
    for scene in "${scenes[@]}"; do
      n=$(name "$scene")
      [ -s "$out/$n.csv" ] && line="$line '$out/$n.csv' every ::1 using 1:$column with lines linewidth 2 title '$scene',"
    done
    echo "${line%,}"
    echo "unset key"
  done
  echo "unset multiplot"
} >"$out/soak.gp"
if gnuplot "$out/soak.gp"; then echo "soak: curves in $plot"; fi
echo "soak: ${#scenes[@]} scenes in $(( $(date +%s) - start )) s; table in $summary"
echo "soak: $(( ${#scenes[@]} - failed )) passed, $failed failed"
[ "$failed" -eq 0 ]
