#!/usr/bin/env bash
# The web version's end-to-end test: builds the web version (tools/web/build.sh), then plays it
# in headless Chromium through puppeteer-core (tools/web/e2e/e2e.cjs) against a score server of
# its own (POLYGEM_SCORES_BINARY, else polygem-scores built into build/game), then audits it with
# Lighthouse's mobile profile (tools/web/e2e/lighthouse.cjs: accessibility, best practices and SEO
# must score 1; performance and the long tasks are reported, their goals are the benchmark's,
# bench/web/run.sh). Screenshots and the audit's figures go to build/web-e2e/. Arguments are
# passed to e2e.cjs.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/web/npm.sh
polygem_web_node_modules
tools/web/build.sh
if [ -z "${POLYGEM_SCORES_BINARY:-}" ]; then
  source tools/setup.sh
  source tools/local-scores.sh
  POLYGEM_SCORES_BINARY=$(polygem_scores_build)
fi
NODE_PATH="$POLYGEM_WEB_NODE_MODULES" POLYGEM_SCORES_BINARY="$POLYGEM_SCORES_BINARY" \
  node tools/web/e2e/e2e.cjs build/web/site --shots build/web-e2e "$@"
NODE_PATH="$POLYGEM_WEB_NODE_MODULES" POLYGEM_WEB_NODE_MODULES="$POLYGEM_WEB_NODE_MODULES" \
  node tools/web/e2e/lighthouse.cjs build/web/site --json build/web-e2e/lighthouse.json --check-categories
