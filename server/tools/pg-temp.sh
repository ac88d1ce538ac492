#!/usr/bin/env bash
# A throw-away PostgreSQL server for the score server's tests and bench.
#   pg-temp.sh start DIR   initialises a cluster in a fresh temporary folder, starts it on a Unix
#                          socket only (no TCP), and writes its libpq connection string to DIR/conninfo
#                          (add "fast" to turn off fsync: for tests, not for measurements)
#   pg-temp.sh stop DIR    stops it and removes the temporary folder
# PostgreSQL refuses to run as root, so as root the server runs as the "postgres" user.
set -euo pipefail
action=${1:?start or stop}
dir=${2:?folder for the connection string}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$bin/initdb" ] || { echo "PostgreSQL server binaries not found (install the postgresql package)" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$action" in
  start)
    "$0" stop "$dir" >/dev/null 2>&1 || true
    mkdir -p "$dir"
    cluster=$(mktemp -d /tmp/polygem-scores-pg.XXXXXX)
    chmod 755 "$cluster"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$cluster"
    echo "$cluster" > "$dir/cluster"
    as_owner "$bin/initdb" -D "$cluster/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$cluster/initdb.log" 2>&1 \
      || { cat "$cluster/initdb.log" >&2; exit 1; }
    port=5432
    fast=""
    [ "${3:-}" = fast ] && fast="-c fsync=off -c full_page_writes=off"
    as_owner "$bin/pg_ctl" -D "$cluster/data" -l "$cluster/log" -w \
      -o "-k $cluster -p $port -c listen_addresses='' $fast" start >/dev/null \
      || { cat "$cluster/log" >&2; exit 1; }
    echo "host=$cluster port=$port user=postgres dbname=postgres" > "$dir/conninfo"
    echo "PostgreSQL for the score server: $(cat "$dir/conninfo")"
    ;;
  stop)
    [ -f "$dir/cluster" ] || exit 0
    cluster=$(cat "$dir/cluster")
    if [ -f "$cluster/data/postmaster.pid" ]; then
      if ! as_owner "$bin/pg_ctl" -D "$cluster/data" -m fast -w stop >/dev/null 2>&1; then
        # pg_ctl could not tell it to stop (e.g. its start was interrupted): ask the server itself.
        pid=$(head -n 1 "$cluster/data/postmaster.pid")
        [ -n "$pid" ] && kill -INT "$pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      fi
    fi
    case "$cluster" in /tmp/polygem-scores-pg.*) rm -rf "$cluster" ;; esac
    rm -f "$dir/cluster" "$dir/conninfo"
    ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
