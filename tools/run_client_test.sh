#!/usr/bin/env bash
# tools/run-client.sh ends the test server it started when the last client of its run
# exits (切换账号 starts the client anew), or when the run is interrupted, and only it:
# a server stopped by hand while the client ran leaves its pid to whatever the system
# starts next, and that program is not touched. It starts the client only once its own
# server listens: with the port held by another server it says so and starts nothing.
# Each port has a run folder of its own, so that two runs at once keep their clients and
# frame logs apart; a signal to the run ends its clients and then its server. Its look at
# the processes says nothing of one that ends meanwhile.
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
for _ in \$(seq 1200); do [ -s "$work/server.pid" ] && break; sleep 0.05; done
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
for _ in \$(seq 1200); do [ -e "/proc/\$server" ] || break; sleep 0.05; done
echo \$((server - 1)) >/proc/sys/kernel/ns_last_pid
setsid sleep 600 </dev/null >/dev/null 2>&1 &
echo \$! >"$work/other.pid"
SH
chmod +x "$build/win/app/Tavrin.exe" "$build/native/testserver/zq_testserver" "$build/win/wine-run.sh"

# From here on a command that fails fails its case only, through the checks: the later
# cases still run and the summary is printed.
set +e
passed=0 failed=0
check() {  # check "what" command...
  local what=$1; shift
  if "$@"; then passed=$((passed + 1)); else echo "FAIL: $what"; failed=$((failed + 1)); fi
}
run_case() {  # run_case CASE: a run of the script with the stand-in client of the case
  rm -f "$work/server.pid" "$work/other.pid"
  local status=0
  CASE=$1 ZQ_DISPLAY=:0 ZQ_SERVER_PORT=1 "$root/tools/run-client.sh" "$build" >"$work/case.txt" 2>&1 || status=$?
  check "the $1 case: the run succeeds (status $status)" [ $status = 0 ]
  [ $status = 0 ] || { echo "--- the $1 run said:"; cat "$work/case.txt"; }
}
pid_in() { cat "$1" 2>/dev/null; }  # the pid a stand-in noted (nothing when it did not)

# The client exits with the server still running: the server is ended.
run_case running
server=$(pid_in "$work/server.pid")
# A pid that was never noted has not ended: its case fails.
ended() {
  [ -n "$1" ] || return 1
  for _ in $(seq 1200); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.05; done
  return 1
}
check "the server is ended when the client exits" ended "$server"

# The server was stopped by hand and its pid went to another program: that one lives on.
run_case reused
server=$(pid_in "$work/server.pid") other=$(pid_in "$work/other.pid")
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
  for _ in $(seq 1200); do said_anew && break; sleep 0.05; done
  server=$(pid_in "$work/server.pid")
  check "$ending: the run says the client was started anew" said_anew
  check "$ending: the server stays while the new client runs" kill -0 "$server"
  check "$ending: the run goes on while the new client runs" kill -0 "$script"
  if [ "$ending" = "the new client exits" ]; then kill "$(pid_in "$work/anew.pid")"; else kill -TERM "$script"; fi
  check "$ending: the server is ended" ended "$server"
  check "$ending: the run ends" ended "$script"
  check "$ending: Wine's program is left alone" kill -0 "$(pid_in "$work/service.pid")"
  check "$ending: the other run's client is left alone" kill -0 "$(pid_in "$work/foreign.pid")"
  kill "$(pid_in "$work/anew.pid")" "$(pid_in "$work/service.pid")" "$(pid_in "$work/foreign.pid")" 2>/dev/null || true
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
# A free port that no case before had: the files in $work named by a port (quit.PORT,
# switch.PORT, stubborn.PORT, ...) are that case's alone.
free_port() {
  local p
  while p=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])') &&
    grep -qx "$p" "$work/ports" 2>/dev/null; do :; done
  echo "$p" >>"$work/ports"
  echo "$p"
}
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
for _ in $(seq 1200); do grep -q listening "$work/holder.err" && break; sleep 0.05; done
# The client of that earlier run left its file in the port's run folder.
mkdir -p "$real/run/$port"
echo "the earlier client" >"$real/run/$port/Tavrin.exe"
status=$(run_real "$port")
check "a taken port: the script fails (status $status)" [ "$status" != 0 ]
check "a taken port: the client is not started" [ ! -e "$work/client.txt" ]
check "a taken port: the client in the run folder is left alone" \
  [ "$(cat "$real/run/$port/Tavrin.exe")" = "the earlier client" ]
