#!/usr/bin/env bash
# Starts the loopback test server with its demo data and the client against it, from a
# run folder laid out like an install folder (Tavrin.exe, Res, res, Tavrin.XML).
set -euo pipefail
build=$(cd "$1" && pwd)
client=$build/win/app/Tavrin.exe
server=$build/native/testserver/zq_testserver
run=$build/run
mkdir -p "$run"
cp "$client" "$run/Tavrin.exe"
cp -r "$build/win/Res" "$build/win/res" "$run/" 2>/dev/null || true
port=${ZQ_SERVER_PORT:-9101}
cat >"$run/Tavrin.XML" <<XML
<?xml version="1.0" encoding="utf-8"?>
<config><tradeip><IP>127.0.0.1:$port</IP></tradeip></config>
XML
"$server" --port "$port" --push-rate 5 --log "$run/testserver.log" >/dev/null 2>&1 &
server_pid=$!
trap 'kill $server_pid 2>/dev/null || true' EXIT
echo "zq: demo manager: user demo, password demo; type the four characters of the captcha shown"
cd "$run"
# On a real screen where there is one, else on the build's Xvfb display.
ZQ_DISPLAY=${ZQ_DISPLAY:-${DISPLAY:-}} "$build/win/wine-run.sh" ./Tavrin.exe
