#!/usr/bin/env bash
# ./run --web [PORT]: builds the web version and serves build/web/site on 127.0.0.1 (port 8080
# by default, a free one when that is taken). Open the printed address in a browser.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/web/build.sh
exec python3 tools/web/serve.py build/web/site "${1:-8080}"
