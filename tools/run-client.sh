#!/usr/bin/env bash
# Starts the loopback test server with its demo data and the client against it,
# from a run folder laid out like an install folder.
set -euo pipefail
build=$1
root=$(cd "$(dirname "$0")/.." && pwd)
client=$build/win/app/Tavrin.exe
server=$build/native/testserver/zq_testserver
if [ ! -x "$client" ]; then
  echo "zq: everything is built; the client program is not part of the build yet."
  exit 0
fi
run=$build/run
mkdir -p "$run"
cp -r "$build/win/Res" "$build/win/res" "$run/" 2>/dev/null || true
port=${ZQ_SERVER_PORT:-9101}
cat >"$run/Tavrin.XML" <<XML
<?xml version="1.0" encoding="utf-8"?>
<config><tradeip><IP>127.0.0.1:$port</IP></tradeip></config>
XML
"$server" --port "$port" --push-rate 5 --log "$run/testserver.log" >/dev/null 2>&1 &
server_pid=$!
trap 'kill $server_pid 2>/dev/null || true' EXIT
cd "$run"
# On a real screen where there is one, else on the build's Xvfb display.
ZQ_DISPLAY=${ZQ_DISPLAY:-${DISPLAY:-}} "$build/win/wine-run.sh" "$client"
