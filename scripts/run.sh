#!/usr/bin/env bash
# Installs what is missing, builds, starts the simulated unit on a pseudo-terminal, points the
# communication library's port 4 at it, and starts Corvina. The simulator ends with Corvina.
# Without a display, Corvina runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh

bin=build/bin
state=$(mktemp -d "${TMPDIR:-/tmp}/corvina-run.XXXXXX")
"$bin/corvina-unit-sim" --control "$state/unit.ctl" < /dev/null > "$state/unit.txt" 2> "$state/unit.err" &
sim=$!
cleanup() { kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; rm -rf "$state"; }
trap cleanup EXIT
trap 'exit 130' INT TERM

# The simulator prints its device on the first line.
for _ in $(seq 50); do
  [ -s "$state/unit.txt" ] && break
  kill -0 "$sim" 2>/dev/null || { cat "$state/unit.err"; exit 1; }
  sleep 0.1
done
device=$(head -n 1 "$state/unit.txt")
echo "Simulated unit on $device (change it with: echo silent > $state/unit.ctl)"

export SERQORDL_PORT4="$device"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: Corvina runs under Xvfb."
  xvfb-run -a "$bin/Corvina"
else
  "$bin/Corvina"
fi
