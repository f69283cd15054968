#!/usr/bin/env python3
"""Writes the aiming sights and HUD marks of assets/textures/ui as RGBA PNGs (no image library
needed): a rifle scope (black outside a round lens with thin cross hairs and a clear centre), an
iron sight (front post and rear notch, the rest see-through), a reflex sight (a red dot in a thin
ring), the hit markers, the damage indicator and the white star of the level ratings (tinted where it
is drawn). Run from anywhere; it overwrites the files."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "textures", "ui")


def write_png(path, size, pixel):
    """pixel(x, y) -> (r, g, b, a) in 0..255, with x, y in 0..1 from the top-left."""
    w, h = size
    rows = bytearray()
    for j in range(h):
        rows.append(0)
        for i in range(w):
            r, g, b, a = pixel((i + 0.5) / w, (j + 0.5) / h)
            rows += bytes((int(r), int(g), int(b), max(0, min(255, int(a)))))
    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def smooth(edge, width, value):
    """0 below edge - width, 1 above edge + width, linear between."""
    return max(0.0, min(1.0, (value - edge + width) / (2 * width)))


def rifle_scope(x, y):
    dx, dy = x - 0.5, y - 0.5
    r = math.hypot(dx, dy)
    outside = smooth(0.47, 0.004, r)  # the lens rim
    ring = max(0.0, 1.0 - abs(r - 0.455) / 0.02) * 0.5  # a soft dark edge inside the rim
    # Thin cross hairs that thicken towards the rim and stop short of the centre.
    hair = 0.0
    for d, along in ((abs(dx), abs(dy)), (abs(dy), abs(dx))):
        thickness = 0.0018 if along < 0.25 else 0.006
        if along > 0.035 and d < thickness:
            hair = 1.0
    a = max(outside, ring, hair)
    return (0, 0, 0, 255 * a)


def iron_sight(x, y):
    # The front post: a narrow blade whose tip sits at the centre of the screen.
    a = 0.0
    if abs(x - 0.5) < 0.012 and 0.5 <= y < 0.78:
        a = 1.0
    # The rear notch: two shoulders either side of a gap, a little below the centre.
    if 0.6 <= y < 0.7 and 0.045 < abs(x - 0.5) < 0.22:
        a = 1.0
    if 0.7 <= y < 0.74 and abs(x - 0.5) < 0.22:
        a = 1.0
    return (20, 20, 22, 235 * a)


def reflex_sight(x, y):
    r = math.hypot(x - 0.5, y - 0.5)
    dot = 1.0 - smooth(0.012, 0.004, r)
    ring = max(0.0, 1.0 - abs(r - 0.09) / 0.006)
    a = max(dot, ring * 0.8)
    return (255, 40, 30, 255 * a)


def hit_marker(colour):
    def pixel(x, y):
        dx, dy = x - 0.5, y - 0.5
        along = abs(dx + dy) / math.sqrt(2)
        across = abs(dx - dy) / math.sqrt(2)
        a = 0.0
        for u, v in ((along, across), (across, along)):
            if 0.18 < u < 0.48 and v < 0.06:
                a = 1.0
        return colour + (255 * a,)
    return pixel


def damage_indicator(x, y):
    # A wedge pointing up, the HUD moves it round the centre towards the attacker.
    dx, dy = x - 0.5, 0.9 - y
    a = 1.0 if 0 <= dy <= 0.8 and abs(dx) <= (0.8 - dy) * 0.6 else 0.0
    return (230, 30, 20, 230 * a)


def vignette(x, y):
    r = math.hypot((x - 0.5) * 1.2, y - 0.5)
    return (200, 0, 0, 255 * smooth(0.45, 0.2, r))


def star(x, y):
    # A five-pointed star, point up: inside when the point lies within the star's outline at
    # its angle (outer radius 0.48, inner 0.19), edges smoothed over about a pixel.
    dx, dy = x - 0.5, 0.53 - y
    r = math.hypot(dx, dy)
    angle = (math.atan2(dx, dy) + 2 * math.pi) % (2 * math.pi / 5)
    t = abs(angle - math.pi / 5) / (math.pi / 5)  # 1 at a point, 0 between two points
    outer, inner = 0.48, 0.19
    # The outline between an inner corner and a point is a straight edge; its radius at this
    # angle, from the two corners' polar coordinates.
    a0, a1 = math.pi / 5, 0.0
    p0 = (inner * math.sin(a0), inner * math.cos(a0))
    p1 = (outer * math.sin(a1), outer * math.cos(a1))
    phi = (1 - t) * a0
    ux, uy = math.sin(phi), math.cos(phi)
    ex, ey = p1[0] - p0[0], p1[1] - p0[1]
    edge_r = (p0[0] * ey - p0[1] * ex) / (ux * ey - uy * ex)
    return (255, 255, 255, 255 * (1 - smooth(edge_r, 0.006, r)))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "rifle_scope.png"), (384, 384), rifle_scope)
    write_png(os.path.join(OUT, "iron_sight.png"), (256, 256), iron_sight)
    write_png(os.path.join(OUT, "reflex_sight.png"), (256, 256), reflex_sight)
    write_png(os.path.join(OUT, "hit_marker.png"), (64, 64), hit_marker((255, 255, 255)))
    write_png(os.path.join(OUT, "head_shot_marker.png"), (64, 64), hit_marker((255, 40, 30)))
    write_png(os.path.join(OUT, "damage_indicator.png"), (64, 64), damage_indicator)
    write_png(os.path.join(OUT, "low_health.png"), (128, 72), vignette)
    write_png(os.path.join(OUT, "star.png"), (96, 96), star)
