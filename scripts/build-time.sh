#!/usr/bin/env bash
# Prints how long the build takes: a clean build at -j2 and at -j(nproc), then the rebuild after
# touching one header of the data items and one source of the windows. Builds in a temporary
# folder without ccache, so that every figure is the compiler's own work. Beside the wall time
# each step prints the processor time of everything it ran (user + system), which other work on
# the machine changes far less, and a clean build the number of objects it compiled.
#   JOBS_LIST="2 16"   the clean builds to time (default: 2 and the number of processors)
#   GENERATOR=...      the CMake generator (default: Ninja when installed, else CMake's own)
#   KEEP=1             keep the build folder (it is printed)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
nproc=$(nproc 2>/dev/null || echo 2)
jobs_list=${JOBS_LIST:-"2 $nproc"}
header=components/items/QorNumber.h
source=app/windows/FormConfig.cpp
generator=${GENERATOR:-}
if [ -z "$generator" ] && command -v ninja > /dev/null; then
  generator=Ninja
fi
generator_args=()
[ -z "$generator" ] || generator_args=(-G "$generator")
dir=$(mktemp -d "${TMPDIR:-/tmp}/corvina-build-time.XXXXXX")
[ -n "${KEEP:-}" ] || trap 'rm -rf "$dir"' EXIT

configure() {
  rm -rf "$dir/build"
  cmake -S "$root" -B "$dir/build" "${generator_args[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVINA_USE_CCACHE=OFF \
        > "$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; exit 1; }
}

# timed COMMAND...: runs COMMAND quietly and prints the wall seconds it took and the processor
# seconds (user + system) of everything it started.
timed() {
  local TIMEFORMAT='%R %U %S' t
  t=$( { time "$@" > "$dir/step.log" 2>&1; } 2>&1 ) || { tail -30 "$dir/step.log"; exit 1; }
  awk -v t="$t" 'BEGIN { split(t, f, " "); printf "%7.1f s  (cpu %6.1f s)", f[1], f[2] + f[3] }'
}

objects() {
  find "$dir/build" -name '*.o' | wc -l
}

echo "Build time on $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg), generator ${generator:-default}"
last_jobs=""
for j in $jobs_list; do
  configure
  t=$(timed cmake --build "$dir/build" -j "$j")
  printf "clean build at -j%-3s                       %s, %s objects\n" "$j" "$t" "$(objects)"
  last_jobs=$j
done
touch "$root/$header"
printf "rebuild after %-32s %s (-j%s)\n" "$header" "$(timed cmake --build "$dir/build" -j "$last_jobs")" "$last_jobs"
touch "$root/$source"
printf "rebuild after %-32s %s (-j%s)\n" "$source" "$(timed cmake --build "$dir/build" -j "$last_jobs")" "$last_jobs"
printf "nothing to rebuild                           %s\n" "$(timed cmake --build "$dir/build" -j "$last_jobs")"
[ -z "${KEEP:-}" ] || echo "build folder: $dir/build"
