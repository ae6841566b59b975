"""A small supersampled rasteriser and PNG writer (standard library only).

Coordinates are in pixels: pixel (i, j) covers the square [i, i+1] x [j, j+1]. Every shape is a
test "is this point inside"; each pixel is sampled on an SS x SS grid and the shape's colour is
laid over the pixel with the share of samples inside. The canvas holds premultiplied RGBA floats
and writes straight (non-premultiplied) 8-bit RGBA, so the same description always gives the same
bytes.
"""

import math
import struct
import zlib

SS = 4  # samples per pixel along each axis


class Canvas:
    def __init__(self, width, height):
        self.w = width
        self.h = height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    # -- compositing -----------------------------------------------------------------------
    def _fill(self, inside, bbox, colour):
        """Lays colour (r, g, b[, a]) over the pixels where inside(x, y) holds."""
        r, g, b = colour[0] / 255.0, colour[1] / 255.0, colour[2] / 255.0
        a = (colour[3] / 255.0) if len(colour) > 3 else 1.0
        x0, y0, x1, y1 = bbox
        i0, j0 = max(0, int(math.floor(x0))), max(0, int(math.floor(y0)))
        i1, j1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        step = 1.0 / SS
        offs = [(k + 0.5) * step for k in range(SS)]
        total = SS * SS
        for j in range(j0, j1):
            for i in range(i0, i1):
                n = 0
                for oy in offs:
                    y = j + oy
                    for ox in offs:
                        if inside(i + ox, y):
                            n += 1
                if n == 0:
                    continue
                sa = a * n / total
                p = self.px[j * self.w + i]
                keep = 1.0 - sa
                p[0] = r * sa + p[0] * keep
                p[1] = g * sa + p[1] * keep
                p[2] = b * sa + p[2] * keep
                p[3] = sa + p[3] * keep

    # -- shapes ----------------------------------------------------------------------------
    def rect(self, x0, y0, x1, y1, colour, radius=0.0):
        """A filled rectangle, its corners rounded by radius."""
        self._fill(lambda x, y: _in_rrect(x, y, x0, y0, x1, y1, radius), (x0, y0, x1, y1), colour)

    def frame(self, x0, y0, x1, y1, width, colour, radius=0.0):
        """The outline of a (rounded) rectangle, width pixels inwards from its edge."""
        inner_r = max(0.0, radius - width)

        def inside(x, y):
            return _in_rrect(x, y, x0, y0, x1, y1, radius) and not _in_rrect(
                x, y, x0 + width, y0 + width, x1 - width, y1 - width, inner_r)

        self._fill(inside, (x0, y0, x1, y1), colour)

    def circle(self, cx, cy, r, colour):
        self._fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r,
                   (cx - r, cy - r, cx + r, cy + r), colour)

    def ring(self, cx, cy, r, width, colour):
        """A circle's outline of the given width, centred on radius r."""
        ro, ri = r + width / 2.0, r - width / 2.0

        def inside(x, y):
            d = (x - cx) ** 2 + (y - cy) ** 2
            return ri * ri <= d <= ro * ro

        self._fill(inside, (cx - ro, cy - ro, cx + ro, cy + ro), colour)

    def arc(self, cx, cy, r, width, a0, a1, colour):
        """Part of a ring from angle a0 to a1 (degrees, clockwise on screen from 3 o'clock)."""
        ro, ri = r + width / 2.0, r - width / 2.0
        span = (a1 - a0) % 360.0 or 360.0

        def inside(x, y):
            d = (x - cx) ** 2 + (y - cy) ** 2
            if not ri * ri <= d <= ro * ro:
                return False
            ang = math.degrees(math.atan2(y - cy, x - cx))
            return (ang - a0) % 360.0 <= span

        self._fill(inside, (cx - ro, cy - ro, cx + ro, cy + ro), colour)

    def line(self, points, width, colour, cap=True):
        """A polyline of the given width; round caps and joins unless cap is False."""
        hw = width / 2.0
        segs = list(zip(points, points[1:]))
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def inside(x, y):
            for (ax, ay), (bx, by) in segs:
                if _seg_dist2(x, y, ax, ay, bx, by, cap) <= hw * hw:
                    return True
            return False

        self._fill(inside, (min(xs) - hw, min(ys) - hw, max(xs) + hw, max(ys) + hw), colour)

    def polygon(self, points, colour):
        """A filled polygon (even-odd rule)."""
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self._fill(lambda x, y: _in_polygon(x, y, points), (min(xs), min(ys), max(xs), max(ys)),
                   colour)

    # -- output ----------------------------------------------------------------------------
    def png(self):
        rows = []
        for j in range(self.h):
            row = bytearray(b"\x00")  # filter: none
            for i in range(self.w):
                r, g, b, a = self.px[j * self.w + i]
                if a <= 0.0:
                    row += b"\x00\x00\x00\x00"
                    continue
                row += bytes((_byte(r / a), _byte(g / a), _byte(b / a), _byte(a)))
            rows.append(bytes(row))
        return encode_png(self.w, self.h, b"".join(rows))


def _byte(v):
    return max(0, min(255, int(round(v * 255.0))))


def _in_rrect(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    r = min(r, (x1 - x0) / 2.0, (y1 - y0) / 2.0)
    if r <= 0:
        return True
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def _seg_dist2(px, py, ax, ay, bx, by, cap):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy
    t = 0.0 if ll == 0 else ((px - ax) * dx + (py - ay) * dy) / ll
    if not cap and (t < 0.0 or t > 1.0):
        return float("inf")
    t = min(1.0, max(0.0, t))
    qx, qy = ax + t * dx - px, ay + t * dy - py
    return qx * qx + qy * qy


def _in_polygon(x, y, pts):
    inside = False
    n = len(pts)
    for k in range(n):
        ax, ay = pts[k]
        bx, by = pts[(k + 1) % n]
        if (ay > y) != (by > y):
            xc = ax + (y - ay) * (bx - ax) / (by - ay)
            if x < xc:
                inside = not inside
    return inside


def encode_png(width, height, raw):
    """An 8-bit RGBA PNG of already filtered rows; no time or text chunks."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))
