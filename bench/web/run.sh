#!/usr/bin/env bash
# Builds the web version and measures it against its goals (bench/web/page-bench.cjs).
# Arguments are passed to the benchmark (--loads N).
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/web/npm.sh
polygem_web_node_modules
tools/web/build.sh
NODE_PATH="$POLYGEM_WEB_NODE_MODULES" node bench/web/page-bench.cjs build/web/site "$@"
