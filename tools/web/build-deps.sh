#!/usr/bin/env bash
# Builds the libraries of the web version (SDL2, SDL2_image, SDL2_ttf with FreeType, SDL2_mixer,
# nettle) with Debian's emscripten from Debian's source packages, into a cache outside
# the checkout: ~/.cache/polygem/web/<key>/ (POLYGEM_WEB_CACHE moves it). The key covers the
# emscripten version, every source version and this script, so a cached prefix is reused until one
# of them changes. Nothing is downloaded but Debian packages.
#
# Usage: tools/web/build-deps.sh        prints the prefix on its last line of output.
# Source it and call polygem_web_deps to get the prefix in POLYGEM_WEB_PREFIX.
set -euo pipefail

POLYGEM_WEB_SOURCES=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype nettle)
POLYGEM_WEB_DEBS=(emscripten dpkg-dev)

polygem_web_sudo() { if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi; }

# The deb-src entries apt-get source needs (Debian 12 ships only the binary ones).
polygem_web_sources_list() {
  local list=/etc/apt/sources.list.d/polygem-deb-src.sources
  if apt-cache showsrc --only-source libsdl2 2>/dev/null | grep -q '^Version:'; then return 0; fi
  if [ ! -f "$list" ]; then
    echo "Adding the Debian source package entries ($list)"
    local key=/usr/share/keyrings/debian-archive-keyring.gpg
    polygem_web_sudo tee "$list" > /dev/null <<LIST
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: $key

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: $key
LIST
  fi
  polygem_web_sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
}

polygem_web_install() {
  local missing=()
  for p in "${POLYGEM_WEB_DEBS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  polygem_web_sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  polygem_web_sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
}

# Newest version of a source package known to apt.
polygem_web_source_version() {
  apt-cache showsrc --only-source "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -n 1
}

polygem_web_key() {
  local text self
  self="${BASH_SOURCE[0]}"
  text="$(dpkg-query -W -f='${Version}' emscripten)"
  for p in "${POLYGEM_WEB_SOURCES[@]}"; do text+=" $p=$(polygem_web_source_version "$p")"; done
  text+=" $(sha256sum "$self" | cut -c1-16)"
  echo "emsdk-$(dpkg-query -W -f='${Version}' emscripten | tr -c 'A-Za-z0-9.\n' '_')-$(echo "$text" | sha256sum | cut -c1-12)"
}

polygem_web_jobs() {
  local j="${POLYGEM_JOBS:-$(nproc 2>/dev/null || echo 2)}"
  [ "$j" -gt 4 ] && j=4
  echo "$j"
}

# Runs a build step quietly; on failure shows the end of its log.
polygem_web_step() {
  local name="$1" log="$2"; shift 2
  echo "  $name"
  if ! "$@" >> "$log" 2>&1; then
    echo "web dependencies: '$name' failed; the end of $log:" >&2
    tail -n 40 "$log" >&2
    return 1
  fi
}

polygem_web_cmake_lib() {
  local name="$1" src="$2" prefix="$3" log="$4"; shift 4
  local build="$src/build-web"
  # -Oz: the smallest code; the game's frame work is a fraction of a millisecond.
  polygem_web_step "$name: configure" "$log" emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_C_FLAGS_RELEASE=-Oz -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-Oz -DNDEBUG" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@"
  polygem_web_step "$name: build" "$log" cmake --build "$build" -j "$(polygem_web_jobs)"
  polygem_web_step "$name: install" "$log" cmake --install "$build"
}

