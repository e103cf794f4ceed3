#!/usr/bin/env python3
"""Draws the HUD's icon sprites: white shapes on transparency (the images tint them).

Run from this folder: python3 generate.py. Shapes are point-in-shape tests sampled 4 x 4 per
pixel, so edges come out smooth at any size the HUD draws them; a test may also answer with a
coverage between 0 and 1 for see-through parts.
"""
import math
import struct
import zlib

SAMPLES = 4


def write_png(path, width, height, alpha_rows):
    raw = bytearray()
    for row in reversed(alpha_rows):  # PNG rows go top to bottom
        raw.append(0)
        for a in row:
            raw += bytes((255, 255, 255, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def render(path, width, height, inside):
    """`inside(x, y)` with x, y in 0..1 from the bottom-left."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / width
                    y = (py + (sy + 0.5) / SAMPLES) / height
                    hits += float(inside(x, y))
            row.append(round(255 * hits / (SAMPLES * SAMPLES)))
        rows.append(row)
    write_png(path, width, height, rows)


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            x1, y1 = points[i]
            x2, y2 = points[(i + 1) % n]
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                hit = not hit
        return hit
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


# Arrow pointing up: the off-screen indicator turns it toward the furniture.
arrow = polygon([(0.5, 0.96), (0.92, 0.5), (0.66, 0.5), (0.66, 0.06), (0.34, 0.06), (0.34, 0.5),
                 (0.08, 0.5)])


def reload_icon(x, y):
    dx, dy = x - 0.5, y - 0.5
    r = math.hypot(dx, dy)
    angle = math.degrees(math.atan2(dy, dx)) % 360
    ring = 0.25 <= r <= 0.37 and not (20 <= angle <= 75)
    head = polygon([(0.66, 0.98), (0.96, 0.66), (0.6, 0.6)])(x, y)
    return ring or head


def star(x, y):
    points = []
    for i in range(10):
        a = math.radians(90 + 36 * i)
        r = 0.48 if i % 2 == 0 else 0.2
        points.append((0.5 + r * math.cos(a), 0.48 + r * math.sin(a)))
    return polygon(points)(x, y)


def rays(x, y):
    dx, dy = x - 0.5, y - 0.5
    r = math.hypot(dx, dy)
    if r > 0.5 or r < 0.06:
        return False
    return int((math.degrees(math.atan2(dy, dx)) % 360) // 15) % 2 == 0


# Rifle side view, muzzle to the right, in a 2:1 box.
rifle = union(
    polygon([(0.02, 0.42), (0.02, 0.66), (0.26, 0.72), (0.3, 0.56)]),     # stock
    polygon([(0.26, 0.56), (0.26, 0.74), (0.7, 0.74), (0.7, 0.56)]),      # receiver
    polygon([(0.7, 0.64), (0.7, 0.7), (0.98, 0.7), (0.98, 0.64)]),        # barrel
    polygon([(0.5, 0.56), (0.6, 0.56), (0.66, 0.18), (0.54, 0.16)]),      # magazine
    polygon([(0.33, 0.56), (0.41, 0.56), (0.37, 0.3), (0.29, 0.32)]),     # grip
    polygon([(0.9, 0.7), (0.93, 0.7), (0.93, 0.8), (0.9, 0.8)]),          # front sight
)

skip = union(polygon([(0.14, 0.14), (0.5, 0.5), (0.14, 0.86), (0.3, 0.86), (0.66, 0.5), (0.3, 0.14)]),
             polygon([(0.46, 0.14), (0.82, 0.5), (0.46, 0.86), (0.62, 0.86), (0.98, 0.5), (0.62, 0.14)]))



def joystick_base(x, y):
    """A see-through disc inside a solid rim: the pad the thumb moves in."""
    r = math.hypot(x - 0.5, y - 0.5)
    if r > 0.49:
        return 0.0
    return 1.0 if r > 0.43 else 0.28


def joystick_knob(x, y):
    """A solid thumb with a see-through ring around it."""
    r = math.hypot(x - 0.5, y - 0.5)
    if r > 0.49:
        return 0.0
    return 0.95 if r < 0.38 else 0.45


if __name__ == "__main__":
    render("arrow.png", 128, 128, arrow)
    render("reload.png", 128, 128, reload_icon)
    render("star.png", 64, 64, star)
    render("rays.png", 256, 256, rays)
    render("rifle.png", 256, 128, rifle)
    render("skip.png", 128, 128, skip)
    render("joystick.png", 256, 256, joystick_base)
    render("knob.png", 128, 128, joystick_knob)
