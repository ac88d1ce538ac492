#!/usr/bin/env bash
# Several polygem-scores processes on one PostgreSQL behind Debian's nginx, all on 127.0.0.1, in
# one folder of their own:
#   cluster.sh start DIR BIN N [PLAYERS]   PostgreSQL (pg-temp.sh), N servers, nginx as the TLS
#                                          front; the front's port in DIR/front.port, its CA in
#                                          DIR/certs/ca.pem; PLAYERS generated players first
#   cluster.sh kill DIR K                  kills server K (1..N) at once (SIGKILL)
#   cluster.sh stop DIR                    stops nginx, the servers and PostgreSQL
#   cluster.sh test BIN BENCH              the small test: 2 servers, 20 000 players, 10 s of mixed
#                                          load through nginx with one server killed halfway; fails
#                                          when an acknowledged best is lost
#   cluster.sh bench BIN BENCH             1, 2 and 4 servers with 1 000 000 players
# BIN is the folder holding polygem-scores, BENCH the polygem_scores_bench program.
# CLUSTER_THREADS sets each server's --threads (and PostgreSQL connections; default 16),
# CLUSTER_SERVERS the process counts of "bench" (default "1 2 4").
# nginx keeps HTTP/1.1 keep-alive connections to the servers, passes the client's address in
# X-Real-IP (the servers trust it from 127.0.0.1 alone) and sends a request whose server failed
# to another one. The servers share the signing key and the token key, so their replies agree.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
KEY=00112233445566778899aabbccddeeff
CIPHERS=ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
}

listening() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# wait_port PORT PID: until PORT answers (false after 15 s or when PID ends).
wait_port() {
  local tries=0
  until listening "$1"; do
    kill -0 "$2" 2>/dev/null || return 1
    [ $tries -ge 150 ] && return 1
    sleep 0.1
    tries=$((tries + 1))
  done
}

make_certs() {
  local dir=$1
  mkdir -p "$dir" && chmod 700 "$dir"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj /CN=cluster-ca \
    -keyout "$dir/ca-key.pem" -out "$dir/ca.pem" 2>/dev/null
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=localhost \
    -keyout "$dir/server-key.pem" -out "$dir/server.csr" 2>/dev/null
  printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\n' > "$dir/ext.cnf"
  openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca-key.pem" -CAcreateserial -days 2 \
    -extfile "$dir/ext.cnf" -out "$dir/server.pem" 2>/dev/null
  rm -f "$dir/ca-key.pem" "$dir/server.csr"
}

