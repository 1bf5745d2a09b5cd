#!/usr/bin/env python3
"""Writes the programs' 32 x 32 icon: a rounded tile of the given colour
(0xBBGGRR) with a white bar, as a 32-bit ICO."""
import struct
import sys


def main():
    out, colour = sys.argv[1], int(sys.argv[2], 16)
    r, g, b = colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF
    size = 32
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(size):
            corner = min(x, size - 1 - x) + min(y, size - 1 - y) < 4
            bar = 8 <= x < 24 and 14 <= y < 18
            if corner:
                row += bytes((0, 0, 0, 0))
            elif bar:
                row += bytes((255, 255, 255, 255))
            else:
                row += bytes((b, g, r, 255))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    mask = bytes(size * 4)  # all visible; alpha does the corners
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + pixels + mask
    with open(out, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1))
        f.write(struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 6 + 16))
        f.write(image)


if __name__ == "__main__":
    main()