check "a taken port: the script says its server could not listen" \
  grep -q "the test server could not listen on 127.0.0.1:$port; the client is not started" "$work/out.txt"
check "a taken port: the server's own reason is shown" grep -q "port $port: bind" "$work/out.txt"
check "a taken port: no server is announced" bash -c "! grep -q 'test server on' '$work/out.txt'"
check "a taken port: the server holding it lives on" kill -0 "$holder"
kill "$holder" 2>/dev/null || true
[ $failed -eq 0 ] || { echo "--- the script said:"; cat "$work/out.txt"; }

# Runs of the real server with clients that act as Wine runs them: each ignores Ctrl-C and
# a hang-up (a window program), signs in to the server its folder's Tavrin.XML names (the
# server logs the connection in its frame log), and on the file switch.PORT does 切换账号:
# starts its folder's Tavrin.exe anew from its working folder, with its environment, and
# exits. All clients on a port end on the file quit.PORT, and on SIGTERM, noting in
# ends.PORT whether their server still answered then; with stubborn.PORT they ignore
# SIGTERM. Each notes its pid in clients.PORT; the first of a port starts a program of
# Wine that inherits its environment (noted in wine.PORT).
pair=$work/pair
mkdir -p "$pair/win/app" "$pair/win/Res" "$pair/win/res" "$pair/native/testserver"
ln -s "$real_server" "$pair/native/testserver/zq_testserver"
cat >"$pair/win/app/Tavrin.exe" <<SH
#!/usr/bin/env bash
trap '' INT HUP
port=\$(sed -n 's|.*<IP>127.0.0.1:\([0-9]*\)</IP>.*|\1|p' Tavrin.XML)
exec 3<>"/dev/tcp/127.0.0.1/\$port"
echo \$\$ >>"$work/clients.\$port"
if [ ! -e "$work/wine.\$port" ]; then
  setsid bash -c "exec -a 'C:\\\\windows\\\\system32\\\\services.exe' sleep 600" </dev/null >/dev/null 2>&1 &
  echo \$! >"$work/wine.\$port"
fi
if [ -e "$work/stubborn.\$port" ]; then
  trap '' TERM
else
  trap 'if (exec 4<>"/dev/tcp/127.0.0.1/\$port") 2>/dev/null; then echo answered; else echo gone; fi >>"$work/ends.\$port"; exit 143' TERM
fi
while [ ! -e "$work/quit.\$port" ]; do
  if rm "$work/switch.\$port" 2>/dev/null; then "\$(realpath "\$0")" & exit 0; fi
  sleep 0.1
done
SH
printf '#!/bin/sh\nexec "$@"\n' >"$pair/win/wine-run.sh"
chmod +x "$pair/win/app/Tavrin.exe" "$pair/win/wine-run.sh"
declare -A run_pid
start_run() {  # start_run name port: the run in the background, its output in $work/name.txt
  ZQ_DISPLAY=:0 ZQ_SERVER_PORT=$2 "$root/tools/run-client.sh" "$pair" >"$work/$1.txt" 2>&1 &
  run_pid[$1]=$!
}
within() {  # within seconds command...: polls until the command succeeds
  local tries=$(($1 * 10)); shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}