start() {
  local dir=$1 bin=$2 count=$3 players=${4:-0}
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  make_certs "$dir/certs"
  "$here/pg-temp.sh" start "$dir/pg" > "$dir/pg.log" 2>&1
  local conninfo
  conninfo=$(cat "$dir/pg/conninfo")
  [ "$players" -gt 0 ] && POLYGEM_SCORES_KEY=$KEY "$BENCH" --target-port 1 --postgres "$conninfo" --players "$players"
  local upstream="" k port
  head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$dir/token-key"
  for k in $(seq 1 "$count"); do
    port=$(free_port)
    mkdir -p "$dir/s$k"
    POLYGEM_SCORES_KEY=$KEY POLYGEM_SCORES_TOKEN_KEY=$(cat "$dir/token-key") "$bin/polygem-scores" \
      --data-dir "$dir/s$k" --host 127.0.0.1 --port "$port" --database "$conninfo" \
      --cert "$dir/certs/server.pem" --cert-key "$dir/certs/server-key.pem" --trusted-proxy 127.0.0.1 \
      --rate-device 0 --rate-address 0 --access-log off --threads ${CLUSTER_THREADS:-16} > "$dir/s$k.log" 2>&1 &
    echo $! > "$dir/s$k.pid"
    disown $!  # a kill is part of the test; the shell need not report it
    wait_port "$port" "$(cat "$dir/s$k.pid")" || { echo "server $k did not start:" >&2; tail -5 "$dir/s$k.log" >&2; return 1; }
    upstream+="    server 127.0.0.1:$port max_fails=1 fail_timeout=5s;"$'\n'
  done
  local front
  front=$(free_port)
  mkdir -p "$dir/nginx/tmp"
  local user=""
  [ "$(id -u)" -eq 0 ] && user="user root;"
  cat > "$dir/nginx/nginx.conf" <<EOF
$user
worker_processes 4;
daemon off;
pid $dir/nginx/nginx.pid;
error_log $dir/nginx/error.log warn;
events { worker_connections 2048; }
http {
  access_log off;
  client_body_temp_path $dir/nginx/tmp/body;
  proxy_temp_path $dir/nginx/tmp/proxy;
  fastcgi_temp_path $dir/nginx/tmp/fastcgi;
  uwsgi_temp_path $dir/nginx/tmp/uwsgi;
  scgi_temp_path $dir/nginx/tmp/scgi;
  upstream scores {
$upstream    keepalive 64;
  }
  server {
    listen 127.0.0.1:$front ssl;
    ssl_certificate $dir/certs/server.pem;
    ssl_certificate_key $dir/certs/server-key.pem;
    ssl_protocols TLSv1.2 TLSv1.3;
    ssl_ciphers $CIPHERS;
    large_client_header_buffers 4 8k;
    client_max_body_size 16k;
    client_header_timeout 5s;
    keepalive_timeout 5s;
    location / {
      proxy_pass https://scores;
      proxy_http_version 1.1;
      proxy_set_header Connection "";
      proxy_set_header Host \$host;
      proxy_set_header X-Real-IP \$remote_addr;
      proxy_ssl_trusted_certificate $dir/certs/ca.pem;
      proxy_ssl_verify on;
      proxy_ssl_name localhost;
      proxy_ssl_session_reuse on;
      proxy_connect_timeout 1s;
      proxy_read_timeout 5s;
      proxy_next_upstream error timeout http_502 non_idempotent;
      proxy_next_upstream_tries 3;
    }
  }
}
EOF
  nginx -p "$dir/nginx" -c "$dir/nginx/nginx.conf" -e "$dir/nginx/error.log" &
  echo $! > "$dir/nginx.pid"
  wait_port "$front" "$(cat "$dir/nginx.pid")" || { echo "nginx did not start:" >&2; cat "$dir/nginx/error.log" >&2; return 1; }
  echo "$front" > "$dir/front.port"
  echo "cluster: nginx on https://127.0.0.1:$front/ before $count servers on one PostgreSQL ($dir)"
}

stop_pid() {
  local file=$1 pid
  [ -f "$file" ] || return 0
  pid=$(cat "$file")
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
  rm -f "$file"
}

stop() {
  local dir=$1 file
  stop_pid "$dir/nginx.pid"
  for file in "$dir"/s*.pid; do stop_pid "$file"; done
  "$here/pg-temp.sh" stop "$dir/pg" > /dev/null 2>&1 || true
}

# run DIR SERVERS PLAYERS SECONDS CLIENTS [KILL_AFTER]: one measured run, killing server 1 after
# KILL_AFTER seconds when given.
run() {
  local dir=$1 servers=$2 players=$3 seconds=$4 clients=$5 kill_after=${6:-}
  rm -rf "$dir"
  trap 'stop "$dir"' EXIT
  trap 'exit 1' INT TERM
  start "$dir" "$BIN" "$servers" "$players"
  local killer=""
  if [ -n "$kill_after" ]; then
    (sleep "$kill_after" && kill -KILL "$(cat "$dir/s1.pid")" 2>/dev/null && echo "cluster: server 1 killed") &
    killer=$!
  fi
  local status=0
  "$BENCH" --target-port "$(cat "$dir/front.port")" --target-ca "$dir/certs/ca.pem" --players "$players" \
    --seconds "$seconds" --clients "$clients" || status=$?
  [ -n "$killer" ] && wait "$killer"
  stop "$dir"
  trap - EXIT
  rm -rf "$dir"
  return $status
}

command -v nginx > /dev/null || { echo "cluster.sh needs nginx (tools/setup.sh installs it)" >&2; exit 1; }
case "${1:-}" in
  start) BENCH=${BENCH:-}; start "$2" "$3" "$4" "${5:-0}" ;;
  kill) kill -KILL "$(cat "$2/s$3.pid")" ;;
  stop) stop "$2" ;;
  test)
    BIN=$2 BENCH=$3
    run "$(mktemp -d /tmp/polygem-cluster-test.XXXXXX)" 2 20000 10 8 5
    ;;
  bench)
    BIN=$2 BENCH=$3
    for servers in ${CLUSTER_SERVERS:-1 2 4}; do
      echo "== $servers server(s)"
      run "$(mktemp -d /tmp/polygem-cluster-bench.XXXXXX)" "$servers" 1000000 5 32
    done
    ;;
  *) sed -n '2,20p' "$0"; exit 2 ;;
esac
