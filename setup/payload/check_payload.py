#!/usr/bin/env python3
"""Checks the payload rule: the same inputs give the same bytes (whatever the
files' own dates), and the built payload's entries are MS-DOS-made, of one
fixed date, without extra fields, named in GBK with folders ending in "/".

  check_payload.py PAYLOAD_ZIP"""
import os
import subprocess
import sys
import tempfile
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))


def build(tmp, tree, out):
    subprocess.run([sys.executable, os.path.join(HERE, "make_payload.py"), "--out", out,
                    "--manifest", out + ".manifest", "--tree", "Res=" + tree,
                    "a.txt=" + os.path.join(tree, "top.txt")], check=True)
    with open(out, "rb") as f:
        return f.read()


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        tree = os.path.join(tmp, "tree")
        os.makedirs(os.path.join(tree, "菜单"))
        for name, data in (("top.txt", b"top"), ("菜单/图1.png", b"\x89PNG" * 100)):
            with open(os.path.join(tree, name), "wb") as f:
                f.write(data)
        first = build(tmp, tree, os.path.join(tmp, "one.zip"))
        later = time.time() + 86400
        for root, _, names in os.walk(tree):
            for n in names:
                os.utime(os.path.join(root, n), (later, later))
        second = build(tmp, tree, os.path.join(tmp, "two.zip"))
        if first != second:
            failures.append("same inputs, different bytes")

    with zipfile.ZipFile(sys.argv[1]) as z:
        infos = z.infolist()
        if len({i.date_time for i in infos}) != 1:
            failures.append("more than one date")
        for i in infos:
            if i.create_system != 0 or i.extra or (i.flag_bits & 0x800):
                failures.append("entry %r: host %d, extra %r, flags %#x" % (i.filename, i.create_system, i.extra,
                                                                           i.flag_bits))
            if i.is_dir() != bool(i.external_attr & 0x10):
                failures.append("entry %r: folder attribute" % i.filename)
        names = [i.filename for i in infos]
        for n in names:
            if n.lower().endswith((".cmake", ".stamp")) or "CMakeFiles" in n:
                failures.append("build file in the payload: " + n)
        for needed in ("Tavrin.exe", "zqunsetup.exe", "Tavrin.XML", "stockname.data"):
            if needed not in names:
                failures.append("missing " + needed)
    for f in failures:
        print("FAIL:", f)
    print("payload checked: %d entries" % len(infos))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
