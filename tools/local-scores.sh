#!/usr/bin/env bash
# The local score server ./run gives the game, so the leaderboard works out of the box.
# Sourced by ./run. It keeps everything in one folder (the server's data folder):
#   key            the signing key, 32 random hexadecimal digits, made once (owner-only)
#   certs/ca.pem   the certificate authority the server made for itself on its first start
#   scores.sqlite3 the leaderboard;  server.pid, server.port, server.log  the running server
#   web-key        the browser key the web version signs with (./run --web), made once
# and hands the game the three build-setting overrides POLYGEM_SERVER_BASE_URL,
# POLYGEM_SERVER_KEY and POLYGEM_SERVER_CA_FILE.

polygem_scores_dir() {
  echo "${XDG_DATA_HOME:-$HOME/.local/share}/Polygem/scores"
}

# True when the server recorded in the folder is alive (and is polygem-scores).
polygem_scores_alive() {
  local dir=$1 pid
  [ -f "$dir/server.pid" ] && [ -f "$dir/server.port" ] || return 1
  pid=$(cat "$dir/server.pid")
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = polygem-scores ]
}

# polygem_scores_key DIR [NAME]: makes the key file DIR/NAME (default key) once: 32 random
# hexadecimal digits, readable by the owner only.
polygem_scores_key() {
  local dir=$1 name=${2:-key}
  [ -s "$dir/$name" ] && return 0
  (umask 077 && od -An -N16 -tx1 /dev/urandom | tr -d ' \n' > "$dir/$name.tmp" && echo >> "$dir/$name.tmp" \
    && mv "$dir/$name.tmp" "$dir/$name")
}

