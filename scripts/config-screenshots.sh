#!/usr/bin/env bash
# Pictures of the configuration window (each tab) and of the wave construction dialog, in the
# three languages, connected to the simulated unit with the engine running, at 800x600 and
# 1280x800, into docs/screenshots/ (or the folder given). Runs under Xvfb: no display needed.
#   scripts/config-screenshots.sh [FOLDER]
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
cmake --build "$build" --target corvina-config-shots -j "$jobs"
command -v xvfb-run > /dev/null || { echo "xvfb-run is needed (package xvfb)" >&2; exit 1; }
mkdir -p "$out"

bin=$build/bin
state=$(mktemp -d "${TMPDIR:-/tmp}/corvina-shots.XXXXXX")
sim=
cleanup() { [ -n "$sim" ] && { kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; }; rm -rf "$state"; }
trap cleanup EXIT

for size in 800x600 1280x800; do
  : > "$state/unit.txt"
  "$bin/corvina-unit-sim" --engine running < /dev/null > "$state/unit.txt" 2> "$state/unit.err" &
  sim=$!
  for _ in $(seq 50); do
    [ -s "$state/unit.txt" ] && break
    kill -0 "$sim" 2>/dev/null || { cat "$state/unit.err"; exit 1; }
    sleep 0.1
  done
  SERQORDL_PORT4=$(head -n 1 "$state/unit.txt") QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 ${size}x24" "$bin/corvina-config-shots" "$out"
  kill "$sim" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
  sim=
done
echo "Wrote the configuration window's pictures into $out"
