# The soak's reading of one run's samples (the CSV of `playhouse --monkey-samples`: minute,
# frame, rss_kb, open_files, objects, log_lines, log_bytes, sounds, tweens, sequences, scene).
# The monkey jumps between scenes, and each scene holds its own memory and objects, so the
# curves are read per active scene: a line through samples of the lounge and the menu mixed
# would slope with the mix, not with a leak. Per active scene, over the samples after the
# warm-up, it prints the range, the mean and the least-squares slope per simulated hour of
# resident memory, objects, log lines and open files. A scene with fewer than MINSAMPLES
# samples there, or spanning less than MINSPAN minutes, is listed but not judged. A judged
# scene whose resident memory grows by more than 1 % of its mean (and 1 MiB) per hour, whose
# open files grow by half a file per hour, or whose objects grow by 1 % of their mean and one
# per hour, is GROWING. The run passes (exit 0) when some scene was judged and none grows.
#
# Variables (awk -v): warmup minutes (default 10), minsamples (10), minspan minutes (30),
# table=1 to print the samples every 10 minutes first, label (the run's name, for the rows),
# rows FILE to append one row per active scene to, led by the label; headeronly=1 prints the
# header of those rows alone.
function range(scene, name) { return lo[scene SUBSEP name] "-" hi[scene SUBSEP name] }
# The columns of a row, for the table here and soak.sh's summary (which puts the run's name first).
function header() {
    return sprintf("%-16s %7s %9s %9s %9s %8s %13s %7s %13s %7s %9s %7s  %s", "active scene", "samples", "rss_min", "rss_max",
                   "rss_mean", "rss/h", "objects", "obj/h", "log_lines", "log/h", "files", "files/h", "verdict")
}
BEGIN {
    if (headeronly) { printf "%-16s %s\n", "started in", header(); done = 1; exit }
    FS = ","
    if (warmup == "") warmup = 10
    if (minsamples == "") minsamples = 10
    if (minspan == "") minspan = 30
    split("rss_kb open_files objects log_lines", names, " ")
    column["rss_kb"] = 3; column["open_files"] = 4; column["objects"] = 5; column["log_lines"] = 6
}
NR == 1 { next }
{
    minute = $1 + 0
    scene = $11
    for (c = 12; c <= NF; c++) scene = scene "," $c  # a name with a comma in it
    gsub(/^"|"$/, "", scene)
    if (scene == "") scene = "?"
    rowsRead++
    if (table && (rowsRead == 1 || int(minute) % 10 == 0 && int(minute) != lastTabled)) {
        lastTabled = int(minute)
        if (!tabled++) printf "%8s %10s %6s %8s %9s %9s %7s %7s %9s  %s\n", "minute", "rss_kb", "files", "objects", "log_lines", "log_bytes", "sounds", "tweens", "sequences", "scene"
        printf "%8.1f %10d %6d %8d %9d %9d %7d %7d %9d  %s\n", minute, $3, $4, $5, $6, $7, $8, $9, $10, scene
    }
    if (minute < warmup) next
    if (!(scene in count)) order[++scenes] = scene
    count[scene]++
    if (count[scene] == 1) first[scene] = minute
    last[scene] = minute
    sx[scene] += minute; sxx[scene] += minute * minute
    for (k = 1; k <= 4; k++) {
        name = names[k]; value = $(column[name]) + 0
        key = scene SUBSEP name
        sy[key] += value; sxy[key] += minute * value
        if (count[scene] == 1 || value < lo[key]) lo[key] = value
        if (count[scene] == 1 || value > hi[key]) hi[key] = value
    }
}
END {
    if (done) exit 0
    printf "after the warm-up of %d minutes, per active scene (slopes per simulated hour):\n", warmup
    print "  " header()
    judged = 0; growingScenes = 0
    for (i = 1; i <= scenes; i++) {
        scene = order[i]; n = count[scene]
        d = n * sxx[scene] - sx[scene] * sx[scene]
        for (k = 1; k <= 4; k++) {
            key = scene SUBSEP names[k]
            mean[k] = sy[key] / n
            slope[k] = d > 0 ? 60 * (n * sxy[key] - sx[scene] * sy[key]) / d : 0
        }
        if (n < minsamples || last[scene] - first[scene] < minspan) verdict = "not judged: too few samples"
        else {
            judged++
            growing = ""
            if (slope[1] > 1024 && slope[1] > 0.01 * mean[1]) growing = growing " resident memory"
            if (slope[2] > 0.5) growing = growing " open files"
            if (slope[3] > 1 + 0.01 * mean[3]) growing = growing " objects"
            verdict = growing == "" ? "flat" : "GROWING:" growing
            if (growing != "") growingScenes++
        }
        line = sprintf("%-16s %7d %9d %9d %9d %+8.0f %13s %+7.1f %13s %+7.1f %9s %+7.2f  %s", scene, n,
                       lo[scene SUBSEP "rss_kb"], hi[scene SUBSEP "rss_kb"], mean[1], slope[1],
                       range(scene, "objects"), slope[3], range(scene, "log_lines"), slope[4], range(scene, "open_files"), slope[2], verdict)
        print "  " line
        if (rows != "") printf "%-16s %s\n", label, line >> rows
    }
    if (judged == 0) { print "verdict: not judged (no scene with enough samples after the warm-up)"; exit 1 }
    if (growingScenes > 0) { print "verdict: GROWING"; exit 1 }
    print "verdict: flat"
}
