#!/usr/bin/env bash
# ./run --web [PORT]: builds the web version and serves build/web/site on 127.0.0.1 (port 8080
# by default, a free one when that is taken), with a score server for its leaderboard that
# answers this page (tools/local-scores.sh; its address and browser key reach the page in
# build/web/config.json, served as the page's config.json). Open the printed address in a browser.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/web/build.sh
source tools/setup.sh
source tools/local-scores.sh
# The page's origin must be known before the score server starts: take the port now.
port=$(python3 -c '
import socket, sys
s = socket.socket()
try:
    s.bind(("127.0.0.1", int(sys.argv[1])))
except OSError:
    s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])' "${1:-8080}")
config="$PWD/build/web/config.json"
trap polygem_scores_web_down EXIT
binary=$(polygem_scores_build)
polygem_scores_web_up "$binary" "http://127.0.0.1:$port" "$config"
python3 tools/web/serve.py build/web/site "$port" --config "$config"
