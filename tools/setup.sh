#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and its tools need, when any is missing.
# Sourced by ./run and ./test; safe to run again (does nothing when all are present).
set -euo pipefail

POLYGEM_PACKAGES=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libcurl4-openssl-dev nettle-dev libstb-dev fonts-dejavu-core
  libvorbis-dev zlib1g-dev libfontconfig-dev fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji ffmpeg
  libgtest-dev libgmock-dev libbenchmark-dev
  openssl ca-certificates python3 xvfb xauth xdotool x11-utils imagemagick sox openbox wmctrl time
  emscripten dpkg-dev chromium pngquant zopfli python3-fonttools
  libcpp-httplib-dev libssl-dev libsqlite3-dev libpq-dev postgresql libboost-dev iproute2 nginx
  help2man curl desktop-file-utils appstream systemd debhelper lintian fakeroot
)

polygem_missing_packages() {
  local missing=()
  for p in "${POLYGEM_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

polygem_setup() {
  local missing
  missing=$(polygem_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing missing packages: $missing"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  # shellcheck disable=SC2086
  $sudo apt-get install -y -qq --no-install-recommends $missing
}

# Parallel jobs for builds and tests: POLYGEM_JOBS when set, else one per core.
polygem_jobs() {
  if [ -n "${POLYGEM_JOBS:-}" ]; then echo "$POLYGEM_JOBS"; return; fi
  nproc 2>/dev/null || echo 2
}
