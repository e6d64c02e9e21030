#!/usr/bin/env bash
# Prints the art that the game rasterises while it runs because the build made no file of it
# at the size it is drawn (art drawn larger or smaller than its own size times the screen's
# scale, such as a button's picture stretched to its rect): every scene with a scene file
# but the engine's Sample, 90 headless frames at 1920x1080, 2400x1080 (20:9 phones),
# 1600x1200 (4:3 tablets) and 1280x720, one line per file with the size buckets it needed, in
# the form of tools/artgen/extra_buckets.txt (what it lists is made by the build, so a fresh
# build prints only what changed since). Options: ART_BUCKETS_BUILD (build folder, default
# build).
set -euo pipefail
cd "$(dirname "$0")/.."
program="${ART_BUCKETS_BUILD:-build}/playhouse"
[ -x "$program" ] || { echo "art-buckets: no $program (build it first)" >&2; exit 1; }
"$program" --list-scenes | while IFS= read -r scene; do
    [ "$scene" != Sample ] || continue
    for size in 1920x1080 2400x1080 1600x1200 1280x720; do
        "$program" --headless --verbose --mute --scene "$scene" --frames 90 \
            --width "${size%x*}" --height "${size#*x}" 2>&1 >/dev/null |
            sed -n -E 's/^render: rasterising "([^"]+)" at bucket (-?[0-9]+) \(no build-time file\)$/\1 \2/p' || true
    done
done | sort -u | awk '{ b[$1] = b[$1] " " $2 } END { for (f in b) print f b[f] }' | sort
