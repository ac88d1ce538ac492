#!/usr/bin/env bash
# Builds a release tree and runs the score server's load bench on SQLite and on a PostgreSQL in
# a temporary folder (durable settings: fsync on). Loopback only; each run is bounded in time.
# It reports: what a new client waits with 20 silent, 20 dripping and 64 busy keep-alive
# connections attached; the memory 8 header floods of 16 MB cost; how long a stop takes with slow
# clients attached; addcol and updatename rates and latencies at the given number of players, and
# SQLite's addcol against its floor of 20 000 a second with p99 under 10 ms (the ratio printed).
#   server/tools/bench.sh [bench options, e.g. --players 1000000 --seconds 5 --clients 4]
#   server/tools/bench.sh cluster   nginx before 1, 2 and 4 servers on one PostgreSQL, 1 000 000
#                                   players: mixed addcol/updatename rate and p50/p99 (cluster.sh)
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/setup.sh
polygem_setup
cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DPOLYGEM_TESTS=OFF -DPOLYGEM_BENCH=ON >/dev/null
cmake --build build-rel -j "$(polygem_jobs)" --target polygem_scores_bench polygem-scores
if [ "${1:-}" = cluster ]; then
  exec server/tools/cluster.sh bench build-rel/server build-rel/server/polygem_scores_bench
fi
pg=build-rel/server/pg-bench
trap 'server/tools/pg-temp.sh stop "$pg"' EXIT
server/tools/pg-temp.sh start "$pg"
build-rel/server/polygem_scores_bench --postgres "$(cat "$pg/conninfo")" "$@"
