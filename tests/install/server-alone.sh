#!/usr/bin/env bash
# The score server's own build: `cmake -S server` configures and builds with only the server's
# libraries, and the program it makes answers --version.
#   server-alone.sh SOURCE_DIR WORK_DIR VERSION
set -euo pipefail
source=$1 work=$2 version=$3
rm -rf "$work"
cmake -S "$source/server" -B "$work" -DCMAKE_BUILD_TYPE=Debug > "$work.log" 2>&1 || { cat "$work.log"; exit 1; }
cmake --build "$work" -j 2 --target polygem-scores >> "$work.log" 2>&1 || { cat "$work.log"; exit 1; }
[ "$("$work/polygem-scores" --version)" = "polygem-scores $version" ] || { echo "FAIL: --version"; exit 1; }
if grep -qiE 'SDL|X11|imgui' "$work/CMakeCache.txt"; then echo "FAIL: the server's own build looked for a game library"; exit 1; fi
rm -rf "$work" "$work.log"
echo "OK"
