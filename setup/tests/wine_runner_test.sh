#!/usr/bin/env bash
# The Wine runners under failing set-up steps: a step that fails once is named and
# the set-up is made again, so the program still runs; a step that always fails is
# named, the program does not run, and nothing the runner started is left running.
# At the test's deadline, in the set-up or in the program, a runner ends what it
# started before ctest's time-out would kill it, says so and fails. What a runner killed
# outright leaves is ended by tools/zq's clean-up, and only that.
#   wine_runner_test.sh PRIVATE_RUNNER SHARED_RUNNER SHARED_STATE_DIR
# PRIVATE_RUNNER is the setup tests' runner; SHARED_RUNNER a copy of the build's
# runner that keeps its display, server and prefix in SHARED_STATE_DIR.
set -uo pipefail
private=$1 shared=$2 shared_state=$3
# The runners' own helpers end what a case left (runs, end_recorded, end_prefix_processes).
step_owner=wine_runner_test
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
source "$tools/wine/setup-step.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# The deadlines are the cases' own.
unset ZQ_DISPLAY ZQ_XVFB_DISPLAY ZQ_KEEP_PREFIX ZQ_TEST_SECONDS ZQ_TEST_DEADLINE

# The processes whose environment names the prefix $1: the wine server, Wine's own
# programs and the runner's display all inherit it from the runner.
processes_of() {
  local file dir
  for file in $(grep -lsaz -- "^WINEPREFIX=$1\$" /proc/[0-9]*/environ); do
    dir=${file%/environ}
    [ "$(sed -n 's/.*) \(.\).*/\1/p' "$dir/stat" 2>/dev/null)" = Z ] && continue
    echo "${dir#/proc/} $(tr '\0' ' ' 2>/dev/null <"$dir/cmdline")"
  done
}

# Nothing of the prefix $1 runs, within 10 s (an ended process may take a moment to go).
expect_nothing_left() {
  local what=$1 prefix=$2 left
  local deadline=$((SECONDS + 10))
  while [ $SECONDS -lt $deadline ]; do
    left=$(processes_of "$prefix")
    [ -z "$left" ] && return 0
    sleep 0.1
  done
  fail "$what: left running: $left"
}

# tools/zq's clean-up after the Windows tests, on a fake tree: stand-ins of a display, a
# wine server and a Wine service that ignores SIGTERM, with WINEPREFIX inside the tree,
# are ended and named; so is a private prefix left on disk. The tree's shared prefix
# stays, and so does everything of another tree: one whose path starts with the same
# letters, one elsewhere, and the shell that runs the clean-up with WINEPREFIX of its own.
fake=$(mktemp -d)
tree=$fake/build/win
mkdir -p "$tree/wineprefix/drive_c" "$tree/setup-prefixes/probe_test/prefix/drive_c" \
  "$fake/build/win2/setup-prefixes/probe_test/prefix/drive_c"
stand_in() {  # stand_in NAME PREFIX [stubborn]: a long sleep shown as NAME; prints its pid
  WINEPREFIX=$2 bash -c "${3:+trap '' TERM; }exec -a '$1' sleep 600" </dev/null >/dev/null 2>&1 &
  echo $!
}
left=("$(stand_in 'Xvfb :977' "$tree/setup-prefixes/probe_test/prefix")"
  "$(stand_in wineserver64 "$tree/setup-prefixes/probe_test/prefix")"
  "$(stand_in 'C:\windows\system32\winedevice.exe' "$tree/wineprefix" stubborn)")
others=("$(stand_in wineserver64 "$fake/build/win2/setup-prefixes/probe_test/prefix")"
  "$(stand_in wineserver64 "$fake/other/build/win/wineprefix")")
said=$(WINEPREFIX=$tree/wineprefix bash -c 'source "$1/wine/leftovers.sh" && end_wine_leftovers "$2" && echo cleaned' \
  bash "$tools" "$tree" 2>&1)
echo "$(date +%T) clean-up of a fake tree said: $(tr '\n' '|' <<<"$said")"
[[ $said == *cleaned ]] || fail "clean-up: it did not finish (or ended its own shell)"
for pid in "${left[@]}"; do
  grep -q "pid $pid: " <<<"$said" || fail "clean-up: it does not name pid $pid ($(tr '\0' ' ' </proc/$pid/cmdline))"
  for _ in $(seq 100); do runs "$pid" "" || break; sleep 0.1; done
  runs "$pid" "" && fail "clean-up: pid $pid ($(tr '\0' ' ' </proc/$pid/cmdline)) still runs"