polygem_web_build_all() {
  local prefix="$1" work="$2" log="$3"
  local j; j=$(polygem_web_jobs)
  rm -rf "$work"; mkdir -p "$work"
  echo "Building the web libraries into $prefix (about 5 minutes on 2 cores; log: $log)"
  (cd "$work" && polygem_web_step "apt-get source" "$log" apt-get source -qq "${POLYGEM_WEB_SOURCES[@]}")
  local d
  d() { find "$work" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -n 1; }

  # Only what the game uses, smallest code (the download is most of a page's start): no game
  # controllers, haptics or sensors, SDL's own small iconv instead of the C library's with its
  # tables of legacy character sets, no YUV textures or RLE-accelerated surfaces.
  polygem_web_cmake_lib SDL2 "$(d libsdl2)" "$prefix" "$log" \
    -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF \
    -DSDL_HIDAPI=OFF -DSDL_SYSTEM_ICONV=OFF "-DCMAKE_C_FLAGS=-DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0"
  polygem_web_cmake_lib SDL2_image "$(d libsdl2-image)" "$prefix" "$log" \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_JPG_SAVE=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
  # FreeType with the modules a TrueType font needs: the others' code and tables stay out.
  local freetype; freetype=$(d freetype)
  sed -i -E '/FT_USE_MODULE/{/(autofit_module|tt_driver|sfnt_module|ft_smooth_renderer|ft_raster1_renderer)_class/!d}' \
    "$freetype/include/freetype/config/ftmodule.h"
  polygem_web_cmake_lib FreeType "$freetype" "$prefix" "$log" \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  polygem_web_cmake_lib SDL2_ttf "$(d libsdl2-ttf)" "$prefix" "$log" \
    -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
  polygem_web_cmake_lib SDL2_mixer "$(d libsdl2-mixer)" "$prefix" "$log" \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI_FLUIDSYNTH=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_FLAC_LIBFLAC=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MP3_MPG123=OFF

  # nettle: autotools; the stamp keeps make from calling the missing autoheader.
  local nettle; nettle=$(d nettle)
  touch -r "$nettle/configure.ac" "$nettle/aclocal.m4"
  (cd "$nettle" &&
    polygem_web_step "nettle: configure" "$log" emconfigure ./configure --host=wasm32-unknown-emscripten \
      --prefix="$prefix" --disable-assembler --disable-shared --disable-documentation --disable-openssl \
      --disable-fat --enable-mini-gmp &&
    polygem_web_step "nettle: build" "$log" emmake make -j "$j" CFLAGS=-O2 libnettle.a libhogweed.a &&
    polygem_web_step "nettle: install" "$log" make install-headers install-static install-pkgconfig CFLAGS=-O2)

}

# Makes sure the cached prefix exists; sets POLYGEM_WEB_PREFIX.
polygem_web_deps() {
  polygem_web_install
  polygem_web_sources_list
  export NODE_PATH=/usr/share/nodejs
  local cache="${POLYGEM_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/polygem/web}"
  local key; key=$(polygem_web_key)
  POLYGEM_WEB_PREFIX="$cache/$key"
  export POLYGEM_WEB_PREFIX
  if [ -f "$POLYGEM_WEB_PREFIX/.complete" ]; then return 0; fi
  mkdir -p "$cache"
  local staging="$cache/$key.building" log="$cache/$key.log"
  : > "$log"
  local started=$SECONDS
  (
    # One builder at a time per cache folder; the second waits, then finds the prefix ready.
    flock 9
    if [ -f "$POLYGEM_WEB_PREFIX/.complete" ]; then exit 0; fi
    rm -rf "$staging"
    polygem_web_build_all "$staging" "$cache/$key.src" "$log"
    # The libraries' CMake and pkg-config files name the staging folder: point them at the final one
    # (text files only: a path inside an object file must keep its length).
    grep -rlIF "$staging" "$staging" | while read -r f; do sed -i "s|$staging|$POLYGEM_WEB_PREFIX|g" "$f"; done
    rm -rf "$POLYGEM_WEB_PREFIX" "$cache/$key.src"
    mv "$staging" "$POLYGEM_WEB_PREFIX"
    touch "$POLYGEM_WEB_PREFIX/.complete"
  ) 9> "$cache/$key.lock"
  echo "Web libraries ready in $((SECONDS - started)) s: $POLYGEM_WEB_PREFIX"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  polygem_web_deps
  echo "$POLYGEM_WEB_PREFIX"
fi
