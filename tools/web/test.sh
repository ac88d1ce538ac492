#!/usr/bin/env bash
# The web version's end-to-end test: builds the web version (tools/web/build.sh), then plays it
# in headless Chromium through puppeteer-core (tools/web/e2e/e2e.cjs). Screenshots go to
# build/web-e2e/. Arguments are passed to e2e.cjs.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/web/npm.sh
polygem_web_node_modules
tools/web/build.sh
NODE_PATH="$POLYGEM_WEB_NODE_MODULES" node tools/web/e2e/e2e.cjs build/web/site --shots build/web-e2e "$@"
