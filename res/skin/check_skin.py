#!/usr/bin/env python3
"""Check the rendered skin against images.tsv.

usage: check_skin.py SKINDIR

Every listed image must exist, be a well-formed PNG (or BMP for .bmp names)
of the listed size, nine-grid margins must leave a centre inside the image,
file names must map one-to-one onto the names the programs ask for, and no
two files may collide on a case-insensitive file system.
"""
import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from render_skin import load_table


def png_size(data):
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG signature')
    pos, idat, size, seen_end = 8, b'', None, False
    while pos < len(data):
        if pos + 8 > len(data):
            raise ValueError('truncated chunk header')
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length or pos + 12 + length > len(data):
            raise ValueError('truncated chunk %r' % kind)
        crc, = struct.unpack('>I', data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            raise ValueError('bad CRC in chunk %r' % kind)
        if kind == b'IHDR':
            w, h, depth, colour = struct.unpack('>IIBB', body[:10])
            if depth != 8 or colour != 6:
                raise ValueError('expected 8-bit RGBA')
            size = (w, h)
        elif kind == b'IDAT':
            idat += body
        elif kind == b'IEND':
            seen_end = True
        pos += 12 + length
    if size is None or not seen_end:
        raise ValueError('missing IHDR or IEND')
    raw = zlib.decompress(idat)
    if len(raw) != size[1] * (1 + 4 * size[0]):
        raise ValueError('pixel data of the wrong length')
    return size


def bmp_size(data):
    if data[:2] != b'BM' or len(data) < 54:
        raise ValueError('not a BMP')
    size, = struct.unpack('<I', data[2:6])
    offset, = struct.unpack('<I', data[10:14])
    w, h, planes, bpp = struct.unpack('<iiHH', data[18:30])
    stride = (w * bpp // 8 + 3) & ~3
    if size != len(data) or offset + stride * abs(h) > len(data):
        raise ValueError('BMP size fields do not match the file')
    return (w, abs(h))


def check(skin):
    rows = load_table(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'images.tsv'))
    errors = []
    seen = {}
    for r in rows:
        name, file = r['name'], r['file']
        want = ('SetupRes/%s.png' % name) if name.isdigit() else name.replace('\\', '/')
        if file != want:
            errors.append('%s: file %s should be %s' % (name, file, want))
        key = file.lower()
        if key in seen:
            errors.append('%s collides with %s on a case-insensitive file system' % (file, seen[key]))
        seen[key] = file
        path = os.path.join(skin, file)
        try:
            with open(path, 'rb') as f:
                data = f.read()
            size = bmp_size(data) if file.lower().endswith('.bmp') else png_size(data)
        except (OSError, ValueError, zlib.error) as e:
            errors.append('%s: %s' % (file, e))
            continue
        if size != (r['w'], r['h']):
            errors.append('%s: %dx%d, listed as %dx%d' % (file, size[0], size[1], r['w'], r['h']))
        if r['margins'] != '-':
            left, top, right, bottom = (int(v) for v in r['margins'].split(','))
            if min(left, top, right, bottom) < 0 or left + right >= r['w'] or top + bottom >= r['h']:
                errors.append('%s: margins %s leave no centre in %dx%d' % (file, r['margins'], r['w'], r['h']))
        if r['kind'] == 'strip2' and r['w'] % 2:
            errors.append('%s: a two-state strip needs an even width' % file)
    return len(rows), errors


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    count, errors = check(argv[1])
    for e in errors:
        print('FAIL ' + e)
    print('%d images checked, %d problems' % (count, len(errors)))
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
