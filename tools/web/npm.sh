#!/usr/bin/env bash
# Sourced: polygem_web_node_modules installs the npm packages of tools/web/e2e (puppeteer-core)
# once into ~/.cache/polygem/web/npm-<hash of package.json and its lock>/ and sets
# POLYGEM_WEB_NODE_MODULES to its node_modules folder.
polygem_web_node_modules() {
  local root; root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
  # npm: Debian's package, unless the node installation already brings its own.
  if ! command -v npm > /dev/null; then
    echo "Installing npm"
    if [ "$(id -u)" -ne 0 ]; then sudo apt-get install -y -qq --no-install-recommends npm
    else apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends npm; fi
  fi
  local e2e="$root/tools/web/e2e"
  local cache="${POLYGEM_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/polygem/web}"
  local modules; modules="$cache/npm-$(cat "$e2e/package.json" "$e2e/package-lock.json" | sha256sum | cut -c1-12)"
  mkdir -p "$cache"
  (
    # One installer at a time: a second test run waits, then finds the packages ready.
    flock 9
    if [ ! -f "$modules/.complete" ]; then
      echo "Installing the web test's npm packages into $modules"
      rm -rf "$modules"
      mkdir -p "$modules"
      cp "$e2e/package.json" "$e2e/package-lock.json" "$modules/"
      (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error)
      touch "$modules/.complete"
    fi
  ) 9> "$modules.lock"
  export POLYGEM_WEB_NODE_MODULES="$modules/node_modules"
}