done
for pid in "${others[@]}"; do
  runs "$pid" "" || fail "clean-up: pid $pid of another tree was ended"
done
[ ! -e "$tree/setup-prefixes/probe_test" ] || fail "clean-up: the private prefix left on disk is still there"
grep -q "removed the Wine prefix a test left: $tree/setup-prefixes/probe_test" <<<"$said" ||
  fail "clean-up: the removed prefix is not named"
[ -d "$tree/wineprefix/drive_c" ] || fail "clean-up: the tree's shared prefix was removed"
[ -d "$fake/build/win2/setup-prefixes/probe_test/prefix" ] || fail "clean-up: another tree's prefix was removed"
kill -9 "${left[@]}" "${others[@]}" 2>/dev/null
wait 2>/dev/null
rm -rf "$fake"

# check CASE RUNNER-AND-ARGS...: runs the runner with ZQ_WINE_SETUP_FAIL from $forced,
# then checks its status, what it said and what it left, as the case expects. How long
# each case took is kept in `took`.
declare -A took
check() {
  local case=$1 expect=$2 prefix=$3
  shift 3
  local out err rc=0 start=$SECONDS
  out=$(mktemp) err=$(mktemp)
  ZQ_WINE_SETUP_FAIL=$forced timeout 600 "$@" >"$out" 2>"$err" </dev/null || rc=$?
  took[$case]=$((SECONDS - start))
  local step=${forced%%:*}
  grep -q "set-up step '$step' failed" "$err" || fail "$case: the failing step '$step' is not named: $(cat "$err")"
  case $expect in
    runs)
      [ $rc -eq 0 ] || fail "$case: status $rc: $(cat "$err")"
      grep -q probe-ran "$out" || fail "$case: the program did not run"
      ;;
    refused)
      [ $rc -ne 0 ] || fail "$case: status 0 though the set-up failed"
      grep -q probe-ran "$out" && fail "$case: the program ran though the set-up failed"
      grep -q "step '$step' failed twice" "$err" || fail "$case: the final failure does not name the step: $(cat "$err")"
      expect_nothing_left "$case" "$prefix"
      ;;
  esac
  echo "$(date +%T) $case: status $rc; said: $(tr '\n' '|' <"$err")"
  rm -f "$out" "$err"
}

# The setup tests' runner, each case in a prefix of its own, on a display of its own.
private_build=$(dirname "$private")
export ZQ_OWN_DISPLAY=1
while read -r case forced expect; do
  name=runner_probe_$case
  check "private $case" "$expect" "$private_build/setup-prefixes/$name/prefix" \
    "$private" "$name" cmd /c echo probe-ran
  [ ! -e "$private_build/setup-prefixes/$name" ] || fail "private $case: its prefix was left"
done <<'CASES'
once-after-display desktop-size runs
always-after-display settle:always refused
CASES

# Interrupted while its program runs: the program, the wine server and the display go.
name=runner_probe_interrupted
prefix=$private_build/setup-prefixes/$name/prefix
"$private" "$name" cmd /c ping -n 120 127.0.0.1 >/dev/null 2>&1 </dev/null &
runner=$!
running() { [[ $(processes_of "$prefix") == *"ping -n 120"* ]]; }
deadline=$((SECONDS + 300))
until running || [ $SECONDS -ge $deadline ]; do sleep 0.1; done
if running; then
  kill -TERM $runner
  wait $runner
  expect_nothing_left "private interrupted" "$prefix"
  [ ! -e "$private_build/setup-prefixes/$name" ] || fail "private interrupted: its prefix was left"
else
  fail "private interrupted: the program never ran"
  kill -TERM $runner
fi
unset ZQ_OWN_DISPLAY

# The build's shared runner, over a state folder of its own. What it sets up stays for
# the build's next program; this test ends it before each case and at the end.
end_shared() {
  WINEPREFIX=$shared_state/wineprefix wineserver -k >/dev/null 2>&1 || true
  end_prefix_processes "$shared_state/wineprefix"
  end_recorded "$shared_state/xvfb.pid" Xvfb
  rm -rf "$shared_state"
  mkdir -p "$shared_state"
}
# A display number of its own, so that its desktop never shows on the build's display;
# the first one tried is the tree's own, as other trees may run this test meanwhile.
first=$((950 + $(cksum <<<"$shared_state" | cut -d' ' -f1) % 40))
for n in $(seq $first $((first + 9))); do [ -e /tmp/.X$n-lock ] || break; done
export ZQ_XVFB_DISPLAY=$n
while read -r case forced expect; do
  end_shared
  check "shared $case" "$expect" "$shared_state/wineprefix" "$shared" cmd /c echo probe-ran
