#!/usr/bin/env bash
# Runs the update test against two local HTTPS services: one whose certificate is trusted
# in the build's own Wine prefix while the test runs (a root entry of the prefix's current
# user, taken out again afterwards), one whose certificate nothing trusts. Certificates
# are made fresh for every run; the program under test turns no check off. The trusted one
# also names 127.0.0.1, so that the same service stands in for another host whose own
# certificate verifies. A local CONNECT proxy (connect_proxy_stub.py, beside the HTTPS
# one) serves the tests that set the prefix's proxy settings; those settings are put back
# as they were afterwards, whatever a test left there.
#   run_update_test.sh <wine-run.sh> <test.exe> <stub installer.exe> <https_stub.py> <run dir> <Tavrin.exe>
#                      [test arguments...]
set -euo pipefail
wine_run=$1 test_exe=$2 installer=$3 stub=$4 dir=$5 client=$6
shift 6
mkdir -p "$dir"
cd "$dir"
rm -f port_trusted port_untrusted port_proxy closed.log proxy.log proxy.mode proxy_flood_sent.txt proxy_left.txt requests.log reply.json check.mode huge_sent.txt headflood_sent.txt zqsetup.exe \
  zqsetup.exe.part installer_ran.txt
san_trusted="DNS:localhost,DNS:127.0.0.1" san_untrusted="DNS:localhost"
for name in trusted untrusted; do
  san=san_$name
  openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 2 -subj "/CN=localhost" \
    -addext "subjectAltName=${!san}" -keyout $name.key -out $name.pem >/dev/null 2>&1
done
openssl x509 -in trusted.pem -outform der -out trusted.der
cp "$installer" payload.bin
root_key='HKEY_CURRENT_USER\Software\Microsoft\SystemCertificates\Root\Certificates'
proxy_key='HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Internet Settings'
thumb=$(python3 - <<'PY'
import hashlib, struct
der = open("trusted.der", "rb").read()
blob = struct.pack("<III", 0x20, 1, len(der)) + der
with open("trust.reg", "w") as f:
    f.write("REGEDIT4\n\n[%s\\%s]\n" % (r"HKEY_CURRENT_USER\Software\Microsoft\SystemCertificates\Root\Certificates",
                                         hashlib.sha1(der).hexdigest().upper()))
    f.write('"Blob"=hex:' + ",".join("%02x" % b for b in blob) + "\n")
print(hashlib.sha1(der).hexdigest().upper())
PY
)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  "$wine_run" reg delete "$root_key\\$thumb" /f >/dev/null 2>&1 || true
  for value in ProxyEnable ProxyServer ProxyOverride; do
    "$wine_run" reg delete "$proxy_key" /v $value /f >/dev/null 2>&1 || true
  done
  "$wine_run" reg import proxy_settings.reg >/dev/null 2>&1 || true
}
trap cleanup EXIT
rm -f proxy_settings.reg
"$wine_run" reg export "$proxy_key" proxy_settings.reg >/dev/null 2>&1
"$wine_run" reg import trust.reg >/dev/null 2>&1
for name in trusted untrusted; do
  python3 "$stub" --root "$dir" --cert $name.pem --key $name.key --port-file port_$name &
  pids+=($!)
done
python3 "$(dirname "$stub")/connect_proxy_stub.py" --root "$dir" --port-file port_proxy &
pids+=($!)
for _ in $(seq 600); do [ -s port_trusted ] && [ -s port_untrusted ] && [ -s port_proxy ] && break; sleep 0.05; done
[ -s port_trusted ] && [ -s port_untrusted ] && [ -s port_proxy ] || { echo "the local services did not start"; exit 1; }
ZQ_HTTPS_PORT=$(cat port_trusted) ZQ_HTTPS_UNTRUSTED_PORT=$(cat port_untrusted) ZQ_PROXY_PORT=$(cat port_proxy) \
  ZQ_TAVRIN_EXE="Z:$client" "$wine_run" "$test_exe" "$@"
