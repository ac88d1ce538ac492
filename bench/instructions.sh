#!/usr/bin/env bash
# Instructions per measured frame of the first-touch benchmarks, counted by callgrind: only
# the frames inside Measure() are collected, each dumped under its label. Prints, per label,
# the number of frames, the median, the 90th percentile and the largest count.
# The frames of a clear are far from evenly spread (a frame with bursts starting costs several
# times one without), so the 90th percentile is printed beside the median.
# Usage: bench/instructions.sh [polygem_bench] [benchmark filter]
#   (default build-rel/polygem_bench, filter 'FirstHover|FiveLine'); keeps the dumps in
#   $POLYGEM_CALLGRIND_DIR when it is set, for callgrind_annotate.
set -euo pipefail
bench=${1:-build-rel/polygem_bench}
filter=${2:-FirstHover|FiveLine}
out=${POLYGEM_CALLGRIND_DIR:-$(mktemp -d)}
mkdir -p "$out"
valgrind --tool=callgrind --collect-atstart=no --dump-instr=no --callgrind-out-file="$out/cg.out" \
  "$bench" --benchmark_filter="$filter" >/dev/null 2>"$out/valgrind.log"
python3 - "$out" <<'PY'
import glob, re, statistics, sys
frames = {}
for path in glob.glob(sys.argv[1] + "/cg.out*"):
    label = total = None
    with open(path) as f:
        for line in f:
            if line.startswith("desc: Trigger: Client Request: "):
                label = line.split(": ", 3)[3].strip()
            elif line.startswith(("summary:", "totals:")):
                total = int(line.split()[1])
    if label and total is not None:
        frames.setdefault(label, []).append((total, path))
for label in sorted(frames):
    counts = sorted(t for t, _ in frames[label])
    worst = max(frames[label])
    p90 = counts[min(len(counts) - 1, len(counts) * 9 // 10)]
    print(f"{label:18s} frames={len(counts):4d} median={int(statistics.median(counts)):>10,d} p90={p90:>10,d} max={counts[-1]:>10,d}  ({worst[1]})")
PY
