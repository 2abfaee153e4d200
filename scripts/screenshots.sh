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
. scripts/lib/shots-setup.sh
prepare_shots corvina-main-shots corvina-unit-sim

bin=$build/bin
state=$(mktemp -d "${TMPDIR:-/tmp}/corvina-shots.XXXXXX")
sim=
cleanup() { stop_process "$sim"; rm -rf "$state"; }
trap cleanup EXIT
start_simulator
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
