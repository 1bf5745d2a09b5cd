#!/usr/bin/env bash
# The Wine runners under failing set-up steps: a step that fails once is named and
# the set-up is made again, so the program still runs; a step that always fails is
# named, the program does not run, and nothing the runner started is left running.
# At the test's deadline, in the set-up or in the program, a runner ends what it
# started before ctest's time-out would kill it, says so and fails. The build's runner
# ends with its program, though processes the program started hold its output.
#   wine_runner_test.sh CASE RUNNER [STATE_DIR]
# CASE is one of those at the end. A private_ case runs RUNNER, the setup tests' runner;
# a shared_ case RUNNER, a copy of the build's runner that keeps its display, server and
# prefix in STATE_DIR. ctest runs the cases at once, so each has a prefix, a display and
# a state folder of its own.
set -uo pipefail
case_name=$1 runner=$2 state=${3:-}
# The runners' own helpers end what a case left (runs, end_recorded, end_prefix_processes).
step_owner=wine_runner_test
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
source "$tools/wine/setup-step.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cleanup=${ZQ_CLEANUP_SECONDS:-90}
# The deadlines are the cases' own.
unset ZQ_DISPLAY ZQ_XVFB_DISPLAY ZQ_KEEP_PREFIX ZQ_TEST_SECONDS ZQ_TEST_DEADLINE ZQ_OWN_DISPLAY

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

# Nothing of the prefix $1 runs, nor of a private case's template, within 10 s (an ended
# process may take a moment to go).
expect_nothing_left() {
  local what=$1 prefix=$2 left
  local deadline=$((SECONDS + 10))
  while [ $SECONDS -lt $deadline ]; do
    left=$(processes_of "$prefix"; [ -z "${ZQ_WINE_TEMPLATE:-}" ] || processes_of "$ZQ_WINE_TEMPLATE/prefix")
    [ -z "$left" ] && return 0
    sleep 0.1
  done
  fail "$what: left running: $left"
}

# check CASE EXPECT PREFIX RUNNER-AND-ARGS...: runs the runner with ZQ_WINE_SETUP_FAIL from
# $forced, then checks its status, what it said and what it left, as the case expects. How
# long it took is kept in `took`.
took=
check() {
  local case=$1 expect=$2 prefix=$3
  shift 3
  local out err rc=0 start=$SECONDS
  out=$(mktemp) err=$(mktemp)
  ZQ_WINE_SETUP_FAIL=$forced timeout 600 "$@" >"$out" 2>"$err" </dev/null || rc=$?
  took=$((SECONDS - start))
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
  echo "$(date +%T) $case: status $rc after $took s; said: $(tr '\n' '|' <"$err")"
  rm -f "$out" "$err"
}

# The setup tests' runner makes each case's prefix below its build tree, on a display of
# its own, from a template of the case's own: the cases make it with the steps a new
# prefix takes (a step made to fail there fails the template), and a later run of the case
# copies it.
private_build=$(dirname "$runner")
private_prefix() { echo "$private_build/setup-prefixes/runner_probe_$1/prefix"; }
if [[ $case_name == private_* ]]; then
  export ZQ_WINE_TEMPLATE=$private_build/setup-prefixes/runner_probe_$case_name-template
  rm -rf "$ZQ_WINE_TEMPLATE" "$ZQ_WINE_TEMPLATE.lock"
fi

# step_case KIND CASE FORCED EXPECT: the runner with the step FORCED made to fail.
step_case() {
  local kind=$1 case=$2 expect=$4
  forced=$3
  if [ $kind = private ]; then
    check "private $case" "$expect" "$(private_prefix "$case")" "$runner" "runner_probe_$case" cmd /c echo probe-ran
    [ ! -e "$private_build/setup-prefixes/runner_probe_$case" ] || fail "private $case: its prefix was left"
  else
    end_shared
    check "shared $case" "$expect" "$state/wineprefix" "$runner" cmd /c echo probe-ran
  fi
}

