#!/usr/bin/env bash
# Polygem beside Debian's blockattack (a C++/SDL2 puzzle game), one after the other under one
# Xvfb, both on SDL's software renderer and otherwise at their default settings. Prints, per program and as
# Polygem's ratio to the peer: CPU per presented frame per window pixel while playing, idle CPU
# (Polygem's menu, the peer's menu), resident memory, and Polygem's frames over 16.7 ms in a
# window autoplay. Frames are counted the same way for both: SDL's present calls, through a
# small preloaded counter (bench/peer/present-count.c). Then, with the web build present, the
# browser first frame against a blank WebGL page (bench/web/first-frame-vs-blank.cjs).
# Usage: bench/peer-frames.sh [polygem binary] [autoplay seconds] [sample seconds]
#        (defaults: build/game/polygem, 600, 20). Installs blockattack if it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/game/polygem}
long=${2:-600}
sample=${3:-20}
peer=/usr/games/blockattack
if [ ! -x "$peer" ]; then
  sudo=; [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -o DPkg::Lock::Timeout=600 --no-install-recommends blockattack >/dev/null
fi
work=$(mktemp -d)
cleanup() {
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cc -O2 -shared -fPIC -o "$work/present-count.so" bench/peer/present-count.c -ldl
display=:$((700 + RANDOM % 200))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=$display
hz=$(getconf CLK_TCK)

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
# Window pixels of the program's largest mapped window.
pixels() {
  xwininfo -root -tree 2>/dev/null | awk '/[0-9]+x[0-9]+\+/ { split($0, a, /[ x+]+/); }
    { for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) { split($i, d, /[x+]/); n = d[1] * d[2]; if (n > best && n < 1280 * 1024) best = n } }
    END { print best + 0 }'
}
# measure NAME PID: CPU % and frames over `sample` seconds after a 5 s settle; sets globals.
measure() {
  local pid=$2 count=$work/$1.count
  sleep 5
  local t0 f0 c0 t1 f1 c1
  t0=$(date +%s.%N); c0=$(ticks "$pid"); f0=$(cat "$count" 2>/dev/null || echo 0)
  sleep "$sample"
  t1=$(date +%s.%N); c1=$(ticks "$pid"); f1=$(cat "$count" 2>/dev/null || echo 0)
  cpu=$(echo "scale=4; 100 * ($c1 - $c0) / $hz / ($t1 - $t0)" | bc)
  fps=$(echo "scale=2; ($f1 - $f0) / ($t1 - $t0)" | bc)
  msPerFrame=$(echo "scale=4; if ($f1 > $f0) 1000 * ($c1 - $c0) / $hz / ($f1 - $f0) else 0" | bc)
  mem=$(rss "$pid")
  px=$(pixels)
}
run() {  # run NAME command... (in the background, counted); sets pid
  local name=$1; shift
  PRESENT_COUNT_FILE=$work/$name.count LD_PRELOAD=$work/present-count.so "$@" >"$work/$name.log" 2>&1 &
  pid=$!
}

# The peer: its menu (animated, as it opens), then a game started from the menu with Return.
# Polygem draws with SDL's software renderer on a display without direct rendering by default;
# the peer is asked to.
run peer env SDL_RENDER_DRIVER=software "$peer"
measure peer "$pid"; peerIdle=$cpu
xdotool key --delay 300 Return Return >/dev/null 2>&1 || true
measure peer "$pid"; peerCpu=$cpu; peerFps=$fps; peerMs=$msPerFrame; peerRss=$mem; peerPx=$px
kill "$pid"; wait "$pid" 2>/dev/null || true

data=$work/polygem
run polygem-idle "$bin" --data-dir "$data-idle" --scene Menu
measure polygem-idle "$pid"; ourIdle=$cpu
kill "$pid"; wait "$pid" 2>/dev/null || true
run polygem "$bin" --verbose --autoplay --data-dir "$data" --seconds "$long"
measure polygem "$pid"; ourCpu=$cpu; ourFps=$fps; ourMs=$msPerFrame; ourRss=$mem; ourPx=$px
wait "$pid" 2>/dev/null || true
over=$(sed -n 's/.*Window frames: \([0-9]*\) frames.*, \([0-9]*\) over 16.7 ms.*/\2 of \1/p' "$work/polygem.log")

ratio() { echo "scale=2; if ($2 > 0) $1 / $2 else 0" | bc; }
perPixelOurs=$(echo "scale=12; $ourMs / $ourPx" | bc)
perPixelPeer=$(echo "scale=12; $peerMs / $peerPx" | bc)
printf '%-28s %14s %14s %8s\n' "" polygem blockattack ratio
printf '%-28s %14s %14s %8s\n' "window pixels" "$ourPx" "$peerPx" "$(ratio "$ourPx" "$peerPx")"
printf '%-28s %14s %14s\n' "frames a second (playing)" "$ourFps" "$peerFps"
printf '%-28s %14s %14s %8s\n' "CPU ms per frame" "$ourMs" "$peerMs" "$(ratio "$ourMs" "$peerMs")"
printf '%-28s %14s %14s %8s  (goal <= 1.0)\n' "CPU per frame per pixel" "" "" "$(ratio "$perPixelOurs" "$perPixelPeer")"
printf '%-28s %14s %14s %8s\n' "CPU % playing" "$ourCpu" "$peerCpu" "$(ratio "$ourCpu" "$peerCpu")"
printf '%-28s %14s %14s %8s  (goal <= 0.2)\n' "CPU % idle menu" "$ourIdle" "$peerIdle" "$(ratio "$ourIdle" "$peerIdle")"
printf '%-28s %14s %14s %8s  (goal <= 0.6)\n' "resident kB" "$ourRss" "$peerRss" "$(ratio "$ourRss" "$peerRss")"
echo "polygem frames over 16.7 ms in ${long} s of window autoplay: ${over:-unknown} (goal 0)"

# The browser: the game's first frame beside a blank WebGL page's (needs the web build).
if [ -f build/web/site/index.html ]; then
  # shellcheck source=/dev/null
  source tools/web/npm.sh
  polygem_web_node_modules >/dev/null
  NODE_PATH="$POLYGEM_WEB_NODE_MODULES" node bench/web/first-frame-vs-blank.cjs build/web/site --loads 5
else
  echo "web first frame: no build/web/site (tools/web/build.sh makes it)"
fi
