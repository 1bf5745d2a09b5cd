#!/usr/bin/env bash
# The client's self-update end to end: a local HTTPS update service (the sign-in
# work's stub) offers this build's zqsetup.exe; the test, in a Wine prefix of its
# own that trusts the service's fresh certificate, lets the installed client
# download it and start it with "update".
#   run_self_update_test.sh <setup-wine-run.sh> <test.exe> <zqsetup.exe> <https_stub.py> <run dir>
set -euo pipefail
run=$1 test_exe=$2 installer=$3 stub=$4 dir=$5
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"
openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 2 -subj "/CN=localhost" \
  -addext "subjectAltName=DNS:localhost" -keyout service.key -out service.pem >/dev/null 2>&1
openssl x509 -in service.pem -outform der -out service.der
cp "$installer" payload.bin
python3 "$stub" --root "$dir" --cert service.pem --key service.key --port-file port &
stub_pid=$!
trap 'kill $stub_pid 2>/dev/null || true' EXIT
# A loaded machine takes seconds to start Python and its TLS context.
for _ in $(seq 1200); do [ -s port ] && break; sleep 0.05; done
[ -s port ] || { echo "the local update service did not start"; exit 1; }
port=$(cat port)
cat >reply.json <<JSON
{"state":1,"data":{"updateContent":"new build","updateUrl":"https://localhost:$port/download/whole","v":"9.9.9","isUpdate":"1","createDate":1481000000000}}
JSON
ZQ_HTTPS_HOST="localhost:$port" ZQ_SERVICE_CERT="Z:$dir/service.der" "$run" setup_self_update_test "$test_exe"
