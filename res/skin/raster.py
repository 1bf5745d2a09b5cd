"""Tiny anti-aliased rasteriser and PNG/BMP writers (standard library only).

Shapes are signed distance functions in pixel units (negative inside); a
pixel's coverage is taken from the distance at its centre, which gives a
one-pixel anti-aliased edge without supersampling.  Output is byte-identical
from run to run: no timestamps, fixed zlib level, fixed filter.
"""
import math
import struct
import zlib


def rgba(spec, alpha=1.0):
    """'#rrggbb' or '#rrggbbaa' or an (r, g, b[, a]) tuple -> floats 0..1."""
    if isinstance(spec, str):
        s = spec.lstrip('#')
        r, g, b = (int(s[i:i + 2], 16) / 255.0 for i in (0, 2, 4))
        a = int(s[6:8], 16) / 255.0 if len(s) == 8 else 1.0
        return (r, g, b, a * alpha)
    if len(spec) == 3:
        return (spec[0], spec[1], spec[2], alpha)
    return (spec[0], spec[1], spec[2], spec[3] * alpha)


def mix(c0, c1, t):
    a, b = rgba(c0), rgba(c1)
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


# ---- paints: a colour tuple, or a function (x, y) -> colour tuple ----------

def vgrad(y0, y1, c0, c1):
    a, b = rgba(c0), rgba(c1)
    span = (y1 - y0) or 1.0

    def paint(x, y):
        t = min(1.0, max(0.0, (y - y0) / span))
        return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t,
                a[2] + (b[2] - a[2]) * t, a[3] + (b[3] - a[3]) * t)
    return paint


def hgrad(x0, x1, c0, c1):
    g = vgrad(x0, x1, c0, c1)
    return lambda x, y: g(y, x)


def radial(cx, cy, r, c0, c1):
    a, b = rgba(c0), rgba(c1)

    def paint(x, y):
        t = min(1.0, math.hypot(x - cx, y - cy) / r)
        return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))
    return paint


# ---- signed distance functions ---------------------------------------------

def rrect(x0, y0, x1, y1, r=0.0):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0 - r, (y1 - y0) / 2.0 - r

    def sdf(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        ox, oy = max(qx, 0.0), max(qy, 0.0)
        return math.sqrt(ox * ox + oy * oy) + min(max(qx, qy), 0.0) - r
    sdf.bbox = (x0, y0, x1, y1)
    return sdf


def circle(cx, cy, rad):
    def sdf(x, y):
        return math.hypot(x - cx, y - cy) - rad
    sdf.bbox = (cx - rad, cy - rad, cx + rad, cy + rad)
    return sdf


def ellipse(cx, cy, rx, ry):
    # Scaled circle distance: exact enough for anti-aliasing small icons.
    k = min(rx, ry)

    def sdf(x, y):
        return (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * k
    sdf.bbox = (cx - rx, cy - ry, cx + rx, cy + ry)
    return sdf


def _seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy
    t = 0.0 if ll == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / ll))
    ex, ey = px - ax - dx * t, py - ay - dy * t
    return math.sqrt(ex * ex + ey * ey)


def polyline(points, width, closed=False):
    pts = list(points)
    segs = list(zip(pts, pts[1:] + ([pts[0]] if closed else [])))
    half = width / 2.0

    def sdf(x, y):
        return min(_seg_dist(x, y, a[0], a[1], b[0], b[1]) for a, b in segs) - half
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    sdf.bbox = (min(xs) - half, min(ys) - half, max(xs) + half, max(ys) + half)
    return sdf


def line(x0, y0, x1, y1, width):
    return polyline([(x0, y0), (x1, y1)], width)


def polygon(points):
    pts = list(points)
    n = len(pts)

    def sdf(x, y):
        d = float('inf')
        inside = False
        j = n - 1
        for i in range(n):
            ax, ay = pts[j]
            bx, by = pts[i]
            d = min(d, _seg_dist(x, y, ax, ay, bx, by))
            if (by > y) != (ay > y) and x < (ax - bx) * (y - by) / (ay - by) + bx:
                inside = not inside
            j = i
        return -d if inside else d
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    sdf.bbox = (min(xs), min(ys), max(xs), max(ys))
    return sdf


def arc_points(cx, cy, rx, ry, a0, a1, steps=None):
    """Points of an elliptic arc, angles in degrees, y axis pointing down."""
    if steps is None:
        steps = max(6, int(abs(a1 - a0) / 8))
    out = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        out.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return out


def ring(cx, cy, rad, width):
    def sdf(x, y):
        return abs(math.hypot(x - cx, y - cy) - rad) - width / 2.0
    e = rad + width / 2.0
    sdf.bbox = (cx - e, cy - e, cx + e, cy + e)
    return sdf


def union(*sdfs):
    def sdf(x, y):
        return min(s(x, y) for s in sdfs)
    sdf.bbox = (min(s.bbox[0] for s in sdfs), min(s.bbox[1] for s in sdfs),
                max(s.bbox[2] for s in sdfs), max(s.bbox[3] for s in sdfs))
    return sdf


