#!/usr/bin/env python3
"""Draws the program's icon (32 x 32, 32-bit with alpha) into an .ico file."""
import struct
import sys

SIZE = 32


def pixel(x, y):
    # A rounded blue square with a white "T" and a rising red stroke.
    r = 6
    cx = min(max(x, r), SIZE - 1 - r)
    cy = min(max(y, r), SIZE - 1 - r)
    if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
        return (0, 0, 0, 0)
    if 7 <= y <= 10 and 7 <= x <= 24 or 7 <= y <= 25 and 14 <= x <= 17:
        return (255, 255, 255, 255)
    if 18 <= x <= 27 and abs((25 - y) - (x - 18)) <= 1 and y >= 15:
        return (60, 60, 230, 255)  # BGR order: red
    shade = 150 + y * 2
    return (min(shade, 230), 90, 30, 255)


def main(path):
    rows = []
    for y in range(SIZE - 1, -1, -1):  # bottom-up
        rows.append(b"".join(struct.pack("BBBB", *pixel(x, y)) for x in range(SIZE)))
    xor = b"".join(rows)
    and_mask = b"\x00" * (SIZE * 4)  # 32 px rows are 4 bytes each
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    image = header + xor + and_mask
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(icondir + entry + image)


if __name__ == "__main__":
    main(sys.argv[1])