log_of() { sed -n 's/.*frames logged to \(.*\))$/\1/p' "$work/$1.txt"; }
sign_ins() {  # sign_ins log [port]: the connections the log shows, on the port when named
  grep -c "\"event\":\"accept\",\"port\":${2:-[0-9]*}," "$1" 2>/dev/null || true
}
signed_in() {  # signed_in name port count: the run's frame log shows that many sign-ins on the port
  local log; log=$(log_of "$1")
  [ -n "$log" ] && [ "$(sign_ins "$log" "$2")" = "$3" ]
}
run_ended() { ! kill -0 "${run_pid[$1]}" 2>/dev/null; }
ended_with() {  # ended_with name: sets status to the run's exit status, or "running" while it runs
  status=running
  run_ended "$1" || return 0
  status=0
  wait "${run_pid[$1]}" || status=$?
}
a=$(free_port)
b=$(free_port)

# Two runs at once on two ports: a client of the first started anew by 切换账号 signs in to
# the first run's server, while the second runs and after it has ended; each run names a
# folder and frame log of its own, which holds its own sign-ins alone.
start_run first "$a"
check "two runs: the first run's client signs in to its server" within 120 signed_in first "$a" 1
start_run second "$b"
check "two runs: the second run's client signs in to its server" within 120 signed_in second "$b" 1
check "two runs: each names a frame log of its own" [ "$(log_of first)" != "$(log_of second)" ]
touch "$work/switch.$a"
check "two runs: 切换账号 in the first run signs in to the first run's server" within 120 signed_in first "$a" 2
touch "$work/quit.$b"
check "two runs: the second run ends once its client has" within 120 run_ended second
touch "$work/switch.$a"
check "two runs: 切换账号 after the second run has ended signs in to the first run's server" \
  within 120 signed_in first "$a" 3
check "two runs: the first run's frame log holds no sign-in of the second" [ "$(sign_ins "$(log_of first)" "$b")" = 0 ]
check "two runs: the second run's frame log holds its one sign-in alone" [ "$(sign_ins "$(log_of second)")" = 1 ]

# The first run's server is ended by hand while its client runs on: a new run on that port
# finds the client in the port's folder, starts no server for it to sign in to and leaves
# the folder as it is (the client's Tavrin.exe above all), though the build has changed.
folder=$(dirname "$(log_of first)")
first_client=$(tail -n 1 "$work/clients.$a")
pkill -f "zq_testserver --port $a " || true
echo "# built anew" >>"$pair/win/app/Tavrin.exe"
before=$(cd "$folder" && stat -c '%n %i %s %Y' Tavrin.exe Tavrin.XML testserver.log && md5sum Tavrin.exe Tavrin.XML testserver.log)
start_run third "$a"
within 120 run_ended third || true
ended_with third
check "a client left in the folder: the run fails at once (status $status)" bash -c "[ $status != running ] && [ $status != 0 ]"
check "a client left in the folder: the run names it" \
  bash -c "grep 'a client of an earlier run still runs from $folder (pid' '$work/third.txt' | grep -qw $first_client"
check "a client left in the folder: the folder is left as it is" \
  [ "$(cd "$folder" && stat -c '%n %i %s %Y' Tavrin.exe Tavrin.XML testserver.log && md5sum Tavrin.exe Tavrin.XML testserver.log)" = "$before" ]
check "a client left in the folder: no server listens on its port" \
  bash -c "! (exec 3<>/dev/tcp/127.0.0.1/$a) 2>/dev/null"
check "a client left in the folder: the client lives on" kill -0 "$first_client"
touch "$work/quit.$a"
check "a client left in the folder: its run ends once the client has" within 120 run_ended first
run_ended third || kill "${run_pid[third]}"

# A later run on the port: a frame log of its own sign-in alone, the remembered user kept.
rm -f "$work/quit.$a"
echo "remembered" >"$folder/user.dat"
start_run later "$a"
check "a later run: its client signs in to its server" within 120 signed_in later "$a" 1
check "a later run: its frame log holds that sign-in alone" [ "$(sign_ins "$(log_of later)")" = 1 ]
check "a later run: the remembered user is kept" [ "$(cat "$folder/user.dat")" = remembered ]
touch "$work/quit.$a"
check "a later run: it ends once its client has" within 120 run_ended later