def subtract(a, b):
    def sdf(x, y):
        return max(a(x, y), -b(x, y))
    sdf.bbox = a.bbox
    return sdf


def intersect(a, b):
    def sdf(x, y):
        return max(a(x, y), b(x, y))
    sdf.bbox = a.bbox
    return sdf


def offset(shape, dx, dy):
    def sdf(x, y):
        return shape(x - dx, y - dy)
    b = shape.bbox
    sdf.bbox = (b[0] + dx, b[1] + dy, b[2] + dx, b[3] + dy)
    return sdf


def scaled(shape, ox, oy, k):
    """shape drawn in a unit box, placed at (ox, oy) and scaled by k."""
    def sdf(x, y):
        return shape((x - ox) / k, (y - oy) / k) * k
    b = shape.bbox
    sdf.bbox = (ox + b[0] * k, oy + b[1] * k, ox + b[2] * k, oy + b[3] * k)
    return sdf


# ---- canvas -------------------------------------------------------------------

class Canvas:
    """RGBA canvas with premultiplied float pixels."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def _blend(self, i, r, g, b, a):
        p = self.px[i]
        k = 1.0 - a
        p[0] = r * a + p[0] * k
        p[1] = g * a + p[1] * k
        p[2] = b * a + p[2] * k
        p[3] = a + p[3] * k

    def fill(self, shape, paint, opacity=1.0, clip=None):
        """Composite `paint` over the canvas where `shape` covers it."""
        b = shape.bbox
        x0, y0 = max(0, int(math.floor(b[0])) - 1), max(0, int(math.floor(b[1])) - 1)
        x1, y1 = min(self.w, int(math.ceil(b[2])) + 1), min(self.h, int(math.ceil(b[3])) + 1)
        if clip:
            x0, y0 = max(x0, clip[0]), max(y0, clip[1])
            x1, y1 = min(x1, clip[2]), min(y1, clip[3])
        solid = None if callable(paint) else rgba(paint)
        for y in range(y0, y1):
            py = y + 0.5
            row = y * self.w
            for x in range(x0, x1):
                px = x + 0.5
                cov = 0.5 - shape(px, py)
                if cov <= 0.0:
                    continue
                if cov > 1.0:
                    cov = 1.0
                c = solid if solid else paint(px, py)
                a = c[3] * cov * opacity
                if a > 0.0:
                    self._blend(row + x, c[0], c[1], c[2], a)

    def rect(self, x0, y0, x1, y1, paint, opacity=1.0):
        self.fill(rrect(x0, y0, x1, y1, 0.0), paint, opacity)

    def pixel(self, x, y, colour):
        if 0 <= x < self.w and 0 <= y < self.h:
            c = rgba(colour)
            self._blend(y * self.w + x, c[0], c[1], c[2], c[3])

    def blit(self, src, dx, dy):
        """Composite another canvas at (dx, dy)."""
        for y in range(src.h):
            ty = y + dy
            if not 0 <= ty < self.h:
                continue
            for x in range(src.w):
                tx = x + dx
                if not 0 <= tx < self.w:
                    continue
                s = src.px[y * src.w + x]
                if s[3] <= 0.0:
                    continue
                p = self.px[ty * self.w + tx]
                k = 1.0 - s[3]
                for i in range(4):
                    p[i] = s[i] + p[i] * k

    def rows8(self, with_alpha=True):
        """Rows of straight (un-premultiplied) 8-bit RGB(A) bytes."""
        out = []
        for y in range(self.h):
            row = bytearray()
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if a > 0.0:
                    r, g, b = r / a, g / a, b / a
                vals = [r, g, b, a] if with_alpha else [r, g, b]
                row.extend(max(0, min(255, int(v * 255.0 + 0.5))) for v in vals)
            out.append(bytes(row))
        return out


def _chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)


def png_bytes(canvas):
    raw = b''.join(b'\x00' + r for r in canvas.rows8(True))
    return (b'\x89PNG\r\n\x1a\n'
            + _chunk(b'IHDR', struct.pack('>IIBBBBB', canvas.w, canvas.h, 8, 6, 0, 0, 0))
            + _chunk(b'IDAT', zlib.compress(raw, 9))
            + _chunk(b'IEND', b''))


def bmp_bytes(canvas, background='#ffffff'):
    """24-bit bottom-up BMP; transparency is flattened onto `background`."""
    bg = rgba(background)
    w, h = canvas.w, canvas.h
    stride = (w * 3 + 3) & ~3
    pix = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            r, g, b, a = canvas.px[y * w + x]
            k = 1.0 - a
            rr, gg, bb = r + bg[0] * k, g + bg[1] * k, b + bg[2] * k
            row.extend(max(0, min(255, int(v * 255.0 + 0.5))) for v in (bb, gg, rr))
        row.extend(b'\x00' * (stride - w * 3))
        pix.extend(row)
    header = struct.pack('<2sIHHI', b'BM', 54 + len(pix), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(pix), 2835, 2835, 0, 0)
    return header + info + bytes(pix)
