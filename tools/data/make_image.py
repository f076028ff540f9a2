#!/usr/bin/env python3
"""Draws data/Images/Foto.bmp, the picture of the About box: a friendly owl on a branch at night.

The picture is 179 x 108, the size of the box's image control, so it is shown pixel for pixel.
Shapes are painted back to front and every pixel is averaged over a 4 x 4 grid of samples, which
gives smooth edges without any image library. Written as an uncompressed 24-bit BMP.

Usage: tools/data/make_image.py
"""

import math
import pathlib
import struct

WIDTH, HEIGHT = 179, 108
SUB = 4
OUT = pathlib.Path(__file__).resolve().parents[2] / "data" / "Images" / "Foto.bmp"


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry, angle=0.0):
    c, s = math.cos(angle), math.sin(angle)

    def inside(x, y):
        dx, dy = x - cx, y - cy
        u, v = dx * c + dy * s, -dx * s + dy * c
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0
    return inside


def triangle(a, b, p):
    pts = (a, b, p)

    def inside(x, y):
        signs = []
        for (x1, y1), (x2, y2) in zip(pts, pts[1:] + pts[:1]):
            signs.append((x2 - x1) * (y - y1) - (y2 - y1) * (x - x1) >= 0)
        return all(signs) or not any(signs)
    return inside


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        qx = max(x0 + r - x, 0, x - (x1 - r))
        qy = max(y0 + r - y, 0, y - (y1 - r))
        return x0 <= x <= x1 and y0 <= y <= y1 and qx * qx + qy * qy <= r * r
    return inside


def minus(shape, cut):
    return lambda x, y: shape(x, y) and not cut(x, y)


def sky(x, y):
    t = y / HEIGHT
    top, bottom = (28, 40, 86), (70, 96, 150)
    return tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))


def chevron(cx, cy, w=5, h=3, thick=1.3):
    left = lambda x, y: abs((y - cy) - (h / w) * (x - cx) + h) < thick and cx - w <= x <= cx
    right = lambda x, y: abs((y - cy) + (h / w) * (x - cx) + h) < thick and cx <= x <= cx + w
    return lambda x, y: left(x, y) or right(x, y)


def layers():
    """(shape, colour) from back to front; None as shape paints the sky."""
    brown, dark, light = (146, 100, 64), (112, 74, 46), (236, 214, 176)
    amber, white, black = (244, 176, 46), (252, 252, 248), (24, 20, 22)
    orange = (236, 132, 42)
    items = []
    for sx, sy, r in ((18, 14, 1.2), (40, 30, 0.9), (26, 58, 1.0), (150, 48, 1.1), (168, 70, 0.8),
                      (134, 12, 0.9), (8, 40, 0.8), (60, 8, 1.0), (120, 30, 0.7)):
        items.append((circle(sx, sy, r), (250, 240, 190)))
    items.append((minus(circle(154, 22, 11), circle(159, 18, 10)), (250, 236, 170)))
    # Ear tufts, then the body and wings.
    items.append((triangle((56, 32), (72, 24), (52, 8)), dark))
    items.append((triangle((122, 32), (106, 24), (126, 8)), dark))
    items.append((ellipse(89, 60, 39, 42), brown))
    items.append((ellipse(54, 70, 11, 25, 0.25), dark))
    items.append((ellipse(124, 70, 11, 25, -0.25), dark))
    items.append((ellipse(89, 80, 24, 18), (218, 188, 140)))
    for cx, cy in ((81, 79), (97, 79), (89, 86)):
        items.append((chevron(cx, cy), (176, 134, 92)))
    # The face: discs, eyes, beak, a blush.
    items.append((circle(73, 48, 20), light))
    items.append((circle(105, 48, 20), light))
    for ex in (73, 105):
        items.append((circle(ex, 48, 14), white))
        items.append((circle(ex + 1, 49, 10), amber))
        items.append((circle(ex + 2, 50, 6), black))
        items.append((circle(ex - 2, 45, 2.6), white))
        items.append((circle(ex + 5, 54, 1.3), white))
    items.append((triangle((83, 58), (95, 58), (89, 70)), orange))
    items.append((ellipse(62, 64, 4.5, 2.5), (236, 160, 150)))
    items.append((ellipse(116, 64, 4.5, 2.5), (236, 160, 150)))
    # The branch with two leaves, and the feet that hold it.
    items.append((rounded_rect(4, 95, 175, 103, 4), (104, 70, 42)))
    items.append((ellipse(20, 92, 9, 4, -0.5), (92, 156, 72)))
    items.append((ellipse(160, 92, 9, 4, 0.5), (92, 156, 72)))
    for fx in (76, 102):
        for d in (-4, 0, 4):
            items.append((ellipse(fx + d, 96, 2.2, 3.2), orange))
    return items


def render():
    items = layers()
    rows = []
    for py in range(HEIGHT):
        row = []
        for px in range(WIDTH):
            acc = [0, 0, 0]
            for sy in range(SUB):
                for sx in range(SUB):
                    x, y = px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB
                    colour = sky(x, y)
                    for shape, c in items:
                        if shape(x, y):
                            colour = c
                    for k in range(3):
                        acc[k] += colour[k]
            row.append(tuple(round(v / SUB / SUB) for v in acc))
        rows.append(row)
    return rows


def write_bmp(rows):
    stride = (WIDTH * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):  # BMP rows run bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        pixels += line + bytes(stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    OUT.parent.mkdir(parents=True, exist_ok=True)
    tmp = OUT.with_suffix(".tmp")
    tmp.write_bytes(header + info + pixels)
    tmp.replace(OUT)
    print(f"{OUT.name}: {WIDTH} x {HEIGHT}")


if __name__ == "__main__":
    write_bmp(render())
