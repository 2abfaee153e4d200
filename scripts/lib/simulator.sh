# Starting the simulated unit and waiting for it; sourced by the scripts that run beside it.
# They set bin (the folder of the built programs) and state (a scratch folder) first.

# Ends the process PID (none when empty) and reaps it.
stop_process() {
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# wait_for_output PID FILE ERRORS TRIES: waits up to TRIES tenths of a second for the process PID
# to write FILE; when it ends first, shows what it wrote to ERRORS and ends the script.
wait_for_output() {
  local pid=$1 file=$2 errors=$3 tries=$4
  for _ in $(seq "$tries"); do
    [ -s "$file" ] && return 0
    kill -0 "$pid" 2>/dev/null || { cat "$errors"; exit 1; }
    sleep 0.1
  done
}

# start_simulator [ARGUMENT...]: starts the simulated unit with the arguments given, sets sim to
# its process and waits for it to print its device on the first line of $state/unit.txt.
start_simulator() {
  "$bin/corvina-unit-sim" "$@" < /dev/null > "$state/unit.txt" 2> "$state/unit.err" &
  sim=$!
  wait_for_output "$sim" "$state/unit.txt" "$state/unit.err" 50
}
