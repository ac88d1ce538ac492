#!/usr/bin/env bash
# Screenshots of the end-of-game screens, as the built-in player meets them in its first game of
# seed 3 on the 8 x 8 board: revive offer, rewarded video, the revive's shake, the end banner,
# game over, best score, the interstitial, and the new game. Writes build/screens/*.png.
# Usage: tools/end-screens.sh [polygem binary]   (default build/game/polygem, built by ./run)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/game/polygem}
out=build/screens
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
cat >"$data/script.txt" <<SCRIPT
until popup saveMe 600
wait 0.6
screenshot $out/1-offer.png
until ads.videoOpen true 10
wait 3
screenshot $out/2-video.png
until ads.videoOpen false 30
wait 1.2
screenshot $out/3-revive-shake.png
until data.isPauseGame true 600
wait 0.6
screenshot $out/4-end-banner.png
until popup gameOver 10
wait 1
screenshot $out/5-game-over.png
until popup highScore 10
wait 3.5
screenshot $out/6-best-score.png
until ads.interstitialOpen true 20
wait 0.5
screenshot $out/7-interstitial.png
until popup none 30
wait 2
screenshot $out/8-new-game.png
quit
SCRIPT
"$bin" --headless --autoplay --seed 3 --mode 8 --data-dir "$data" --script "$data/script.txt" | grep '^game '
ls "$out"/*.png
