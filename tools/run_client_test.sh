#!/usr/bin/env bash
# tools/run-client.sh ends the test server it started when the last client of its run
# exits (切换账号 starts the client anew), or when the run is interrupted, and only it:
# a server stopped by hand while the client ran leaves its pid to whatever the system
# starts next, and that program is not touched. It starts the client only once its own
# server listens: with the port held by another server it says so and starts nothing.
# Runs in a PID namespace of its own, where the next pid can be chosen, so that the reuse
# really happens (needs root; skipped with 77 otherwise).
#   run_client_test.sh <zq_testserver>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
real_server=$(realpath "$1")
if [ "${2:-}" != inside ]; then
  unshare --pid --fork --mount-proc true 2>/dev/null || { echo "skipped: no PID namespace here"; exit 77; }
  exec unshare --pid --fork --mount-proc bash "$0" "$real_server" inside
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$work/build
mkdir -p "$build/win/app" "$build/win/Res" "$build/win/res" "$build/native/testserver"
printf '#!/bin/sh\n' >"$build/win/app/Tavrin.exe"
# The server stands in as a long sleep that tells its pid and says it listens, as the
# real one does ("--port N" comes first).
cat >"$build/native/testserver/zq_testserver" <<SH
#!/usr/bin/env bash
echo \$\$ >"$work/server.pid"
echo "zq_testserver: listening on 127.0.0.1:\$2" >&2
exec sleep 600
SH
# The client: in the "restarted by hand" case it stops the server, waits until its pid is
# free and has the next program started take that very pid. In the "anew" case it starts
# a client anew, as 切换账号 does (Wine shows it by its Windows command line, with the
# environment of the client that started it), and, besides it, a Wine program that
# inherited the same environment and a client of another run; then it exits.
cat >"$build/win/wine-run.sh" <<SH
#!/usr/bin/env bash
for _ in \$(seq 100); do [ -s "$work/server.pid" ] && break; sleep 0.05; done
server=\$(cat "$work/server.pid")
stand_in() {  # stand_in name pidfile: a long sleep shown as the program name
  setsid bash -c "exec -a '\$1' sleep 600" </dev/null >/dev/null 2>&1 &
  echo \$! >"\$2"
}
if [ "\$CASE" = anew ]; then
  stand_in 'Z:\\run\\Tavrin.exe' "$work/anew.pid"
  stand_in 'C:\\windows\\system32\\services.exe' "$work/service.pid"
  ZQ_RUN_TOKEN=another-run stand_in 'Z:\\run\\Tavrin.exe' "$work/foreign.pid"
  exit 0
fi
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