# Ctrl-C on the terminal (SIGINT to the run's process group), a hang-up (SIGHUP to it) or a
# kill of the run (SIGTERM to it alone) ends the run's client, the one it started or the
# one started anew by 切换账号, with SIGTERM while its server still answers, or with SIGKILL
# when it outlasts that; then the server. The run says what it ended and returns. Another
# run with its client, and a program of Wine that holds the run's token, live on.
set -m  # each run a process group of its own with SIGINT not ignored, as a terminal's job
rm -f "$work/quit.$b"
start_run other "$b"
check "the other run's client signs in" within 120 signed_in other "$b" 1
running() { local stat; stat=$(cat "/proc/$1/stat" 2>/dev/null) && [[ ${stat##*) } != Z* ]]; }
answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
n=0
for case in "SIGINT group first" "SIGINT group anew" "SIGHUP group anew stubborn" "SIGTERM run first"; do
  read -r sig to which stubborn <<<"$case"
  n=$((n + 1))
  p=$(free_port)
  [ -z "$stubborn" ] || touch "$work/stubborn.$p"
  start_run "signalled$n" "$p"
  pgid=${run_pid[signalled$n]}
  check "$case: the client signs in" within 120 signed_in "signalled$n" "$p" 1
  if [ "$which" = anew ]; then
    touch "$work/switch.$p"
    check "$case: the client started anew signs in" within 120 signed_in "signalled$n" "$p" 2
    check "$case: the run waits for it" within 120 grep -q "started anew" "$work/signalled$n.txt"
  fi
  client=$(tail -n 1 "$work/clients.$p")
  if [ "$to" = group ]; then kill -s "$sig" -- "-$pgid"; else kill -s "$sig" "$pgid"; fi || true
  within 120 run_ended "signalled$n" || true
  ended_with "signalled$n"
  check "$case: the run returns, its status telling the signal (status $status)" \
    [ "$status" = $((128 + $(kill -l "$sig"))) ]
  for c in $(cat "$work/clients.$p"); do
    check "$case: the run's client $c is ended" bash -c "$(declare -f running); ! running $c"
  done
  if [ -n "$stubborn" ]; then
    check "$case: the client that outlasted SIGTERM is killed, and the run says so" \
      grep -q "killed the client (pid $client): still there" "$work/signalled$n.txt"
  else
    check "$case: the client ended while its server still answered" [ "$(cat "$work/ends.$p" 2>/dev/null)" = answered ]
  fi
  check "$case: the run says it ended the client, then the server" \
    bash -c "grep -A9 'ended the client (pid $client)' '$work/signalled$n.txt' | grep -q 'ended the test server on 127.0.0.1:$p'"
  check "$case: the server is ended" bash -c "$(declare -f answers); ! answers $p"
  check "$case: the program of Wine with the run's token lives on" running "$(pid_in "$work/wine.$p")"
  check "$case: the other run's client lives on" running "$(tail -n 1 "$work/clients.$b")"
  check "$case: the other run's server answers" answers "$b"
  # Whatever failed above: nothing of this case is left to the next.
  touch "$work/quit.$p"
  within 120 run_ended "signalled$n" || kill -KILL -- "-$pgid" 2>/dev/null || true
done
touch "$work/quit.$b"
check "the other run ends once its client has" within 120 run_ended other
set +m

runs=(first second third later other)
for ((i = 1; i <= n; i++)); do runs+=("signalled$i"); done
for name in "${runs[@]}"; do
  check "the $name run prints no error" bash -c "! grep -i 'no such file\|error' '$work/$name.txt'"
done
[ $failed -eq 0 ] || for name in "${runs[@]}"; do echo "--- the $name run said:"; cat "$work/$name.txt"; done

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
