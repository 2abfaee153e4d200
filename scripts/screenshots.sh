#!/usr/bin/env bash
# Pictures of the main window under Xvfb, in the three languages, at 800x600 and 1280x800,
# connected to the simulated unit and not connected, written to docs/screenshots/ (or the
# folder given):
#   main-<language>-<width>x<height>-<connected|not-connected>.png
#   scripts/screenshots.sh [FOLDER]
# BUILD_DIR chooses the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshots}
build=${BUILD_DIR:-build}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
fi
cmake --build "$build" --target corvina-main-shots corvina-unit-sim -j "$jobs"
command -v xvfb-run > /dev/null || { echo "xvfb-run is needed (package xvfb)" >&2; exit 1; }
mkdir -p "$out"

bin=$build/bin
state=$(mktemp -d "${TMPDIR:-/tmp}/corvina-shots.XXXXXX")
"$bin/corvina-unit-sim" < /dev/null > "$state/unit.txt" 2> "$state/unit.err" &
sim=$!
cleanup() { kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; rm -rf "$state"; }
trap cleanup EXIT
for _ in $(seq 50); do
  [ -s "$state/unit.txt" ] && break
  kill -0 "$sim" 2>/dev/null || { cat "$state/unit.err"; exit 1; }
  sleep 0.1
done
export SERQORDL_PORT4=$(head -n 1 "$state/unit.txt")

names=(italiano english espanol)
for size in 800x600 1280x800; do
  for language in 0 1 2; do
    for state_name in not-connected connected; do
      file="$out/main-${names[$language]}-$size-$state_name.png"
      extra=()
      [ "$state_name" = connected ] && extra=(--connect)
      QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 ${size}x24" \
        "$bin/corvina-main-shots" --language "$language" "${extra[@]}" "$file"
      echo "Wrote $file"
    done
  done
done
