# The named set-up steps of the Wine runners (sourced by wine-run.sh and the setup
# tests' private runner; they set `step_owner` to their own name first).
#
#   step NAME CMD...   runs CMD; when it fails, names the step on stderr with the last
#                      of what a detached program said (detach.py), keeps the
#                      name in `failed_step` and returns its status.
#
# ZQ_WINE_SETUP_FAIL=NAME[:COUNT] makes the step NAME fail its first COUNT runs (1
# when no count is given; "always" for every run) without running it: the runners'
# retry and clean-up are tested with it.
failed_step=
forced_failures=0
step() {
  local name=$1 rc=0
  shift
  local forced=${ZQ_WINE_SETUP_FAIL:-}
  if [ -n "$forced" ] && [ "${forced%%:*}" = "$name" ]; then
    local count=1
    [[ $forced == *:* ]] && count=${forced#*:}
    forced_failures=$((forced_failures + 1))
    if [ "$count" = always ] || [ "$forced_failures" -le "$count" ]; then
      echo "$step_owner: set-up step '$name' failed (made to fail by ZQ_WINE_SETUP_FAIL)" >&2
      failed_step=$name
      return 1
    fi
  fi
  # What the step's program says on its standard error is kept (detach.py writes it to
  # ZQ_DETACH_ERR) and its last lines shown when the step fails: they name the cause.
  local said
  said=$(mktemp)
  ZQ_DETACH_ERR=$said "$@" || rc=$?
  if [ $rc -ne 0 ]; then
    echo "$step_owner: set-up step '$name' failed (status $rc)" >&2
    if [ -s "$said" ]; then tail -n 5 "$said" | sed "s/^/$step_owner:   /" >&2; fi
    failed_step=$name
  fi
  rm -f "$said"
  return $rc
}

# True once the Unix socket of X display $1 is there (Xvfb makes it when it is ready),
# within $2 seconds; a loaded machine can take several seconds.
display_ready() {
  local n=$1 deadline=$((SECONDS + $2))
  until [ -S "/tmp/.X11-unix/X$n" ]; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}

# True while the process $1 runs the program $2 (its command line holds that text); one
# that has ended but is not yet reaped, or another program given the pid since, does not
# count. Read by the shell itself: the waits below ask often, and a program started for
# each look took a tenth of a second and more on a loaded machine.
runs() {
  local stat
  local -a cmd
  [ "${1:-0}" -gt 0 ] 2>/dev/null || return 1
  # The error output is sent away before the file is opened: the process may be gone.
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  stat=${stat##*) }
  [ -n "$stat" ] && [ "${stat:0:1}" != Z ] || return 1
  mapfile -d '' -t cmd 2>/dev/null <"/proc/$1/cmdline" || return 1
  [[ ${cmd[*]} == *"$2"* ]]
}

# The pid the file $1 holds (empty when none).
recorded_pid() { tr -d ' \n' 2>/dev/null <"$1" || true; }

# Ends the process whose pid the file $1 holds, while it runs the program $2, and
# waits until it is gone (killed outright after 5 s).
end_recorded() {
  local pid
  pid=$(recorded_pid "$1")
  runs "$pid" "$2" || return 0
  end_pids "$pid"
}

# Prints the pid of each process that holds the entry $1 (NAME=VALUE, compared as it is)
# in its environment.
env_pids() {
  local file pid
  for file in $(grep -lsazFx -- "$1" /proc/[0-9]*/environ); do
    pid=${file#/proc/}
    echo "${pid%/environ}"
  done
}

# Ends the processes $@: SIGTERM, then SIGKILL to those still there after 5 s (counted
# in time: a loaded machine makes each look slow).
end_pids() {
  local pid left until=$((SECONDS + 5))
  [ $# -gt 0 ] || return 0
  kill "$@" 2>/dev/null || true
  while [ $SECONDS -lt $until ]; do
    left=
    for pid in "$@"; do runs "$pid" "" && left=1; done
    [ -n "$left" ] || return 0
    sleep 0.05
  done
  kill -9 "$@" 2>/dev/null || true
}

# Ends every process that holds the entry $1 in its environment but X servers, whose end
# is their starter's, and the calling shell.
end_env_processes() {
  local pid
  local -a pids=()
  for pid in $(env_pids "$1"); do
    [ "$pid" = $$ ] || [ "$pid" = "$BASHPID" ] && continue
    runs "$pid" Xvfb && continue
    pids+=("$pid")
  done
  end_pids "${pids[@]}"
}

# Ends every process that carries the prefix $1 in its environment (Wine's programs and
# servers of that prefix, whatever started them) but X servers and the calling shell.
# After `wineserver -k` a Wine program that was starting may linger without a server.
end_prefix_processes() { end_env_processes "WINEPREFIX=$1"; }

# The test's deadline. ctest kills a test that reaches its TIMEOUT outright (SIGKILL of the
# process it started), so no trap of a runner would run and the display, wine server and
# prefix it started would stay. Each test is given ZQ_TEST_SECONDS, its TIMEOUT less a
# margin for the clean-up (cmake/ZqTesting.cmake); the first runner of the test turns it
# into ZQ_TEST_DEADLINE (seconds since the epoch), which the programs and runners it starts
# inherit. A runner ends its program once the deadline has passed, says so and fails.
start_deadline() {
  [ -z "${ZQ_TEST_DEADLINE:-}" ] && [ -n "${ZQ_TEST_SECONDS:-}" ] || return 0
  export ZQ_TEST_DEADLINE=$((EPOCHSECONDS + ZQ_TEST_SECONDS))
}

# Seconds left until the deadline (0 once it has passed); nothing when there is none.
seconds_left() {
  [ -n "${ZQ_TEST_DEADLINE:-}" ] || return 0
  local left=$((ZQ_TEST_DEADLINE - EPOCHSECONDS))
  echo $((left > 0 ? left : 0))
}

past_deadline() { [ -n "${ZQ_TEST_DEADLINE:-}" ] && [ "$(seconds_left)" -eq 0 ]; }

# The deadline as a reader takes it, for the runners' messages (the runners' TZ is in
# Wine's form: the time is given in UTC).
deadline_text() {
  echo "${ZQ_TEST_SECONDS:+ZQ_TEST_SECONDS=$ZQ_TEST_SECONDS, }$(TZ=UTC0 date -d "@$ZQ_TEST_DEADLINE" +%T) UTC"
}

# Waits for the background process $1 until the deadline (for ever when there is none).
# Returns 0 when it ended first, its status then in `waited_status`; 1 when the deadline
# came first (the process still runs).
waited_status=
wait_until_deadline() {
  local timer done_pid=
  waited_status=0
  if [ -z "${ZQ_TEST_DEADLINE:-}" ]; then
    wait "$1" || waited_status=$?
    return 0
  fi
  # The timer holds none of the caller's streams: ctest waits for every holder of its pipes.
  sleep "$(seconds_left)" </dev/null >/dev/null 2>&1 &
  timer=$!
  wait -n -p done_pid "$1" "$timer" || waited_status=$?
  [ "$done_pid" = "$timer" ] && return 1
  kill "$timer" 2>/dev/null || true
  return 0
}
