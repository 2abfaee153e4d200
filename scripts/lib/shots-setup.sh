# The set-up of the window-picture scripts; sourced. They set build (the build folder) and out
# (the pictures' folder) first. The pictures are taken beside the simulated unit.
. scripts/lib/simulator.sh

# prepare_shots TARGET...: configures the build folder when it has none, builds the targets with
# at most 4 jobs, checks for xvfb-run and makes the pictures' folder.
prepare_shots() {
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  [ "$jobs" -gt 4 ] && jobs=4
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
  fi
  cmake --build "$build" --target "$@" -j "$jobs"
  command -v xvfb-run > /dev/null || { echo "xvfb-run is needed (package xvfb)" >&2; exit 1; }
  mkdir -p "$out"
}

# on_screen SIZE COMMAND...: runs COMMAND on a virtual screen of SIZE (WxH) with the openbox
# window manager, which frames the windows as an installer's desktop does.
on_screen() {
  local size=$1
  shift
  command -v openbox > /dev/null || { echo "openbox is needed (package openbox)" >&2; exit 1; }
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 ${size}x24" \
    sh -c 'openbox > /dev/null 2>&1 & wm=$!; sleep 1; "$@"; rc=$?; kill $wm; exit $rc' sh "$@"
}
