#!/usr/bin/env bash
# Pictures of the main window under Xvfb with a window manager, in the three languages, at
# 800x600, 1280x800, 1366x768 and 1920x1080, connected to the simulated unit and not connected,
# and of the wait dialog while a connect reads the unit and while a load writes it (paced at
# 9600 baud), written to docs/screenshots/ (or the folder given):
#   main-<language>-<width>x<height>-<connected|not-connected>.png
#   wait-<language>-<width>x<height>.png
#   load-<language>-<width>x<height>.png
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
sizes=(800x600 1280x800 1366x768 1920x1080)
for size in "${sizes[@]}"; do
  for language in 0 1 2; do
    for state_name in not-connected connected; do
      file="$out/main-${names[$language]}-$size-$state_name.png"
      extra=()
      [ "$state_name" = connected ] && extra=(--connect)
      on_screen "$size" "$bin/corvina-main-shots" --language "$language" "${extra[@]}" "$file"
      echo "Wrote $file"
    done
  done
done

# The wait dialog in progress: a unit slow enough to be seen reading.
stop_process "$sim"
start_simulator --baud 9600
export SERQORDL_PORT4=$(head -n 1 "$state/unit.txt")
for size in 800x600 1366x768 1920x1080; do
  for language in 0 1 2; do
    file="$out/wait-${names[$language]}-$size.png"
    on_screen "$size" "$bin/corvina-main-shots" --language "$language" --connecting "$file"
    echo "Wrote $file"
    file="$out/load-${names[$language]}-$size.png"
    on_screen "$size" "$bin/corvina-main-shots" --language "$language" --loading "$file"
    echo "Wrote $file"
  done
done
