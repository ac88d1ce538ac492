#!/usr/bin/env bash
# Builds a release tree and runs the score server's load bench on SQLite and on a PostgreSQL in
# a temporary folder (durable settings: fsync on). Loopback only; each run is bounded in time.
#   server/tools/bench.sh [bench options, e.g. --players 1000000 --seconds 5 --clients 4]
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/setup.sh
polygem_setup
cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DPOLYGEM_TESTS=OFF -DPOLYGEM_BENCH=ON >/dev/null
cmake --build build-rel -j "$(polygem_jobs)" --target polygem_scores_bench
pg=build-rel/server/pg-bench
trap 'server/tools/pg-temp.sh stop "$pg"' EXIT
server/tools/pg-temp.sh start "$pg"
build-rel/server/polygem_scores_bench --postgres "$(cat "$pg/conninfo")" "$@"
