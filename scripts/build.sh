#!/usr/bin/env bash
# Configures and builds into build/ (extra arguments go to cmake's configure step).
#   JOBS=N     build with N jobs (default: the number of processors)
#   TARGETS=.. build only these targets (default: everything)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# A new build folder uses Ninja when it is installed (it starts the compiler sooner and checks
# a finished build in a fraction of make's time); a configured folder keeps its generator.
generator=()
if [ ! -f build/CMakeCache.txt ] && [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja > /dev/null; then
  generator=(-G Ninja)
fi
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > build-configure.log 2>&1 || { cat build-configure.log; exit 1; }
targets=()
for t in ${TARGETS:-}; do targets+=(--target "$t"); done
cmake --build build -j "$jobs" "${targets[@]}"
