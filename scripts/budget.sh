#!/usr/bin/env bash
# Prints the performance budget of this build on this machine, one measure a line:
# ours, the reference it is held against, and the ratio ours / reference.
#   frame <scene>      a whole headless frame (1920x1080, software renderer) beside the floor:
#                      a bare SDL loop making the same draw calls (bench/scene_budget_bench.cpp)
#   logic <scene>      a frame without its drawing, against 0.5 ms
#   cold start         the program from exec to exit after its first drawn frame, against 60 ms
#   frame <scene> against blended
#                      the frame beside the floor's calls made as drawing made them before it
#                      knew opaque art (every copy blended, the screen cleared), against 0.8
#   scene change <scene>
#                      through the loading screen: the longest frame from the one in which the
#                      bar is full to the 60th frame of the scene, against 16 ms; then the
#                      loading screen's frames after the bar is full, the frame that loads the
#                      scene and the 60 frames after it, each against 16 ms
#   scene load <scene> the longest frame of loading the scene directly (no loading screen)
#   peak memory        of 120 headless frames of each scene, against 100 MB
#   program + content  the stripped program, the content folder and the generated sounds and
#                      art, against 20 MB
#   pick, drop, start  the big-room figures of bench/game_room_bench.cpp and game_drop_bench.cpp
# Every scene of content/project.json with a scene file is measured.
# Options: BUDGET_JOBS (build jobs, default 4), BUDGET_BUILD (build folder, default build),
# BUDGET_RUNS (runs of each benchmark, default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUDGET_BUILD:-build}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${BUDGET_JOBS:-4}" --target playhouse playhouse_bench playhouse_probe >/dev/null

bench="$build/playhouse_bench"
probe="$build/playhouse_probe"
program="$build/playhouse"

# Runs the benchmarks matching $1 (a regular expression) $BUDGET_RUNS times (default 5), the
# runs of different benchmarks interleaved at random so that a slow spell of the machine falls
# on all of them alike; prints "name median unit" per benchmark, or "name ERROR message", and
# "spread name fastest slowest unit". $2: seconds before giving up (default 600); the benchmark
# is then killed, since SDL turns SIGTERM into a quit event that nothing there reads.
run_bench() {
    timeout -s KILL "${2:-600}" "$bench" --benchmark_filter="$1" --benchmark_min_time=0.5 \
        --benchmark_repetitions="${BUDGET_RUNS:-5}" --benchmark_enable_random_interleaving=true \
        --benchmark_format=csv 2>/dev/null |
        awk -F, 'NR > 1 && $1 != "" {
            gsub(/"/, "", $1);
            if ($1 ~ /_(mean|median|stddev|cv)$/) next
            if ($9 == "true") { error[$1] = $10; if (!($1 in seen)) { seen[$1] = 1; names[++n] = $1 }; next }
            if (!($1 in seen)) { seen[$1] = 1; names[++n] = $1 }
            t[$1, ++k[$1]] = $3; unit[$1] = $5 }
        END {
            for (i = 1; i <= n; ++i) {
                m = names[i]
                if (m in error) { print m, "ERROR", error[m]; continue }
                c = k[m]
                for (a = 1; a <= c; ++a) v[a] = t[m, a] + 0
                for (a = 2; a <= c; ++a) { x = v[a]; for (b = a - 1; b >= 1 && v[b] > x; --b) v[b + 1] = v[b]; v[b + 1] = x }
                med = (c % 2) ? v[(c + 1) / 2] : (v[c / 2] + v[c / 2 + 1]) / 2
                print m, med, unit[m]
                print "spread", m, v[1], v[c], unit[m] } }' || true
}