# Interrupted while its program runs: the program, the wine server and the display go.
private_interrupted() {
  local name=runner_probe_interrupted prefix pid deadline
  prefix=$(private_prefix interrupted)
  "$runner" "$name" cmd /c ping -n 120 127.0.0.1 >/dev/null 2>&1 </dev/null &
  pid=$!
  running() { [[ $(processes_of "$prefix") == *"ping -n 120"* ]]; }
  deadline=$((SECONDS + 300))
  until running || [ $SECONDS -ge $deadline ]; do sleep 0.1; done
  if running; then
    kill -TERM $pid
    wait $pid
    expect_nothing_left "private interrupted" "$prefix"
    [ ! -e "$private_build/setup-prefixes/$name" ] || fail "private interrupted: its prefix was left"
  else
    fail "private interrupted: the program never ran"
    kill -TERM $pid
  fi
}

# A copy of the template is a prefix of the run's own: its folder links (Desktop, ...) lead
# to the run's HOME, none to the template's, where the links the setup makes would reach
# every later test.
private_copy_home() {
  local root=$private_build/setup-prefixes/runner_probe_copy link target homes=0
  ZQ_KEEP_PREFIX=1 "$runner" runner_probe_copy cmd /c echo probe-ran >/dev/null 2>&1 </dev/null ||
    fail "private copy: the runner failed"
  while IFS= read -r -d '' link; do
    target=$(readlink "$link")
    [ "$target" = "$root/home" ] && homes=$((homes + 1))
    [[ $target != "$ZQ_WINE_TEMPLATE"* ]] || fail "private copy: ${link#"$root/"} leads to the template's $target"
  done < <(find "$root/prefix/drive_c/users" -type l -print0 2>/dev/null)
  [ -L "$root/prefix/drive_c/users/$(id -un)/Desktop" ] && [ $homes -gt 0 ] ||
    fail "private copy: no folder link leads to the run's HOME"
  echo "$(date +%T) private copy: $homes folder links lead to its HOME"
  rm -rf "$root"
}

# The build's shared runner, over the case's state folder. What it sets up stays for the
# build's next program; this test ends it before each case and at the end.
end_shared() {
  WINEPREFIX=$state/wineprefix wineserver -k >/dev/null 2>&1 || true
  end_prefix_processes "$state/wineprefix"
  end_recorded "$state/xvfb.pid" Xvfb
  rm -rf "$state"
  mkdir -p "$state"
}
# A program may leave a process that holds its output: the prefix's services, when it had
# to start them (the wine server had just ended the earlier ones), or here a ping it starts
# in the background. The runner, read to the end of its output as ctest reads a test's,
# still ends with its program, while that process runs on.
shared_output_released() {
  local case="shared output held by what the program left" prefix=$state/wineprefix out pid
  out=$(ZQ_TEST_SECONDS=300 timeout 600 "$runner" cmd /c "start /b ping -n 120 127.0.0.1 >nul & echo probe-ran" \
    2>&1 </dev/null)
  echo "$(date +%T) $case: the runner's output ended; said: $(tr '\n' '|' <<<"$out")"
  [[ $out == *probe-ran* ]] || fail "$case: the program's output is missing"
  [[ $(processes_of "$prefix") == *"ping.exe -n 120"* ]] ||
    fail "$case: the runner's output ended only once the process the program left had gone"
  for pid in $(processes_of "$prefix" | grep "ping.exe -n 120" | cut -d' ' -f1); do kill -9 "$pid"; done
}

