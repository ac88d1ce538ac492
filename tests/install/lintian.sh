#!/usr/bin/env bash
# lintian on the Debian packages tools/package.sh built last (in PACKAGE_DIR): no error allowed,
# warnings printed. Skipped (77) when there are none: building them is a whole release build.
#   lintian.sh PACKAGE_DIR
set -euo pipefail
dir=$1
shopt -s nullglob
debs=("$dir"/polygem_*.deb "$dir"/polygem-scores_*.deb)
if [ ${#debs[@]} -eq 0 ]; then
  echo "no packages in $dir: run tools/package.sh to build them"
  exit 77
fi
command -v lintian >/dev/null || { echo "lintian missing"; exit 77; }
lintian --fail-on error "${debs[@]}"
echo "OK: lintian found no error in ${debs[*]}"
