#!/usr/bin/env bash
# Starts the loopback test server with its demo data and the client against it, from a
# run folder of the port's own laid out like an install folder (build/run/PORT:
# Tavrin.exe, Res, res, Tavrin.XML naming the port), which keeps the remembered user
# (user.dat, config.ini) from one run on the port to the next.
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
client=$build/win/app/Tavrin.exe
server=$build/native/testserver/zq_testserver
for f in "$client" "$server"; do
  [ -x "$f" ] || { echo "zq: $f is missing; build both trees first (ZQ_TREES=\"win native\" tools/zq build)"; exit 1; }
done
port=${ZQ_SERVER_PORT:-9101}
[[ $port =~ ^[1-9][0-9]{0,4}$ ]] && [ "$port" -le 65535 ] \
  || { echo "zq: ZQ_SERVER_PORT=$port is no port number"; exit 2; }
# Two runs at once never share a port (the second one's server cannot listen), so never a
# folder: a client started anew by 切换账号 reads its own run's Tavrin.XML there.
run=$build/run/$port
mkdir -p "$run"
source "$root/tools/owned-process.sh"

# However the run ends (its last client gone, a refusal, INT, TERM, HUP): the clients of
# this run first, while their server still answers, then the server, unless it is gone by
# then (stopped or restarted by hand). A second Ctrl-C or a closed terminal does not cut
# that short.
server_process= server_said= run_token= shot_pid= signalled=
finish() {
  local status=$? clients round
  set +e
  trap '' INT TERM HUP PIPE
  [ -z "$shot_pid" ] || kill "$shot_pid" 2>/dev/null
  # A client in the middle of 切换账号 may start another one meanwhile: looked for again.
  for round in 1 2 3; do
    [ -n "$run_token" ] && clients=$(run_clients "$run_token") && [ -n "$clients" ] || break
    # shellcheck disable=SC2086
    end_processes "the client" 3 $clients
  done
  # The client the run started has the terminal's Ctrl-C too, and may have ended by itself.
  [ -z "$signalled" ] || [ "$round" != 1 ] || echo "zq: no client of this run was left to end."
  [ -z "$server_process" ] || end_processes "the test server on 127.0.0.1:$port" 3 "$server_process"
  [ -z "$server_said" ] || rm -f "$server_said"
  exit "$status"
}
trap finish EXIT
interrupted() {  # interrupted signal status
  signalled=$1
  echo "zq: $1: ending this run's clients, then its test server." || true
  exit "$2"
}
trap 'interrupted SIGINT 130' INT
trap 'interrupted SIGTERM 143' TERM
trap 'interrupted SIGHUP 129' HUP
# A client of an earlier run on this port may still run from the folder, its server gone
# (ended by hand, say): no server is started for it to sign in to, its Tavrin.exe is not
# replaced under it and its files stay as they are.
earlier=$(folder_clients "$run" | xargs)
if [ -n "$earlier" ]; then
  echo "zq: a client of an earlier run still runs from $run (pid $earlier); the client is not started."
  echo "    Close that client, or choose another port with ZQ_SERVER_PORT."
  exit 1
fi
# The client reads chart hours in the computer's local time, which Wine runs at UTC+8
# here: the demo's trading moment is put at 15:30 in that zone, so that the intraday
# chart has its day. The server says on its standard error when it listens, or why it
# cannot: into a file of this run's own, as a second run on the port at once is refused
# only once its server has tried; the file moves into the folder once the folder is the
# run's.
server_said=$(mktemp "$build/run/.testserver-XXXXXX.err")
# ZQ_SERVER_ARGS adds options of the server's own (say "--kline-paging oldest --newer-bars 150").
read -r -a server_args <<<"${ZQ_SERVER_ARGS:-}"
# In a session of its own: a Ctrl-C on the terminal reaches the run, which ends the clients
# before it (the server would end at once on SIGINT).
setsid "$server" --port "$port" --push-rate 5 --demo-now 1700206200 --log "$run/testserver.log" "${server_args[@]}" \
  >/dev/null 2>"$server_said" &
