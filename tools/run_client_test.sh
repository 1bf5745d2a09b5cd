#!/usr/bin/env bash
# tools/run-client.sh ends the test server it started when the client exits, and only it:
# a server stopped by hand while the client ran leaves its pid to whatever the system
# starts next, and that program is not touched. Runs in a PID namespace of its own,
# where the next pid can be chosen, so that the reuse really happens (needs root; skipped
# with 77 otherwise).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" != inside ]; then
  unshare --pid --fork --mount-proc true 2>/dev/null || { echo "skipped: no PID namespace here"; exit 77; }
  exec unshare --pid --fork --mount-proc bash "$0" inside
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$work/build
mkdir -p "$build/win/app" "$build/win/Res" "$build/win/res" "$build/native/testserver"
printf '#!/bin/sh\n' >"$build/win/app/Tavrin.exe"
# The server stands in as a long sleep that tells its pid.
cat >"$build/native/testserver/zq_testserver" <<SH
#!/usr/bin/env bash
echo \$\$ >"$work/server.pid"
exec sleep 600
SH
# The client: in the "restarted by hand" case it stops the server, waits until its pid is
# free and has the next program started take that very pid.
cat >"$build/win/wine-run.sh" <<SH
#!/usr/bin/env bash
for _ in \$(seq 100); do [ -s "$work/server.pid" ] && break; sleep 0.05; done
server=\$(cat "$work/server.pid")
[ "\$CASE" = reused ] || exit 0
kill "\$server"
for _ in \$(seq 100); do [ -e "/proc/\$server" ] || break; sleep 0.05; done
echo \$((server - 1)) >/proc/sys/kernel/ns_last_pid
setsid sleep 600 </dev/null >/dev/null 2>&1 &
echo \$! >"$work/other.pid"
SH
chmod +x "$build/win/app/Tavrin.exe" "$build/native/testserver/zq_testserver" "$build/win/wine-run.sh"

passed=0 failed=0
check() {  # check "what" command...
  local what=$1; shift
  if "$@"; then passed=$((passed + 1)); else echo "FAIL: $what"; failed=$((failed + 1)); fi
}
run_case() {
  rm -f "$work/server.pid" "$work/other.pid"
  CASE=$1 ZQ_DISPLAY=:0 ZQ_SERVER_PORT=1 "$root/tools/run-client.sh" "$build" >/dev/null
}

# The client exits with the server still running: the server is ended.
run_case running
server=$(cat "$work/server.pid")
ended() { for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.05; done; return 1; }
check "the server is ended when the client exits" ended "$server"

# The server was stopped by hand and its pid went to another program: that one lives on.
run_case reused
server=$(cat "$work/server.pid") other=$(cat "$work/other.pid")
check "the server's pid $server went to another program (it got $other)" [ "$other" = "$server" ]
check "the program that took the stopped server's pid lives on" kill -0 "$other"
kill "$other" 2>/dev/null || true

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
