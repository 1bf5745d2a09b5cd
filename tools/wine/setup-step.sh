# The named set-up steps of the Wine runners (sourced by wine-run.sh and the setup
# tests' private runner; they set `step_owner` to their own name first).
#
#   step NAME CMD...   runs CMD; when it fails, names the step on stderr, keeps the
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
  "$@" || rc=$?
  if [ $rc -ne 0 ]; then
    echo "$step_owner: set-up step '$name' failed (status $rc)" >&2
    failed_step=$name
  fi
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

# True while the process $1 runs the program $2; one that has ended but is not yet
# reaped, or another program given the pid since, does not count.
runs() {
  local state
  [ "${1:-0}" -gt 0 ] 2>/dev/null || return 1
  state=$(sed -n 's/.*) \(.\).*/\1/p' "/proc/$1/stat" 2>/dev/null) && [ -n "$state" ] && [ "$state" != Z ] &&
    grep -qa -- "$2" "/proc/$1/cmdline" 2>/dev/null
}

# The pid the file $1 holds (empty when none).
recorded_pid() { tr -d ' \n' 2>/dev/null <"$1" || true; }

# Ends the process whose pid the file $1 holds, while it runs the program $2, and
# waits until it is gone (killed outright after 5 s).
end_recorded() {
  local pid
  pid=$(recorded_pid "$1")
  runs "$pid" "$2" || return 0
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 100); do runs "$pid" "$2" || return 0; sleep 0.05; done
  kill -9 "$pid" 2>/dev/null || true
}

# Ends every process that carries the prefix $1 in its environment (Wine's programs and
# servers of that prefix, whatever started them) but X servers, whose end is their
# starter's, and the calling shell: killed outright when still there after 5 s. After
# `wineserver -k` a Wine program that was starting may linger without a server.
end_prefix_processes() {
  local file pid left
  local -a pids=()
  for file in $(grep -lsaz -- "^WINEPREFIX=$1\$" /proc/[0-9]*/environ); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    [ "$pid" = $$ ] || [ "$pid" = "$BASHPID" ] && continue
    runs "$pid" Xvfb && continue
    pids+=("$pid")
  done
  [ ${#pids[@]} -gt 0 ] || return 0
  kill "${pids[@]}" 2>/dev/null || true
  for _ in $(seq 100); do
    left=
    for pid in "${pids[@]}"; do runs "$pid" "" && left=1; done
    [ -n "$left" ] || return 0
    sleep 0.05
  done
  kill -9 "${pids[@]}" 2>/dev/null || true
}