# The fastest and slowest run of the benchmark named exactly $1 in the output $2, in unit $3
# (ms or us), as "fastest F, slowest S of N runs"; empty when missing.
spread_of() {
    local line
    line=$(awk -v n="$1" '$1 == "spread" { name = $0; sub(/^spread /, "", name); sub(/ [^ ]+ [^ ]+ [^ ]+$/, "", name); if (name == n) { print; exit } }' <<<"$2")
    [ -n "$line" ] || return 0
    local unit fastest slowest
    unit=$(awk '{ print $NF }' <<<"$line")
    fastest=$(to_ms "$(awk '{ print $(NF - 2) }' <<<"$line")" "$unit")
    slowest=$(to_ms "$(awk '{ print $(NF - 1) }' <<<"$line")" "$unit")
    awk -v f="$fastest" -v s="$slowest" -v u="$3" -v r="${BUDGET_RUNS:-5}" 'BEGIN {
        k = (u == "us") ? 1000 : 1; printf "fastest %.1f, slowest %.1f %s of %d runs", f * k, s * k, u, r }'
}

# Converts "time unit" to milliseconds.
to_ms() {
    awk -v t="$1" -v u="$2" 'BEGIN { f = (u == "ns") ? 1e-6 : (u == "us") ? 1e-3 : (u == "s") ? 1e3 : 1; printf "%.4f", t * f }'
}

# Prints one row: label, ours (ms), reference (ms), shown in unit $4 (ms or us).
row() {
    awk -v l="$1" -v o="$2" -v r="$3" -v u="$4" 'BEGIN {
        k = (u == "us") ? 1000 : 1;
        if (o == "") { printf "%-44s %12s %12.1f %-2s %7s\n", l, "n/a", r * k, u, "-"; exit }
        if (r == "") { printf "%-44s %12.1f %12s %-2s %7s\n", l, o * k, "-", u, "-"; exit }
        printf "%-44s %12.1f %12.1f %-2s %7.2f\n", l, o * k, r * k, u, o / r }'
}

# Runs the benchmarks matching $1 and prints their CSV (a header line, then one per run).
run_bench_csv() {
    timeout -s KILL "${2:-600}" "$bench" --benchmark_filter="$1" --benchmark_min_time=0.5 --benchmark_format=csv 2>/dev/null || true
}

