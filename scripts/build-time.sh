#!/usr/bin/env bash
# Prints how long the build takes: a clean build at -j2 and at -j(nproc), then the rebuild after
# touching one header of the data items and one source of the windows. Builds in a temporary
# folder without ccache, so that every figure is the compiler's own work.
#   JOBS_LIST="2 16"   the clean builds to time (default: 2 and the number of processors)
#   KEEP=1             keep the build folder (it is printed)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
nproc=$(nproc 2>/dev/null || echo 2)
jobs_list=${JOBS_LIST:-"2 $nproc"}
header=components/items/QorNumber.h
source=app/windows/FormConfig.cpp
dir=$(mktemp -d "${TMPDIR:-/tmp}/corvina-build-time.XXXXXX")
[ -n "${KEEP:-}" ] || trap 'rm -rf "$dir"' EXIT

configure() {
  rm -rf "$dir/build"
  cmake -S "$root" -B "$dir/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVINA_USE_CCACHE=OFF \
        > "$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; exit 1; }
}

# seconds COMMAND...: runs COMMAND quietly and prints the wall seconds it took.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" > "$dir/step.log" 2>&1 || { tail -30 "$dir/step.log"; exit 1; }
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", e - s }'
}

echo "Build time on $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"
last_jobs=""
for j in $jobs_list; do
  configure
  printf "clean build at -j%-3s %8s s\n" "$j" "$(seconds cmake --build "$dir/build" -j "$j")"
  last_jobs=$j
done
touch "$root/$header"
printf "rebuild after %-32s %6s s (-j%s)\n" "$header" "$(seconds cmake --build "$dir/build" -j "$last_jobs")" "$last_jobs"
touch "$root/$source"
printf "rebuild after %-32s %6s s (-j%s)\n" "$source" "$(seconds cmake --build "$dir/build" -j "$last_jobs")" "$last_jobs"
printf "nothing to rebuild                           %6s s\n" "$(seconds cmake --build "$dir/build" -j "$last_jobs")"
[ -z "${KEEP:-}" ] || echo "build folder: $dir/build"