# A program's status reaches the runner's caller as Wine gives it: a failing program's exit
# code, and for one that crashes the low byte of its exception code (an access violation,
# 0xC0000005, gives 5), at once, with what it wrote before. The build's runner passes it
# through the relay under a test's deadline, as ctest runs it, and from Wine itself without
# one: both give the same. A runner that returned 0 would pass every failing test.
status_cases() {  # status_cases KIND
  local kind=$1 what expect line out rc n=0 deadline
  local -a program run deadlines=(300)
  [ $kind = private ] || deadlines+=("")
  while IFS='|' read -r what expect line; do
    [ "$what" = fails ] && program=(cmd /c "echo $line& exit $expect") || program=("$ZQ_CRASH_PROBE")
    for deadline in "${deadlines[@]}"; do
      n=$((n + 1))
      [ $kind = private ] && run=("$runner" "runner_probe_status-$n") || run=("$runner")
      out=$(mktemp)
      rc=0
      ZQ_TEST_SECONDS=$deadline timeout 300 "${run[@]}" "${program[@]}" >"$out" 2>&1 </dev/null || rc=$?
      echo "$(date +%T) $kind program that $what${deadline:+ under a deadline}: status $rc"
      [ $rc -eq "$expect" ] || fail "$kind program that $what${deadline:+ under a deadline}: status $rc, not $expect" \
        "(124: it still ran at the deadline): $(tr '\n' '|' <"$out")"
      grep -q "$line" "$out" || fail "$kind program that $what: its output is missing: $(tr '\n' '|' <"$out")"
      rm -f "$out"
    done
  done <<'EOF'
fails|3|probe-fails
crashes|5|probe-crashes
EOF
}

# What a program writes in turn to its standard output and error reaches one pipe of the
# caller's in that order (ctest reads both from one pipe): the relay gives the program one
# pipe for both then. Through two it came out of order in one to four runs of five.
shared_order() {
  local run got misordered=0 in_turn="echo o1& echo e1 1>&2& echo o2& echo e2 1>&2& echo o3& echo e3 1>&2"
  for run in $(seq 10); do
    got=$(ZQ_TEST_SECONDS=300 timeout 600 "$runner" cmd /c "$in_turn" 2>&1 </dev/null | tr -d ' \r' | tr '\n' ' ')
    [ "$got" = "o1 e1 o2 e2 o3 e3 " ] || { misordered=$((misordered + 1)); echo "$(date +%T) out of order: $got"; }
  done
  [ $misordered -eq 0 ] || fail "shared output and error: $misordered of 10 runs out of order"
}

# A display number of its own, so that its desktop never shows on the build's display.
# Each shared case ($1, 0 or 1) has numbers of its own (every second from 950), as the
# cases start at once; the first one tried is its state folder's own, as other trees may
# run these tests meanwhile.
use_shared_display() {
  local first slot n
  first=$(($(cksum <<<"$state" | cut -d' ' -f1) % 20))
  for slot in $(seq 0 19); do
    n=$((950 + 2 * ((first + slot) % 20) + $1))
    [ -e /tmp/.X$n-lock ] || break
  done
  export ZQ_XVFB_DISPLAY=$n
}

