#!/usr/bin/env bash
# Builds the controls gallery and writes a picture of its window to docs/gallery.png (or the
# file given) and one of its map window to docs/gallery-map.png (or the second file given),
# running it under Xvfb so that no display is needed.
#   scripts/gallery-screenshot.sh [OUTPUT.png [MAP.png]]
# BUILD_DIR chooses the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/gallery.png}
map_out=${2:-docs/gallery-map.png}
build=${BUILD_DIR:-build}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
fi
cmake --build "$build" --target corvina-gallery -j "$jobs"

mkdir -p "$(dirname "$out")"
command -v xvfb-run > /dev/null || { echo "xvfb-run is needed (package xvfb)" >&2; exit 1; }
# The gallery grabs its own window once it is shown.
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" \
  "$build/bin/corvina-gallery" --screenshot "$out"
echo "Wrote $out"
mkdir -p "$(dirname "$map_out")"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" \
  "$build/bin/corvina-gallery" --map-screenshot "$map_out"
echo "Wrote $map_out"