server_pid=$!
server_process=$(process_identity $server_pid) || server_process=

# The client is started only once this server listens: on a port another program holds
# (a server left from an earlier run, say) it would sign in to that one instead.
listening=
for _ in $(seq 200); do
  grep -q "listening on 127.0.0.1:$port\$" "$server_said" 2>/dev/null && { listening=1; break; }
  # Gone without listening: the port is taken, or the server could not start.
  [ -n "$server_process" ] && [ "$(process_identity "$server_pid")" = "$server_process" ] || break
  sleep 0.05
done
if [ -z "$listening" ]; then
  echo "zq: the test server could not listen on 127.0.0.1:$port; the client is not started."
  [ -s "$server_said" ] && sed 's/^/    /' "$server_said"
  echo "    Another program may hold the port: end it, or choose another with ZQ_SERVER_PORT."
  exit 1
fi
# Only now: the run of another server still holding the port keeps its folder.
mv "$server_said" "$run/testserver.err"
cp "$client" "$run/Tavrin.exe"
cp -r "$build/win/Res" "$build/win/res" "$run/"
cat >"$run/Tavrin.XML" <<XML
<?xml version="1.0" encoding="utf-8"?>
<config><tradeip><IP>127.0.0.1:$port</IP></tradeip></config>
XML
# A frame log of this run alone (the server appends to it) and no screenshot of an earlier one.
: >"$run/testserver.log"
rm -f "$run/screen.png"

echo "zq: test server on 127.0.0.1:$port; run folder $run"
echo "    (the client's Tavrin.XML, user.dat and config.ini; frames logged to $run/testserver.log)"
echo "zq: sign in as the demo manager: name demo, password demo; type the four characters shown"
echo "    beside the captcha field (a click on them draws new ones)."
screen=${ZQ_DISPLAY:-${DISPLAY:-}}
if [ -z "$screen" ]; then
  # The same display number wine-run.sh picks for this build.
  display=${ZQ_XVFB_DISPLAY:-$(( 90 + $(echo "$build/win" | cksum | cut -c1-3) % 400 ))}
  echo "zq: no screen here: the client runs on the build's Xvfb display :$display."
  echo "    A screenshot is taken after start-up: $run/screen.png"
  echo "    Take another with: import -display :$display -window root $run/screen.png"
  echo "    Or run on a screen: ZQ_DISPLAY=:0 tools/zq run"
  # Wine's first start can take a while: the picture is taken once more than the bare
  # desktop is on the screen (at most 60 s).
  ( for _ in $(seq 60); do
      sleep 1
      import -display ":$display" -window root "$run/screen.png" 2>/dev/null || continue
      [ "$(identify -format %k "$run/screen.png" 2>/dev/null || echo 0)" -gt 2 ] && break
    done ) &
  shot_pid=$!
fi
cd "$run"
# 切换账号 ends the client and starts it anew, and that one signs in to this server too:
# the clients of this run carry its token in their environment (a client hands its
# environment to the one it starts), and the server stays until none of them runs.
run_token=$$-$(date +%s%N)
# Waited for in the background: a signal to the run is handled at once, not once the
# client has ended.
ZQ_RUN_TOKEN=$run_token ZQ_DISPLAY=$screen "$build/win/wine-run.sh" ./Tavrin.exe &
status=0
wait $! || status=$?
# A client that is being started (through a few programs, each replacing the one before)
# can be missed by one look at the processes: the clients are gone when two looks half a
# second apart find none.
clients_gone() {
  ! run_client_running "$run_token" && { sleep 0.5 & wait $!; } && ! run_client_running "$run_token"
}
if ! clients_gone; then
  echo "zq: the client was started anew (切换账号); the test server stays until it ends."
  until clients_gone; do sleep 0.5 & wait $!; done
fi
echo "zq: the last client of this run has ended."
exit $status