done <<'CASES'
once-after-display desktop runs
always-after-display desktop-size:always refused
CASES

# The test's deadline (ZQ_TEST_SECONDS) passes while the set-up runs (3 s: a new prefix
# takes longer) or while the program, a long ping, runs (20 s more than the runner's
# once-after-display case took, which made about one and a half set-ups). The runner
# ends what it started and fails, naming the deadline, before ctest's time-out would
# kill it: a SIGKILL 30 s after the deadline stands in for that. The private runner's display, server and prefix go
# with it; the shared runner's stay for the build's next program once they are set up.
past_deadline() {  # past_deadline CASE SECONDS PREFIX RUNNER-AND-ARGS...
  local case=$1 seconds=$2 prefix=$3 start=$SECONDS err rc=0 pid
  shift 3
  err=$(mktemp)
  ran=
  # --foreground: the runner alone is killed, as ctest does, not its process group.
  ZQ_TEST_SECONDS=$seconds timeout --foreground -s KILL $((seconds + 30)) "$@" cmd /c ping -n 1000 127.0.0.1 \
    >/dev/null 2>"$err" </dev/null &
  pid=$!
  while runs "$pid" ""; do
    program_runs "$prefix" && ran=1
    sleep 0.2
  done
  wait "$pid" || rc=$?
  said=$(cat "$err")
  rm -f "$err"
  echo "$(date +%T) $case (deadline $seconds s): status $rc after $((SECONDS - start)) s; said: $(tr '\n' '|' <<<"$said")"
  [ $rc -eq 124 ] || fail "$case: status $rc, not the deadline's 124 (137: killed as by ctest's time-out)"
}
program_runs() { [[ $(processes_of "$1") == *"ping -n 1000"* ]]; }
while read -r kind when; do
  case $kind in
    private)
      export ZQ_OWN_DISPLAY=1
      name=runner_probe_deadline
      prefix=$private_build/setup-prefixes/$name/prefix
      runner=("$private" "$name")
      ;;
    shared)
      unset ZQ_OWN_DISPLAY
      end_shared
      prefix=$shared_state/wineprefix
      runner=("$shared")
      ;;
  esac
  case=$kind\ $when\ past\ the\ deadline
  if [ "$when" = set-up ]; then
    past_deadline "$case" 3 "$prefix" "${runner[@]}"
    [ -z "$ran" ] || fail "$case: the program ran"
    [[ $said == *"deadline"*"passed while"*"did not run"* ]] || fail "$case: the deadline is not named"
  else
    seconds=$((${took[$kind once-after-display]} + 20))
    past_deadline "$case" $((seconds > 30 ? seconds : 30)) "$prefix" "${runner[@]}"
    [ -n "$ran" ] || fail "$case: the program never ran (the set-up took longer than the deadline)"
    [[ $said == *"still ran at the test's deadline"* ]] || fail "$case: the deadline is not named"
  fi
  if [ $kind-$when = shared-program ]; then
    for _ in $(seq 100); do program_runs "$prefix" || break; sleep 0.1; done
    program_runs "$prefix" && fail "$case: the program is left: $(processes_of "$prefix" | grep 'ping -n')"
    # The display the runner used (one already on the number is used as it is).
    [ -S "/tmp/.X11-unix/X$ZQ_XVFB_DISPLAY" ] && runs "$(recorded_pid "/tmp/.X$ZQ_XVFB_DISPLAY-lock")" Xvfb ||
      fail "$case: the build's display was ended"
    runs "$(recorded_pid "$shared_state/wineserver.pid")" wineserver || fail "$case: the build's wine server was ended"
  else
    expect_nothing_left "$case" "$prefix"
  fi
  if [ $kind = private ]; then
    [ ! -e "$private_build/setup-prefixes/$name" ] || fail "$case: its prefix was left"
    # Whatever a failed case left (a display's environment names the prefix too).
    for pid in $(processes_of "$prefix" | cut -d' ' -f1); do kill -9 "$pid" 2>/dev/null; done
    rm -rf "$private_build/setup-prefixes/$name"
  fi
done <<'CASES'
private set-up
private program
shared set-up
shared program
CASES
unset ZQ_OWN_DISPLAY
end_shared
rm -rf "$shared_state"

[ $failures -eq 0 ] && echo "all runner cases passed" || echo "$failures failures"
[ $failures -eq 0 ]
