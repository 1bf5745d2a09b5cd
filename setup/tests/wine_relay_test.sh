#!/usr/bin/env bash
# The relay that the build's Wine runner passes a test's output and status through
# (tools/wine/relay.py), with Unix commands in place of a Wine program: the command's
# status is the relay's; what it writes to its standard output and error keeps its order
# when both go to one pipe, as ctest's do, and each goes to its own place otherwise; a
# reader that has gone ends a command that writes on.
set -uo pipefail
relay=$(cd "$(dirname "$0")/../../tools/wine" && pwd)/relay.py
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The status a command ends with, as a shell would give it (128 + the signal for a
# command ended by one).
while read -r what expect cmd; do
  "$relay" sh -c "$cmd" </dev/null >/dev/null 2>&1
  rc=$?
  [ $rc -eq "$expect" ] || fail "status of a command that $what: $rc, not $expect"
done <<'EOF'
succeeds 0 exit 0
fails 3 exit 3
crashes 139 kill -SEGV $$
EOF

# Lines written in turn to the standard output and error, each flushed before the next.
alternate='for i in 1 2 3 4; do echo o$i; echo e$i >&2; done'
in_turn="o1 e1 o2 e2 o3 e3 o4 e4"
misordered=0
for run in $(seq 10); do
  got=$("$relay" sh -c "$alternate" 2>&1 </dev/null | tr '\n' ' ')
  [ "${got% }" = "$in_turn" ] || { misordered=$((misordered + 1)); last=$got; }
done
[ $misordered -eq 0 ] || fail "one pipe for both: $misordered of 10 runs out of order, the last '$last'"
out=$(mktemp) err=$(mktemp)
"$relay" sh -c "$alternate" >"$out" 2>"$err" </dev/null
[ "$(tr '\n' ' ' <"$out")" = "o1 o2 o3 o4 " ] && [ "$(tr '\n' ' ' <"$err")" = "e1 e2 e3 e4 " ] ||
  fail "two files: the output got '$(tr '\n' ' ' <"$out")', the error '$(tr '\n' ' ' <"$err")'"
rm -f "$out" "$err"

# A reader that has gone: the command writing on gets SIGPIPE and the relay returns its
# status at once, long before the time-out.
start=$SECONDS
timeout 60 "$relay" yes </dev/null 2>/dev/null | head -n 1 >/dev/null
rc=${PIPESTATUS[0]}
echo "$(date +%T) yes through the relay into head -n 1: status $rc after $((SECONDS - start)) s"
[ "$rc" -eq 141 ] || fail "a reader that has gone: status $rc, not SIGPIPE's 141 (124: it ran on until the time-out)"

[ $failures -eq 0 ] && echo "the relay's cases passed" || echo "$failures failures"
[ $failures -eq 0 ]