# 切换账号: the client exits after starting a new one. The server stays while the new one
# runs, whatever else of Wine or of another run still runs, and is ended once it exits.
# Interrupted instead, the run ends the server at once.
for ending in "the new client exits" "the run is interrupted"; do
  rm -f "$work"/*.pid
  CASE=anew ZQ_DISPLAY=:0 ZQ_SERVER_PORT=1 "$root/tools/run-client.sh" "$build" >"$work/anew.txt" 2>&1 &
  script=$!
  said_anew() { grep -q "started anew" "$work/anew.txt"; }
  for _ in $(seq 200); do said_anew && break; sleep 0.05; done
  server=$(cat "$work/server.pid")
  check "$ending: the run says the client was started anew" said_anew
  check "$ending: the server stays while the new client runs" kill -0 "$server"
  check "$ending: the run goes on while the new client runs" kill -0 "$script"
  if [ "$ending" = "the new client exits" ]; then kill "$(cat "$work/anew.pid")"; else kill -TERM "$script"; fi
  check "$ending: the server is ended" ended "$server"
  check "$ending: the run ends" ended "$script"
  check "$ending: Wine's program is left alone" kill -0 "$(cat "$work/service.pid")"
  check "$ending: the other run's client is left alone" kill -0 "$(cat "$work/foreign.pid")"
  kill "$(cat "$work/anew.pid")" "$(cat "$work/service.pid")" "$(cat "$work/foreign.pid")" 2>/dev/null || true
  wait "$script" 2>/dev/null || true
done

# Processes end while the run looks for its clients (Wine's and the machine's come and go):
# an entry listed in /proc is gone by the time it is read. The scan says nothing of it,
# whether it reads every entry (no client left) or stops at the client, which it finds
# every time.
( while :; do sleep 0.001; done ) &
churn=$!
ZQ_RUN_TOKEN=scan-run bash -c "exec -a 'Z:\\run\\Tavrin.exe' sleep 600" &
scanned_client=$!
(source "$root/tools/owned-process.sh"
  for _ in $(seq 20); do
    run_client_running ended-run && echo "a client of ended-run" || true
    run_client_running scan-run && echo "a client of scan-run" || true
  done) >"$work/scan.out" 2>"$work/scan.err"
kill "$churn" "$scanned_client"
check "processes ending during the scan: nothing is printed" [ ! -s "$work/scan.err" ]
check "processes ending during the scan: the client is found in each of 20 scans" \
  [ "$(sort "$work/scan.out" | uniq -c | xargs)" = "20 a client of scan-run" ]

# The real server, with a client that notes whether it was started and whether a server
# then accepted on the port.
real=$work/real
mkdir -p "$real/win/app" "$real/win/Res" "$real/win/res" "$real/native/testserver"
cp "$build/win/app/Tavrin.exe" "$real/win/app/"
ln -s "$real_server" "$real/native/testserver/zq_testserver"
cat >"$real/win/wine-run.sh" <<SH
#!/usr/bin/env bash
if (exec 3<>"/dev/tcp/127.0.0.1/\$PORT") 2>/dev/null; then echo accepted; else echo refused; fi >"$work/client.txt"
SH
chmod +x "$real/win/wine-run.sh"
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
run_real() {  # run_real port: the script's output in $work/out.txt, its status echoed
  rm -f "$work/client.txt"
  local status=0
  PORT=$1 ZQ_DISPLAY=:0 ZQ_SERVER_PORT=$1 "$root/tools/run-client.sh" "$real" >"$work/out.txt" 2>&1 || status=$?
  echo $status
}

# A free port: the client starts once the script's own server accepts there.
port=$(free_port)
status=$(run_real "$port")
check "a free port: the script succeeds (status $status)" [ "$status" = 0 ]
check "a free port: the client starts with its server accepting" [ "$(cat "$work/client.txt" 2>/dev/null)" = accepted ]

# The port is held by another server (one left from an earlier run): the script's own
# cannot listen, so the client is not started and the script says why.
port=$(free_port)
"$real_server" --port "$port" --log /dev/null 2>"$work/holder.err" &
holder=$!
for _ in $(seq 100); do grep -q listening "$work/holder.err" && break; sleep 0.05; done
# The client of that earlier run still runs from the run folder.
echo "the earlier client" >"$real/run/Tavrin.exe"
status=$(run_real "$port")
check "a taken port: the script fails (status $status)" [ "$status" != 0 ]
check "a taken port: the client is not started" [ ! -e "$work/client.txt" ]
check "a taken port: the client in the run folder is left alone" \
  [ "$(cat "$real/run/Tavrin.exe")" = "the earlier client" ]
check "a taken port: the script says its server could not listen" \
  grep -q "the test server could not listen on 127.0.0.1:$port; the client is not started" "$work/out.txt"
check "a taken port: the server's own reason is shown" grep -q "port $port: bind" "$work/out.txt"
check "a taken port: no server is announced" bash -c "! grep -q 'test server on' '$work/out.txt'"
check "a taken port: the server holding it lives on" kill -0 "$holder"
kill "$holder" 2>/dev/null || true
[ $failed -eq 0 ] || { echo "--- the script said:"; cat "$work/out.txt"; }

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
