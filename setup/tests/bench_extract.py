#!/usr/bin/env python3
"""Payload benchmark: installer and payload sizes, and the time to unpack the
payload with the installer's extraction under Wine against Python's zipfile
natively (medians of 11 runs), as a ratio. Prints figures only.

  bench_extract.py RUNNER BENCH_EXE PAYLOAD_ZIP INSTALLER_EXE"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile


def main():
    runner, bench, payload, installer = sys.argv[1:5]
    runs = []
    with tempfile.TemporaryDirectory() as tmp:
        for _ in range(11):
            target = os.path.join(tmp, "run")
            shutil.rmtree(target, ignore_errors=True)
            t0 = time.perf_counter()
            with zipfile.ZipFile(payload) as z:
                z.extractall(target)
            runs.append((time.perf_counter() - t0) * 1000)
    native = statistics.median(runs)
    out = subprocess.run([runner, "setup_extract_bench", bench], capture_output=True, text=True,
                         env=dict(os.environ, ZQ_PAYLOAD_ZIP="Z:" + payload)).stdout
    m = re.search(r"wine_extract_ms ([0-9.]+)", out)
    if not m:
        print(out)
        return 1
    wine = float(m.group(1))
    with zipfile.ZipFile(payload) as z:
        entries = len(z.infolist())
        raw = sum(i.file_size for i in z.infolist())
    print("installer zqsetup.exe: %d bytes" % os.path.getsize(installer))
    print("payload: %d bytes, %d entries, %d bytes unpacked" % (os.path.getsize(payload), entries, raw))
    print("extract under Wine (installer's wrapper): %.1f ms" % wine)
    print("extract natively (Python zipfile): %.1f ms" % native)
    print("ratio Wine / native: %.2f" % (wine / native))
    return 0


if __name__ == "__main__":
    sys.exit(main())
