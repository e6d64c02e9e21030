#!/usr/bin/env bash
# The soak's verdict (scripts/soak-verdict.awk) on made-up samples: two hours in which the
# monkey spends more and more of its time in a second scene that holds more memory and more
# objects than the first. Read per scene that mix is flat; a leak in either scene is GROWING;
# a scene with a handful of samples is not judged.
set -u
verdict=$(dirname "$0")/../../scripts/soak-verdict.awk
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# samples FILE [LEAK_KB_PER_HOUR_IN_THE_MENU] [OBJECTS_PER_HOUR_IN_THE_LOUNGE] [SCENE_NAMES]
# SCENE_NAMES=0 writes every sample with an empty scene, as a reading that mixes them would see.
samples() {
  awk -v leak="${2:-0}" -v spawn="${3:-0}" -v names="${4:-1}" 'BEGIN {
    print "minute,frame,rss_kb,open_files,objects,log_lines,log_bytes,sounds,tweens,sequences,scene"
    for (m = 0; m <= 120; m++) {
      lounge = (m * 37) % 100 < m * 100 / 120   # the lounge share grows from none to all
      wobble = (m * 13) % 7 * 40
      if (lounge) { rss = 140000 + wobble; objects = 300 + m % 3 + int(spawn * m / 60); scene = "4-Lounge" }
      else { rss = 100000 + wobble + int(leak * m / 60); objects = 150 + m % 2; scene = "0-Main Menu" }
      printf "%.2f,%d,%d,7,%d,%d,%d,1,0,0,\"%s\"\n", m, m * 3600, rss, objects, 4096, 90000, names ? scene : ""
    }
  }' >"$1"
}

failures=0 passes=0
# check NAME EXPECTED_EXIT EXPECTED_TEXT CSV
check() {
  local output code
  output=$(awk -v warmup=10 -f "$verdict" "$4")
  code=$?
  if [ "$code" -eq "$2" ] && grep -q -- "$3" <<<"$output"; then
    passes=$((passes + 1))
  else
    failures=$((failures + 1))
    echo "FAILED: $1: exit $code (expected $2), expected \"$3\" in:"
    echo "$output"
  fi
}

samples "$work/flat.csv"
check "a changing mix of two flat scenes" 0 "verdict: flat" "$work/flat.csv"
samples "$work/mixed.csv" 0 0 0
check "the same samples read as one scene" 1 "GROWING: resident memory objects" "$work/mixed.csv"
samples "$work/leak.csv" 3000
check "3 MiB an hour more in the menu" 1 "0-Main Menu .*GROWING: resident memory" "$work/leak.csv"
samples "$work/spawn.csv" 0 12
check "12 objects an hour more in the lounge" 1 "4-Lounge .*GROWING: objects" "$work/spawn.csv"
head -n 16 "$work/flat.csv" >"$work/short.csv"
check "five minutes after the warm-up" 1 "verdict: not judged" "$work/short.csv"

echo "soak verdict: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