# polygem_scores_listening PORT: true when something accepts connections on 127.0.0.1:PORT.
polygem_scores_listening() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# polygem_scores_port_holder PORT: says which process listens on PORT ("pid N (name)"), or
# nothing when none does.
polygem_scores_port_holder() {
  local port=$1 line
  if command -v ss > /dev/null 2>&1; then
    line=$(ss -Hltnp "sport = :$port" 2>/dev/null | head -n 1)
    if [ -n "$line" ]; then
      if [[ $line =~ users:\(\(\"([^\"]*)\",pid=([0-9]+) ]]; then
        echo "pid ${BASH_REMATCH[2]} (${BASH_REMATCH[1]})"
      else
        echo "a process of another user"
      fi
      return 0
    fi
  fi
  polygem_scores_listening "$port" && echo "an unknown process"
  return 0
}

# polygem_scores_port_free PORT WHAT: true when PORT is free; else says which process holds it.
polygem_scores_port_free() {
  local port=$1 what=$2 holder
  holder=$(polygem_scores_port_holder "$port")
  [ -z "$holder" ] && return 0
  echo "$what: port $port is taken by $holder; stop it or choose another port (POLYGEM_SCORES_PORT / POLYGEM_SCORES_WEB_PORT)" >&2
  return 1
}

# polygem_scores_wait PID LOG PORT: waits until the server answers on PORT (the port checked free
# before the start, so what answers is this server; nothing it logs can fake that); false (with
# the log's tail) when it stops or takes longer than 10 s.
polygem_scores_wait() {
  local pid=$1 log=$2 port=$3 tries=0
  until polygem_scores_listening "$port"; do
    if ! kill -0 "$pid" 2>/dev/null || [ $tries -ge 100 ]; then
      echo "Score server did not start (log: $log):" >&2
      tail -n 5 "$log" >&2
      return 1
    fi
    sleep 0.1
    tries=$((tries + 1))
  done
  kill -0 "$pid" 2>/dev/null
}

# polygem_scores_build: builds polygem-scores alone into build/game (where ./run builds it) and
# prints its path.
polygem_scores_build() {
  cmake -S . -B build/game -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOLYGEM_TESTS=OFF -DPOLYGEM_BENCH=OFF > build/game-configure.log 2>&1 \
    || { cat build/game-configure.log >&2; return 1; }
  cmake --build build/game -j "$(polygem_jobs)" --target polygem-scores >&2
  echo "$PWD/build/game/server/polygem-scores"
}

# polygem_scores_up BINARY: starts the server when none is running and exports the game's
# settings. POLYGEM_SCORES_STARTED holds the pid when this call started it. A server that cannot
# start is reported; the game then runs and shows its no-connection notice.
polygem_scores_up() {
  local binary=$1 dir port
  POLYGEM_SCORES_STARTED=""
  if [ -n "${POLYGEM_SERVER_BASE_URL:-}" ]; then
    echo "Score server: $POLYGEM_SERVER_BASE_URL (from POLYGEM_SERVER_BASE_URL; no local server started)"
    return 0
  fi
  dir=$(polygem_scores_dir)
  mkdir -p "$dir" && chmod 700 "$dir"
  polygem_scores_key "$dir"
  if polygem_scores_alive "$dir"; then
    port=$(cat "$dir/server.port")
    echo "Score server: already running on https://127.0.0.1:$port/ (pid $(cat "$dir/server.pid"))"
  else
    port=${POLYGEM_SCORES_PORT:-47615}
    # A port held by another process: the game is still pointed there, but it trusts only this
    # server's authority, so its signed requests never reach the other process.
    if polygem_scores_port_free "$port" "Score server"; then
      "$binary" --data-dir "$dir" --host 127.0.0.1 --port "$port" > "$dir/server.log" 2>&1 &
      POLYGEM_SCORES_STARTED=$!
      echo "$POLYGEM_SCORES_STARTED" > "$dir/server.pid"
      echo "$port" > "$dir/server.port"
      polygem_scores_wait "$POLYGEM_SCORES_STARTED" "$dir/server.log" "$port" || polygem_scores_down
    fi
    [ -n "$POLYGEM_SCORES_STARTED" ] && echo "Score server: started on https://127.0.0.1:$port/ (data and log in $dir; ./run --no-server skips it)"
  fi
  export POLYGEM_SERVER_BASE_URL="https://127.0.0.1:$port/"
  POLYGEM_SERVER_KEY=$(head -n 1 "$dir/key")
  export POLYGEM_SERVER_KEY
  export POLYGEM_SERVER_CA_FILE="$dir/certs/ca.pem"
}

# Stops the server if polygem_scores_up started it.
polygem_scores_down() {
  [ -n "${POLYGEM_SCORES_STARTED:-}" ] || return 0
  local pid=$POLYGEM_SCORES_STARTED
  POLYGEM_SCORES_STARTED=""
  kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  local dir
  dir=$(polygem_scores_dir)
  [ "$(cat "$dir/server.pid" 2>/dev/null)" = "$pid" ] && rm -f "$dir/server.pid" "$dir/server.port"
  return 0
}

# polygem_web_config FILE URL KEY: writes the web page's config.json (the score server's address
# and the key the page signs with; both left out when URL is empty).
polygem_web_config() {
  POLYGEM_CONFIG_URL=$2 POLYGEM_CONFIG_KEY=$3 python3 -c '
import json, os, sys
url, key = os.environ["POLYGEM_CONFIG_URL"], os.environ["POLYGEM_CONFIG_KEY"]
with open(sys.argv[1] + ".tmp", "w") as f:
    json.dump({"server.baseUrl": url, "server.key": key} if url else {}, f)
os.replace(sys.argv[1] + ".tmp", sys.argv[1])' "$1"
}

# polygem_scores_web_up BINARY ORIGIN CONFIG: a score server for the web version served from
# ORIGIN, and the page's config CONFIG naming it. The server is a process of its own (port
# POLYGEM_SCORES_WEB_PORT, default 47616) over the same data folder, so the leaderboard is the one
# ./run's game sees; it answers that page only, which signs with the browser key DIR/web-key (made
# once; a page's scripts are public, so it is not the game's key). POLYGEM_SCORES_WEB_STARTED
# holds its pid. With POLYGEM_SERVER_BASE_URL set, no server is started: CONFIG names that server
# and POLYGEM_SERVER_KEY, which must then be that server's browser key.
polygem_scores_web_up() {
  local binary=$1 origin=$2 config=$3 dir port
  POLYGEM_SCORES_WEB_STARTED=""
  if [ -n "${POLYGEM_SERVER_BASE_URL:-}" ]; then
    polygem_web_config "$config" "$POLYGEM_SERVER_BASE_URL" "${POLYGEM_SERVER_KEY:-}"
    echo "Score server: $POLYGEM_SERVER_BASE_URL (from POLYGEM_SERVER_BASE_URL; no local server started)"
    return 0
  fi
  dir=$(polygem_scores_dir)
  mkdir -p "$dir" && chmod 700 "$dir"
  polygem_scores_key "$dir"
  polygem_scores_key "$dir" web-key
  port=${POLYGEM_SCORES_WEB_PORT:-47616}
  if ! polygem_scores_port_free "$port" "Score server for the page"; then
    polygem_web_config "$config" "" ""
    return 0
  fi
  "$binary" --data-dir "$dir" --host 127.0.0.1 --port "$port" --cors-origin "$origin" > "$dir/web-server.log" 2>&1 &
  POLYGEM_SCORES_WEB_STARTED=$!
  if ! polygem_scores_wait "$POLYGEM_SCORES_WEB_STARTED" "$dir/web-server.log" "$port"; then
    polygem_scores_web_down
    polygem_web_config "$config" "" ""
    return 0
  fi
  polygem_web_config "$config" "https://127.0.0.1:$port/" "$(head -n 1 "$dir/web-key")"
  echo "Score server for the page: https://127.0.0.1:$port/ (data and log in $dir)"
  echo "  Your browser must trust its authority $dir/certs/ca.pem for the leaderboard:"
  echo "  import it as a certificate authority, or open https://127.0.0.1:$port/ once and accept the certificate."
}

# Stops the server polygem_scores_web_up started.
polygem_scores_web_down() {
  [ -n "${POLYGEM_SCORES_WEB_STARTED:-}" ] || return 0
  local pid=$POLYGEM_SCORES_WEB_STARTED
  POLYGEM_SCORES_WEB_STARTED=""
  kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  return 0
}
