#!/usr/bin/env bash
# Builds the web version into build/web/site: index.html, sw.js, manifest.webmanifest, Icons/,
# backdrop.jpg, polygem.js, polygem.wasm, polygem.data (and their .gz). Installs what is missing (Debian packages only), builds the libraries once into
# ~/.cache/polygem/web (tools/web/build-deps.sh) and the assets with the desktop generator.
# POLYGEM_WEB_ASSETS names an assets folder already built (skips the generator's build).
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/setup.sh
polygem_setup
source tools/web/build-deps.sh
polygem_web_deps
jobs=$(polygem_web_jobs)

assets="${POLYGEM_WEB_ASSETS:-}"
if [ -z "$assets" ]; then
  cmake -S . -B build/web-host -DCMAKE_BUILD_TYPE=Release -DPOLYGEM_TESTS=OFF -DPOLYGEM_BENCH=OFF > build/web-host.log 2>&1 \
    || { cat build/web-host.log; exit 1; }
  cmake --build build/web-host -j "$jobs" --target polygem_assets > build/web-host.log 2>&1 \
    || { cat build/web-host.log; exit 1; }
  assets="$PWD/build/web-host/assets"
fi
assets="$(cd "$assets" && pwd)"
# The web's own, smaller copy of the assets (the desktop's stay as they are).
tools/web/pack-assets.sh "$assets" build/web-assets
assets="$PWD/build/web-assets"

emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release -DPOLYGEM_WEB_PREFIX="$POLYGEM_WEB_PREFIX" \
  -DPOLYGEM_WEB_ASSETS="$assets" > build/web-configure.log 2>&1 || { cat build/web-configure.log; exit 1; }
cmake --build build/web -j "$jobs"
# Pre-compressed copies beside the big files, for servers that send them (tools/web/serve.py does).
for f in build/web/site/polygem.{js,wasm,data}; do
  [ "$f.gz" -nt "$f" ] || gzip -9 -k -f -n "$f"
done
echo "Web version built: $PWD/build/web/site"
