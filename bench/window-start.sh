#!/usr/bin/env bash
# Window start to the first drawn frame, from the game's own log line, over several runs.
# Needs a display (e.g. Xvfb). Prints each run and the median in milliseconds.
# Usage: bench/window-start.sh [polygem binary] [runs]   (default build-rel/polygem, 9 runs)
set -euo pipefail
bin=${1:-build-rel/polygem}
runs=${2:-9}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
echo quit >"$data/quit.txt"
times=()
for ((k = 0; k < runs; k++)); do
  rm -rf "$data/prefs"
  ms=$("$bin" --verbose --data-dir "$data/prefs" --script "$data/quit.txt" 2>&1 | sed -n 's/.*First frame shown \([0-9]*\) ms.*/\1/p')
  times+=("$ms")
done
echo "runs: ${times[*]}"
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print "median: " a[int((NR+1)/2)] " ms"}'
