# Ending a process started in the background only while it is still that process.
# A pid alone is no proof: once the process has ended (say a test server stopped and
# started again by hand) the system may give its number to any other program. Sourced
# by tools/run-client.sh.

# Prints the identity of a running process: its pid and its start time since boot,
# which a later process given the same pid cannot share. Fails when there is none.
process_identity() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  # The name (field 2) may hold blanks and parentheses: the fields after its last ')'
  # start at field 3, so the start time (field 22) is the 20th of them.
  local -a rest
  read -r -a rest <<<"${stat##*) }"
  [ "${#rest[@]}" -ge 20 ] || return 1
  echo "$1:${rest[19]}"
}

# Sends SIGTERM to the process `identity` names, when that process still runs.
end_if_still_ours() {
  local identity=$1 pid=${1%%:*} now
  now=$(process_identity "$pid") || return 0
  [ "$now" = "$identity" ] || return 0
  kill "$pid" 2>/dev/null || true
}