# The test's deadline (ZQ_TEST_SECONDS) passes while the set-up runs (3 s: a new prefix
# takes longer) or while the program, a long ping, runs (20 s more than the runner's
# once-after-display case took just before, which made about one and a half set-ups).
# The runner ends what it started and fails, naming the deadline, before ctest's time-out
# would kill it: a SIGKILL ZQ_CLEANUP_SECONDS after the deadline (the least margin ctest
# leaves a runner, cmake/ZqTesting.cmake) stands in for that. The private
# runner's display, server and prefix go with it; the shared runner's stay for the build's
# next program once they are set up.
run_past_deadline() {  # run_past_deadline CASE SECONDS PREFIX RUNNER-AND-ARGS...
  local case=$1 seconds=$2 prefix=$3 start=$SECONDS err rc=0 pid
  shift 3
  err=$(mktemp)
  ran=
  # --foreground: the runner alone is killed, as ctest does, not its process group.
  ZQ_TEST_SECONDS=$seconds timeout --foreground -s KILL $((seconds + cleanup)) "$@" cmd /c ping -n 1000 127.0.0.1 \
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

deadline_case() {  # deadline_case KIND WHEN: WHEN is set-up or program
  local kind=$1 when=$2 name=runner_probe_deadline-$2 prefix seconds
  local -a run
  if [ $kind = private ]; then
    prefix=$(private_prefix "deadline-$when")
    run=("$runner" "$name")
  else
    end_shared
    prefix=$state/wineprefix
    run=("$runner")
  fi
  local case="$kind $when past the deadline"
  if [ "$when" = set-up ]; then
    run_past_deadline "$case" 3 "$prefix" "${run[@]}"
    [ -z "$ran" ] || fail "$case: the program ran"
    [[ $said == *"deadline"*"passed while"*"did not run"* ]] || fail "$case: the deadline is not named"
  else
    seconds=$((took + 20))
    run_past_deadline "$case" $((seconds > 30 ? seconds : 30)) "$prefix" "${run[@]}"
    [ -n "$ran" ] || fail "$case: the program never ran (the set-up took longer than the deadline)"
    [[ $said == *"still ran at the test's deadline"* ]] || fail "$case: the deadline is not named"
  fi
  if [ $kind-$when = shared-program ]; then
    for _ in $(seq 100); do program_runs "$prefix" || break; sleep 0.1; done
    program_runs "$prefix" && fail "$case: the program is left: $(processes_of "$prefix" | grep 'ping -n')"
    # The display the runner used (one already on the number is used as it is).
    [ -S "/tmp/.X11-unix/X$ZQ_XVFB_DISPLAY" ] && runs "$(recorded_pid "/tmp/.X$ZQ_XVFB_DISPLAY-lock")" Xvfb ||
      fail "$case: the build's display was ended"
    runs "$(recorded_pid "$state/wineserver.pid")" wineserver || fail "$case: the build's wine server was ended"
  else
    expect_nothing_left "$case" "$prefix"
  fi
  if [ $kind = private ]; then
    [ ! -e "$private_build/setup-prefixes/$name" ] || fail "$case: its prefix was left"
    # Whatever a failed case left (a display's environment names the prefix too).
    for pid in $(processes_of "$prefix" | cut -d' ' -f1); do kill -9 "$pid" 2>/dev/null; done
    rm -rf "$private_build/setup-prefixes/$name"
  fi
}

if [[ $case_name == private_* ]]; then export ZQ_OWN_DISPLAY=1; fi
# A case of a set-up that goes through: the program's deadline is reckoned from it. One of
# set-ups that never do: a step that always fails, then the deadline passing in the set-up
# (after the burst of set-ups that starts the cases, which slows the runner's clean-up).
case $case_name in
  private_once)
    step_case private once-after-display desktop-size runs
    status_cases private
    deadline_case private program
    ;;
  private_refused) step_case private always-after-display settle:always refused; deadline_case private set-up ;;
  private_interrupted) private_interrupted; private_copy_home ;;
  shared_once)
    use_shared_display 0
    step_case shared once-after-display desktop runs
    status_cases shared
    shared_order
    shared_output_released
    deadline_case shared program
    ;;
  shared_refused)
    use_shared_display 1
    step_case shared always-after-display desktop-size:always refused
    deadline_case shared set-up
    ;;
  *) echo "wine_runner_test: no case '$case_name'" >&2; exit 2 ;;
esac
if [[ $case_name == shared_* ]]; then
  end_shared
  rm -rf "$state"
else
  for pid in $(processes_of "$ZQ_WINE_TEMPLATE/prefix" | cut -d' ' -f1); do kill -9 "$pid" 2>/dev/null; done
  rm -rf "$ZQ_WINE_TEMPLATE" "$ZQ_WINE_TEMPLATE.lock"
fi

[ $failures -eq 0 ] && echo "the runner case $case_name passed" || echo "$failures failures"
[ $failures -eq 0 ]
