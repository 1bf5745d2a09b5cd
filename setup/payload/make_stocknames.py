#!/usr/bin/env python3
"""Writes "stockname.data" from a table of codes and names: uint32 date
yyyymmdd, uint32 count, then per stock the code (char[32]) and the GBK name
(char[64]), NUL padded, in code order."""
import struct
import sys


def main():
    table, out, date = sys.argv[1], sys.argv[2], int(sys.argv[3])
    rows = []
    with open(table, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            code, name = line.split("\t", 1)
            c, n = code.encode("ascii"), name.encode("gbk")
            if len(c) >= 32 or len(n) >= 64:
                sys.exit("make_stocknames: too long: " + line)
            rows.append((c, n))
    rows.sort()
    with open(out, "wb") as f:
        f.write(struct.pack("<II", date, len(rows)))
        for c, n in rows:
            f.write(c.ljust(32, b"\0") + n.ljust(64, b"\0"))


if __name__ == "__main__":
    main()
