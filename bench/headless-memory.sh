#!/usr/bin/env bash
# Peak memory of long headless autoplays: for each mode, the peak resident set size after 1 h and
# after 10 h of game time (same seed, fresh data folders), and their ratio. Memory that grows
# with the number of objects ever made shows as a ratio well above 1. Exits 1 when a 10 h peak is
# more than 10 % above its 1 h peak. A release build takes about 5 s per 10 h run.
# Usage: bench/headless-memory.sh [polygem binary] [modes] [seed]
#        (defaults: build-rel/polygem, "8 9 10 11", 3)
set -euo pipefail
bin=${1:-build-rel/polygem}
modes=${2:-8 9 10 11}
seed=${3:-3}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
peak() {  # mode seconds -> peak RSS in KB
  /usr/bin/time -f %M "$bin" --headless --autoplay --mode "$1" --seed "$seed" --seconds "$2" \
    --data-dir "$data/m$1-$2" 2>&1 >/dev/null | tail -1
}
status=0
printf 'mode\t1h_kb\t10h_kb\tratio\n'
for mode in $modes; do
  one=$(peak "$mode" 3600)
  ten=$(peak "$mode" 36000)
  ratio=$(awk -v a="$one" -v b="$ten" 'BEGIN { printf "%.3f", b / a }')
  printf '%s\t%s\t%s\t%s\n' "$mode" "$one" "$ten" "$ratio"
  awk -v r="$ratio" 'BEGIN { exit !(r > 1.10) }' && status=1
done
exit $status
