#!/usr/bin/env bash
# Installs what is missing, builds the program, its libraries, the simulator and the CLI (and
# nothing else), starts the simulated unit on a pseudo-terminal, points the communication
# library's port 4 at it, and starts Corvina. The simulator ends with Corvina.
# Without a display, Corvina runs on a virtual one (Xvfb) and a picture of its screen is saved
# a few seconds after the start. Everything the script starts or creates is removed at the end.
#   JOBS=N   build with N jobs (default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/simulator.sh
scripts/setup.sh
TARGETS="Corvina SerQorDL ConfigQor QorLanguages corvina-unit-sim corvina-cli corvina-screen-grab" scripts/build.sh

bin=build/bin
screenshot=$PWD/build/run-screenshot.png
state=$(mktemp -d "${TMPDIR:-/tmp}/corvina-run.XXXXXX")
sim= xvfb= program=
# The program first, while its display is still there; then the unit and the display.
cleanup() {
  for p in $program $sim $xvfb; do
    stop_process "$p"
  done
  rm -rf "$state"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The simulator prints its device on the first line.
start_simulator --control "$state/unit.ctl"
device=$(head -n 1 "$state/unit.txt")
echo "Simulated unit on $device (change it with: echo silent > $state/unit.ctl)"
export SERQORDL_PORT4="$device"
# A session without a runtime folder gets one of its own, removed with the rest.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  mkdir -m 700 "$state/runtime"
  export XDG_RUNTIME_DIR="$state/runtime"
fi

headless=
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  headless=1
  command -v Xvfb > /dev/null || { echo "Xvfb is needed (package xvfb)" >&2; exit 1; }
  # Xvfb picks a free display and writes its number.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$state/display" 2> "$state/xvfb.err" &
  xvfb=$!
  wait_for_output "$xvfb" "$state/display" "$state/xvfb.err" 100
  export DISPLAY=":$(head -n 1 "$state/display")"
  export QT_QPA_PLATFORM=xcb
  echo "No display: Corvina runs on the virtual display $DISPLAY (Xvfb)."
  echo "Stop it with Ctrl+C."
else
  echo "Corvina runs on display ${WAYLAND_DISPLAY:-$DISPLAY}. Stop it by closing its window or with Ctrl+C."
fi

"$bin/Corvina" &
program=$!
if [ -n "$headless" ]; then
  sleep 4
  if kill -0 "$program" 2>/dev/null && "$bin/corvina-screen-grab" "$screenshot"; then
    echo "Screenshot of the screen saved to $screenshot"
  else
    echo "No screenshot could be taken." >&2
  fi
fi
status=0
wait "$program" || status=$?
program=
exit "$status"
