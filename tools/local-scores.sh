#!/usr/bin/env bash
# The local score server ./run gives the game, so the leaderboard works out of the box.
# Sourced by ./run. It keeps everything in one folder (the server's data folder):
#   key            the signing key, 32 random hexadecimal digits, made once (owner-only)
#   certs/ca.pem   the certificate authority the server made for itself on its first start
#   scores.sqlite3 the leaderboard;  server.pid, server.port, server.log  the running server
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

# Makes the signing key once, readable by the owner only.
polygem_scores_key() {
  local dir=$1
  [ -s "$dir/key" ] && return 0
  (umask 077 && od -An -N16 -tx1 /dev/urandom | tr -d ' \n' > "$dir/key.tmp" && echo >> "$dir/key.tmp" \
    && mv "$dir/key.tmp" "$dir/key")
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
    "$binary" --data-dir "$dir" --host 127.0.0.1 --port "$port" > "$dir/server.log" 2>&1 &
    POLYGEM_SCORES_STARTED=$!
    echo "$POLYGEM_SCORES_STARTED" > "$dir/server.pid"
    echo "$port" > "$dir/server.port"
    local tries=0
    until grep -q "listening on" "$dir/server.log" 2>/dev/null; do
      if ! kill -0 "$POLYGEM_SCORES_STARTED" 2>/dev/null || [ $tries -ge 100 ]; then
        echo "Score server did not start (log: $dir/server.log):" >&2
        tail -n 5 "$dir/server.log" >&2
        polygem_scores_down
        break
      fi
      sleep 0.1
      tries=$((tries + 1))
    done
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
