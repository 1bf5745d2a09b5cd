#!/usr/bin/env bash
# The Wine runners under failing set-up steps: a step that fails once is named and
# the set-up is made again, so the program still runs; a step that always fails is
# named, the program does not run, and nothing the runner started is left running.
#   wine_runner_test.sh PRIVATE_RUNNER SHARED_RUNNER SHARED_STATE_DIR
# PRIVATE_RUNNER is the setup tests' runner; SHARED_RUNNER a copy of the build's
# runner that keeps its display, server and prefix in SHARED_STATE_DIR.
set -uo pipefail
private=$1 shared=$2 shared_state=$3
# The runners' own helpers end what a case left (runs, end_recorded, end_prefix_processes).
step_owner=wine_runner_test
source "$(dirname "$0")/../../tools/wine/setup-step.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
unset ZQ_DISPLAY ZQ_XVFB_DISPLAY ZQ_KEEP_PREFIX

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

# check CASE RUNNER-AND-ARGS...: runs the runner with ZQ_WINE_SETUP_FAIL from $forced,
# then checks its status, what it said and what it left, as the case expects.
check() {
  local case=$1 expect=$2 prefix=$3
  shift 3
  local out err rc=0
  out=$(mktemp) err=$(mktemp)
  ZQ_WINE_SETUP_FAIL=$forced timeout 600 "$@" >"$out" 2>"$err" </dev/null || rc=$?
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
# A display number of its own, so that its desktop never shows on the build's display.
for n in $(seq 950 999); do [ -e /tmp/.X$n-lock ] || break; done
export ZQ_XVFB_DISPLAY=$n
while read -r case forced expect; do
  end_shared
  check "shared $case" "$expect" "$shared_state/wineprefix" "$shared" cmd /c echo probe-ran
done <<'CASES'
once-after-display desktop runs
always-after-display desktop-size:always refused
CASES
end_shared
rm -rf "$shared_state"

[ $failures -eq 0 ] && echo "all runner cases passed" || echo "$failures failures"
[ $failures -eq 0 ]
