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
. scripts/lib/shots-setup.sh
prepare_shots corvina-config-shots

bin=$build/bin
state=$(mktemp -d "${TMPDIR:-/tmp}/corvina-shots.XXXXXX")
sim=
cleanup() { stop_process "$sim"; rm -rf "$state"; }
trap cleanup EXIT

for size in 800x600 1280x800; do
  start_simulator --engine running
  SERQORDL_PORT4=$(head -n 1 "$state/unit.txt") QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 ${size}x24" "$bin/corvina-config-shots" "$out"
  stop_process "$sim"
  sim=
done
echo "Wrote the configuration window's pictures into $out"
