#!/usr/bin/env bash
# The web version's end-to-end test: builds the web version (tools/web/build.sh), then plays it
# in headless Chromium through puppeteer-core (tools/web/e2e/e2e.cjs). The npm packages are
# installed once into ~/.cache/polygem/web/npm-<lock hash>/. Screenshots go to build/web-e2e/.
# Arguments are passed to e2e.cjs.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/web/build-deps.sh

# npm: Debian's package, unless a node installation already brings its own npm.
if ! command -v npm > /dev/null; then
  echo "Installing npm"
  polygem_web_sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends npm
fi

lock=tools/web/e2e/package-lock.json
cache="${POLYGEM_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/polygem/web}"
modules="$cache/npm-$(cat tools/web/e2e/package.json "$lock" | sha256sum | cut -c1-12)"
if [ ! -f "$modules/.complete" ]; then
  echo "Installing the test's npm packages into $modules"
  rm -rf "$modules"
  mkdir -p "$modules"
  cp tools/web/e2e/package.json "$lock" "$modules/"
  (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error)
  touch "$modules/.complete"
fi

tools/web/build.sh
NODE_PATH="$modules/node_modules" node tools/web/e2e/e2e.cjs build/web/site --shots build/web-e2e "$@"
