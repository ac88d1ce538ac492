#!/usr/bin/env bash
# The window's memory over a long autoplay: resident set size every few seconds, and at the end
# the start, end, lowest and highest figures and where the memory was (from /proc smaps).
# Needs a display (e.g. Xvfb). Release build recommended.
# Usage: bench/window-memory.sh [polygem binary] [seconds] [sample interval] [samples file]
#        (defaults: build-rel/polygem, 600 s, 30 s, window-memory.tsv in the current folder)
# Extra game arguments go in POLYGEM_ARGS (e.g. POLYGEM_ARGS="--mode 9").
set -euo pipefail
bin=${1:-build-rel/polygem}
seconds=${2:-600}
every=${3:-30}
out=${4:-window-memory.tsv}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# shellcheck disable=SC2086
"$bin" --autoplay --verbose --seconds "$seconds" --data-dir "$data/prefs" ${POLYGEM_ARGS:-} >"$data/game.log" 2>&1 &
pid=$!
start=$(date +%s)
printf 'seconds\trss_kb\tanon_kb\tfile_kb\tthreads\n' >"$out"
sample() {
  [ -r "/proc/$pid/status" ] || return 1
  awk -v t="$(( $(date +%s) - start ))" -v thr="$(ls "/proc/$pid/task" | wc -l)" \
    '/^VmRSS/ {r=$2} /^RssAnon/ {a=$2} /^RssFile/ {f=$2} END {if (r) printf "%d\t%d\t%d\t%d\t%d\n", t, r, a, f, thr}' \
    "/proc/$pid/status" >>"$out"
  cp "/proc/$pid/smaps" "$data/smaps" 2>/dev/null || true
}
sleep 5
while kill -0 "$pid" 2>/dev/null; do
  sample || break
  slept=0
  while ((slept < every)) && kill -0 "$pid" 2>/dev/null; do sleep 1; slept=$((slept + 1)); done
done
wait "$pid" || true
grep -E 'Renderer:|First frame|Window frames' "$data/game.log" || true
grep -c '^game ' "$data/game.log" | sed 's/^/games played: /'
awk -F'\t' 'NR == 2 {first = $2; lo = $2; hi = $2} NR > 1 {last = $2; if ($2 < lo) lo = $2; if ($2 > hi) hi = $2; n++}
  END {printf "RSS MiB over %d samples: start %.1f, end %.1f, min %.1f, max %.1f\n", n, first/1024, last/1024, lo/1024, hi/1024}' "$out"
if [ -s "$data/smaps" ]; then
  echo "last sample's resident memory by mapping (MiB):"
  awk '/^[0-9a-f]+-[0-9a-f]+ / {name = $6 == "" ? "[anonymous]" : $6; for (i = 7; i <= NF; i++) name = name " " $i}
       /^Rss:/ {rss[name] += $2}
       END {for (n in rss) if (rss[n] >= 1024) printf "  %7.1f  %s\n", rss[n]/1024, n}' "$data/smaps" | sort -rn | head -12
fi
