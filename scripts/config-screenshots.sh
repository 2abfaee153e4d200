#!/usr/bin/env bash
# Pictures of the configuration window (each tab) and of the wave construction dialog, in the
# three languages, connected to the simulated unit with the engine running, at 800x600,
# 1280x800, 1366x768 and 1920x1080, into docs/screenshots/ (or the folder given). Runs under
# Xvfb with a window manager: no display needed.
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

for size in 800x600 1280x800 1366x768 1920x1080; do
  start_simulator --engine running
  SERQORDL_PORT4=$(head -n 1 "$state/unit.txt") on_screen "$size" "$bin/corvina-config-shots" "$out"
  stop_process "$sim"
  sim=
done
echo "Wrote the configuration window's pictures into $out"
