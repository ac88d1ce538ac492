#!/usr/bin/env bash
# Builds the web version and measures it against its goals (bench/web/page-bench.cjs), then
# audits it with Lighthouse 12's mobile profile and measures its long tasks under that profile
# (tools/web/e2e/lighthouse.cjs; figures into build/web-bench/lighthouse.json). Arguments are
# passed to the page benchmark (--loads N). The figures measured are in bench/web/README.md.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/web/npm.sh
polygem_web_node_modules
tools/web/build.sh
NODE_PATH="$POLYGEM_WEB_NODE_MODULES" node bench/web/page-bench.cjs build/web/site "$@"
mkdir -p build/web-bench
NODE_PATH="$POLYGEM_WEB_NODE_MODULES" POLYGEM_WEB_NODE_MODULES="$POLYGEM_WEB_NODE_MODULES" \
  node tools/web/e2e/lighthouse.cjs build/web/site --json build/web-bench/lighthouse.json
