#!/usr/bin/env bash
# Builds the Debian packages polygem and polygem-scores (dpkg-buildpackage, a release build
# without tests) from a copy of this tree in build/package/, and prints the .deb files' paths.
# POLYGEM_JOBS sets the parallel jobs, as for ./test.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
polygem_setup
jobs=$(polygem_jobs)
out=$PWD/build/package
version=$(dpkg-parsechangelog -S Version)
[ "${version%%-*}" = "$(head -1 VERSION)" ] || { echo "debian/changelog says $version, VERSION says $(head -1 VERSION)" >&2; exit 1; }

# A clean copy: the source tree never gets the packaging's build folders and files.
rm -rf "$out"
mkdir -p "$out/polygem-$version"
tar -c --exclude=./build --exclude=./.git --exclude='./obj-*' . | tar -x -C "$out/polygem-$version"
(
  cd "$out/polygem-$version"
  DEB_BUILD_OPTIONS="nocheck parallel=$jobs" dpkg-buildpackage -b -us -uc > "$out/build.log" 2>&1
) || { tail -40 "$out/build.log" >&2; echo "dpkg-buildpackage failed; the whole log is $out/build.log" >&2; exit 1; }
rm -rf "$out/polygem-$version"
ls -1 "$out"/*.deb
