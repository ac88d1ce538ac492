#!/usr/bin/env bash
# The installed programs, away from the build: installs the build into a DESTDIR, moves the
# installed prefix elsewhere and runs what was installed from there.
#   install-test.sh game|server|metadata BUILD_DIR PREFIX VERSION
# game      the game finds its assets relative to itself and plays headless for 5 s; no path of
#           the build's assets is compiled into it
# server    the server answers --version and one signed addcol over HTTPS on loopback, with
#           its version in the Server header
# metadata  desktop entry, AppStream metainfo, systemd unit, icons and manual pages
set -euo pipefail
what=$1 build=$2 prefix=$3 version=$4
src=$(cd "$(dirname "$0")/../.." && pwd)

fail() { echo "FAIL: $*" >&2; exit 1; }
tmp=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

DESTDIR=$tmp/root cmake --install "$build" > "$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install"; }
[ -d "$tmp/root$prefix" ] || fail "nothing installed under $prefix"
mv "$tmp/root$prefix" "$tmp/moved"
p=$tmp/moved
unset POLYGEM_ASSETS
cd "$tmp"

case $what in
game)
  [ "$("$p/bin/polygem" --version)" = "polygem $version" ] || fail "polygem --version"
  if grep -aqF "$build/assets" "$p/bin/polygem"; then fail "the installed game names the build's assets $build/assets"; fi
  [ ! -e "$p/share/polygem/Icons/polygem-16.png" ] || fail "the icons are installed twice"
  out=$(timeout 120 "$p/bin/polygem" --headless --autoplay --seconds 5 --verbose --data-dir "$tmp/data" 2>&1) ||
    { echo "$out"; fail "the installed game failed"; }
  grep -qxF "I Assets: $p/share/polygem" <<<"$out" || { echo "$out" | head -20; fail "assets not read from the moved prefix"; }
  grep -qE '^game mode=10 placements=[1-9]' <<<"$out" || { echo "$out" | tail; fail "no game played"; }
  ;;
server)
  s=$p/sbin/polygem-scores
  [ "$("$s" --version)" = "polygem-scores $version" ] || fail "polygem-scores --version"
  key=00112233445566778899aabbccddeeff
  POLYGEM_SCORES_KEY=$key "$s" --data-dir "$tmp/scores" --host 127.0.0.1 --port 0 > "$tmp/server.log" 2>&1 &
  server_pid=$!
  url=""
  for _ in $(seq 100); do
    url=$(sed -n 's|^[0-9T:.Z-]* INFO listening on \(https://127.0.0.1:[0-9]*/\) .*|\1|p' "$tmp/server.log")
    [ -n "$url" ] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$url" ] || { cat "$tmp/server.log"; fail "the installed server did not start"; }
  device=0123456789abcdef0123456789abcdef
  hash=$(printf '%s' "${device}4321Tester$key" | md5sum | cut -d' ' -f1)
  reply=$(curl -sS --max-time 10 --cacert "$tmp/scores/certs/ca.pem" -D "$tmp/headers" \
    "${url}addcol?device_id=$device&score=4321&player_name=Tester&hash=$hash") || fail "addcol over HTTPS"
  grep -q '4321' <<<"$reply" || fail "addcol reply without the score: $reply"
  grep -qi "^server: polygem-scores/$version"$'\r'"\?$" "$tmp/headers" || { cat "$tmp/headers"; fail "Server header"; }
  kill -TERM "$server_pid"
  wait "$server_pid" || fail "the server did not stop cleanly on SIGTERM"
  server_pid=""
  ;;
metadata)
  # One version: the metainfo's latest release and the Debian changelog say the one of VERSION.
  grep -q "<release version=\"$version\"" "$p"/share/metainfo/*.metainfo.xml || fail "the metainfo's release is not $version"
  deb_version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
  [ "${deb_version%%-*}" = "$version" ] || fail "debian/changelog says $deb_version, VERSION says $version"
  desktop-file-validate "$p"/share/applications/*.desktop || fail "desktop entry"
  appstreamcli validate --no-net "$p"/share/metainfo/*.metainfo.xml || fail "AppStream metainfo"
  exec_line=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$p"/share/applications/*.desktop)
  [ -x "$p/bin/$exec_line" ] || fail "the desktop entry starts '$exec_line', which is not installed"
  for size in 16 22 24 32 48 64 128 192 256 512; do
    f=$p/share/icons/hicolor/${size}x${size}/apps/polygem.png
    [ -s "$f" ] || fail "no $size px icon"
  done
  [ -s "$p/share/icons/hicolor/scalable/apps/polygem.svg" ] || fail "no scalable icon"
  grep -q "polygem $version" <(man -l "$p/share/man/man6/polygem.6" 2>/dev/null || cat "$p/share/man/man6/polygem.6") || fail "polygem(6)"
  grep -q "POLYGEM_SCORES_CERT_KEY" "$p/share/man/man8/polygem-scores.8" || fail "polygem-scores(8)"
  unit=$(find "$tmp/root" "$p" -name polygem-scores.service | head -1)
  [ -n "$unit" ] || fail "no service unit installed"
  # verify looks for the program the unit starts, so the copy names the moved one.
  mkdir "$tmp/unit"
  sed "s|^ExecStart=[^ ]*|ExecStart=$p/sbin/polygem-scores|" "$unit" > "$tmp/unit/polygem-scores.service"
  systemd-analyze --man=no verify "$tmp/unit/polygem-scores.service" || fail "systemd-analyze verify"
  ;;
*) fail "unknown part $what" ;;
esac
echo "OK: $what"
