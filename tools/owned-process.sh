# The processes tools/run-client.sh looks after: the test server it started in the
# background, ended only while it is still that process, and the clients of its run.
# A pid alone is no proof: once the process has ended (say a test server stopped and
# started again by hand) the system may give its number to any other program.

# Prints the identity of a running process: its pid and its start time since boot,
# which a later process given the same pid cannot share. Fails when there is none, or
# when it has ended and waits to be reaped.
process_identity() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  # The name (field 2) may hold blanks and parentheses: the fields after its last ')'
  # start at field 3 (the state), so the start time (field 22) is the 20th of them.
  local -a rest
  read -r -a rest <<<"${stat##*) }"
  [ "${#rest[@]}" -ge 20 ] && [ "${rest[0]}" != Z ] || return 1
  echo "$1:${rest[19]}"
}

# Does the process `identity` names still run?
still_running() {
  [ "$(process_identity "${1%%:*}")" = "$1" ]
}

# Sends a signal (TERM by default) to the process `identity` names, when that process
# still runs. Fails when it does not.
end_if_still_ours() {
  still_running "$1" || return 1
  kill -s "${2:-TERM}" "${1%%:*}" 2>/dev/null
}

# Ends the processes the identities name that still run, and says so of each as `what`
# (say "the client"): SIGTERM, then SIGKILL to those still there after `grace` seconds.
end_processes() {
  local what=$1 grace=$2 id left
  shift 2
  for id in "$@"; do
    end_if_still_ours "$id" && echo "zq: ended $what (pid ${id%%:*})"
  done
  for _ in $(seq $((grace * 10))); do
    left=
    for id in "$@"; do still_running "$id" && left=1; done
    [ -n "$left" ] || return 0
    sleep 0.1
  done
  for id in "$@"; do
    end_if_still_ours "$id" KILL && echo "zq: killed $what (pid ${id%%:*}): still there $grace s after SIGTERM"
  done
  return 0
}

# Prints the pid of each process whose command line names Tavrin.exe (Wine shows a
# program's Windows command line).
tavrin_pids() {
  local dir
  local -a args
  for dir in /proc/[0-9]*; do
    # Read by the shell itself: a scan starts no program, which on a busy machine took
    # seconds for a few hundred processes. A process may end during the scan, its files
    # gone by the time they are read: the error output is sent away before the file is
    # opened, or the shell reports the failed redirection.
    mapfile -d '' -t args 2>/dev/null <"$dir/cmdline" || continue
    [[ ${args[*],,} == *tavrin.exe* ]] && echo "${dir#/proc/}"
  done
  return 0
}

# Prints the identities of the clients of the run `token`: the Tavrin.exe processes whose
# environment holds ZQ_RUN_TOKEN=token. Wine's own processes that inherited the token are
# not clients.
run_clients() {
  local pid entry
  local -a env
  for pid in $(tavrin_pids); do
    mapfile -d '' -t env 2>/dev/null <"/proc/$pid/environ" || continue
    for entry in "${env[@]}"; do
      [ "$entry" = "ZQ_RUN_TOKEN=$1" ] && { process_identity "$pid" || true; break; }
    done
  done
  return 0
}

# Does a client of the run `token` still run?
run_client_running() {
  [ -n "$(run_clients "$1")" ]
}

# Prints the pid of each client that runs from `folder`, of whatever run: Wine keeps a
# program's working folder at its current folder, which the client never changes.
folder_clients() {
  local pid
  for pid in $(tavrin_pids); do
    [ "/proc/$pid/cwd" -ef "$1" ] && echo "$pid"
  done
  return 0
}
