#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; ends with CTest's summary.
#   JOBS=N   build and run tests with N jobs (default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cd build
ctest --output-on-failure -j "$jobs" --timeout 300