# The value in column $2 (a header name: real_time, or a counter's name) of the benchmark named
# exactly $1 in the CSV $3; empty when missing or failed.
csv_field() {
    awk -F, -v n="$1" -v c="$2" 'NR == 1 { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); col[$i] = i }; next }
        { name = $1; gsub(/"/, "", name)
          if (name == n && $9 != "true" && (c in col)) { print $(col[c]); exit } }' <<<"$3"
}

# ms of the benchmark named exactly $1 in the output $2, empty when missing or failed. Names
# may hold spaces (scene names): the time and unit are the last two words.
ms_of() {
    local line
    line=$(grep -F -- "$1 " <<<"$2" | grep -v -F -- "$1 ERROR" | awk -v n="$1 " 'index($0, n) == 1' | head -1 || true)
    [ -n "$line" ] || return 0
    to_ms "$(awk '{ print $(NF - 1) }' <<<"$line")" "$(awk '{ print $NF }' <<<"$line")"
}

scenes=$("$bench" --benchmark_list_tests --benchmark_filter='^Budget/Frame/' | sed 's|^Budget/Frame/||')

echo "Playhouse budget, $(date -u +%Y-%m-%d) on $(hostname) ($(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg))"
echo "headless 1920x1080, software renderer; times are medians of ${BUDGET_RUNS:-5} runs interleaved at random (the room and start figures too)"
printf "%-44s %12s %12s %-2s %7s\n" "measure" "ours" "reference" "" "ratio"

scene_rows=$(run_bench '^Budget/(Frame|Floor|Blended|Logic|SceneLoad)/')
while IFS= read -r scene; do
    [ -n "$scene" ] || continue
    row "frame $scene (floor: bare SDL, same calls)" "$(ms_of "Budget/Frame/$scene" "$scene_rows")" \
        "$(ms_of "Budget/Floor/$scene" "$scene_rows")" ms
done <<<"$scenes"
while IFS= read -r scene; do
    [ -n "$scene" ] || continue
    row "frame $scene against blended (budget 0.8)" "$(ms_of "Budget/Frame/$scene" "$scene_rows")" \
        "$(ms_of "Budget/Blended/$scene" "$scene_rows")" ms
    [ "$scene" != "4-Lounge" ] || echo "  frame $(spread_of "Budget/Frame/$scene" "$scene_rows" ms); blended $(spread_of "Budget/Blended/$scene" "$scene_rows" ms)"
done <<<"$scenes"
while IFS= read -r scene; do
    [ -n "$scene" ] || continue
    row "logic $scene (budget)" "$(ms_of "Budget/Logic/$scene/iterations:600/manual_time" "$scene_rows")" 0.5 us
done <<<"$scenes"

first=$("$probe" 7 "$program" --headless --frames 1)
cold=$(sed -E 's/.*wall_ms=([0-9.]+).*/\1/' <<<"$first")
row "cold start to first frame (budget)" "$cold" 60 ms

change_csv=$(run_bench_csv '^Budget/SceneChange/')
changes=$("$bench" --benchmark_list_tests --benchmark_filter='^Budget/SceneChange/' | sed -E 's|^Budget/SceneChange/||; s|/iterations.*||')
while IFS= read -r scene; do
    [ -n "$scene" ] || continue
    name="Budget/SceneChange/$scene/iterations:3/manual_time"
    row "scene change $scene, after the bar (budget)" "$(csv_field "$name" worstMs "$change_csv")" 16 ms
    row "  loading screen after the bar is full" "$(csv_field "$name" loadingAfterFullMs "$change_csv")" 16 ms
    row "  the frame that loads $scene" "$(csv_field "$name" loadFrameMs "$change_csv")" 16 ms
    row "  the 60 frames after it" "$(csv_field "$name" afterMs "$change_csv")" 16 ms
done <<<"$changes"

while IFS= read -r scene; do
    [ -n "$scene" ] || continue
    row "scene load $scene (longest frame)" "$(ms_of "Budget/SceneLoad/$scene/iterations:5/manual_time" "$scene_rows")" "" ms
done <<<"$scenes"

while IFS= read -r scene; do
    [ -n "$scene" ] || continue
    out=$("$probe" 1 "$program" --headless --scene "$scene" --frames 120)
    kb=$(sed -E 's/.*peak_kb=([0-9]+).*/\1/' <<<"$out")
    row "peak memory $scene (budget)" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" 100 MB
done <<<"$scenes"

stripped=$(mktemp)
trap 'rm -f "$stripped"' EXIT
strip -o "$stripped" "$program"
bytes=$(( $(stat -c %s "$stripped") + $(du -sb content | cut -f1) + $(du -sb "$build/generated" | cut -f1) ))
row "program + content (budget)" "$(awk -v b="$bytes" 'BEGIN { print b / 1048576 }')" 20 MB

room_rows=$(run_bench '^BM_(PickAmongColliders/colliders:10000|DropOnGround/grounded:3000)$')
# Apart: its counter is not in the others' runs, and a CSV report stops at a run that lacks a
# counter its header has.
elsewhere_rows=$(run_bench '^BM_DropOnGroundElsewhere/grounded:3000$')
row "pick among 10,000 colliders (budget)" "$(ms_of BM_PickAmongColliders/colliders:10000 "$room_rows")" 0.010 us
row "drop among 3,000 grounded items (budget)" "$(ms_of BM_DropOnGround/grounded:3000 "$room_rows")" 0.050 us
echo "  $(spread_of BM_DropOnGround/grounded:3000 "$room_rows" us)"
row "  the same, the cup moved past a few rows" "$(ms_of BM_DropOnGroundElsewhere/grounded:3000 "$elsewhere_rows")" 0.050 us
start_rows=$(run_bench '^BM_FirstFrameOfRoom/items:10000' "${BUDGET_START_TIMEOUT:-300}")
first_frame=$(grep -E "^BM_FirstFrameOfRoom/items:10000" <<<"$start_rows" | awk '{ print $1 }' | head -1 || true)
row "first frame, room of 10,000 items (budget)" "$(ms_of "${first_frame:-none}" "$start_rows")" 100 ms
