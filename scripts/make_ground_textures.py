#!/usr/bin/env python3
"""Writes the ground's path textures, the splat map and the height map of the outdoor terrain
(assets/textures/gameplay/ground_path*.png, ground_mask.png, ground_height.png).

The terrain of the campaign house and the open world is 200 x 200 m from (-100, -100). The mask's
red channel is where the trodden paths show (see PATHS), at 0.4 m a pixel so the paths keep
their shape. Seen from above, +x is to the right
and +z up, so the image's top row is the far (+z) edge.
"""
import math
import os
import random
import struct
import zlib

ROOT = os.path.join(os.path.dirname(__file__), "..", "assets", "textures", "gameplay")


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def speckled(seed, size, base, spread, stones):
    """Packed earth: fine grain, with a few lighter stones."""
    rnd = random.Random(seed)
    rows = []
    for _ in range(size):
        row = []
        for _ in range(size):
            k = rnd.uniform(-spread, spread)
            if rnd.random() < stones:
                k += 2.5 * spread
            row += [max(0, min(255, int(c + k))) for c in base]
        rows.append(row)
    return rows


def segment_distance(x, z, a, b):
    ax, az = a
    bx, bz = b
    dx, dz = bx - ax, bz - az
    t = max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz)))
    px, pz = ax + t * dx - x, az + t * dz - z
    return (px * px + pz * pz) ** 0.5


# Trodden paths as (points, closed, wear): where the neighbours walk their rounds in the yards
# (the east yard and back yard loops), the step out of the back door, the way between the yards
# and to the sidewalk, and a fainter way round the west side of the house.
PATHS = [
    ([(9.5, -8.0), (9.5, 6.0), (13.0, 6.0), (13.0, -8.0)], True, 1.0),
    ([(-8.0, 10.0), (8.0, 10.0), (8.0, 13.0), (-8.0, 13.0)], True, 1.0),
    ([(7.9, -6.3), (9.5, -6.3)], False, 1.0),
    ([(9.5, 6.0), (8.0, 10.0)], False, 1.0),
    ([(13.0, -8.0), (13.0, -11.6)], False, 0.9),
    ([(-6.8, -10.0), (-10.5, -9.5), (-10.8, 4.0), (-8.0, 10.0)], False, 0.6),
]
HALF_WIDTH = 0.55  # fully worn this far from a path's line
SOFT = 0.55  # then fading out over this much more


def wobble(x, z):
    """A smooth sideways wander of the edges, so the paths are not ruled lines."""
    return 0.18 * math.sin(0.9 * x + 1.7 * z) + 0.12 * math.sin(2.3 * z - 0.6 * x + 1.0)


def path_wear(x, z):
    wear = 0.0
    for points, closed, strength in PATHS:
        ends = points + points[:1] if closed else points
        d = min(segment_distance(x, z, a, b) for a, b in zip(ends, ends[1:]))
        d += wobble(x, z)
        w = max(0.0, min(1.0, 1.0 - (d - HALF_WIDTH) / SOFT))
        # Worn unevenly along the way.
        w *= strength * (0.85 + 0.15 * math.sin(0.7 * x - 1.1 * z))
        wear = max(wear, w)
    return wear


def mask(size=512, extent=200.0, origin=-100.0):
    cell = extent / size
    rows = []
    for r in range(size):
        z = origin + extent - (r + 0.5) * cell
        row = []
        for c in range(size):
            x = origin + (c + 0.5) * cell
            w = path_wear(x, z) if -30.0 < x < 30.0 and -30.0 < z < 30.0 else 0.0
            row += [int(round(255 * w)), 0, 0]
        rows.append(row)
    return size, size, rows


# Where people walk (x0, x1, z0, z1, in metres): flat, with the hills starting 2 m beyond.
FLAT = (-48.0, 48.0, -36.0, 32.0)
HEIGHT_SCALE = 24.0  # the terrain's "height": the rise of the map's brightest point
HEIGHT_CELLS = 32


def smoothstep(a, b, t):
    t = max(0.0, min(1.0, (t - a) / (b - a)))
    return t * t * (3.0 - 2.0 * t)


def ground_height(x, z):
    x0, x1, z0, z1 = FLAT
    dx = max(x0 - x, 0.0, x - x1)
    dz = max(z0 - z, 0.0, z - z1)
    out = (dx * dx + dz * dz) ** 0.5
    if out <= 2.0:
        return 0.0
    # Low enough to stay a strip along the horizon (about ten degrees up from the yards): hills
    # cost the renderer every pixel they cover where the sky was.
    rolling = (4.5 + 2.5 * math.sin(0.045 * x + 0.8) * math.cos(0.05 * z - 0.3) +
               1.5 * math.sin(0.11 * x - 0.09 * z + 2.0))
    hills = rolling * smoothstep(2.0, 24.0, out) + 7.0 * smoothstep(20.0, 60.0, out)
    # Behind the back yard the ground breaks into a cliff.
    behind = z - z1
    cliff = 9.0 * smoothstep(5.0, 10.0, behind) * (1.0 - smoothstep(40.0, 70.0, abs(x)))
    return min(HEIGHT_SCALE, hills + cliff)


def height_map():
    size = HEIGHT_CELLS + 1
    extent, origin = 200.0, -100.0
    rows = []
    for r in range(size):
        z = origin + extent * (1.0 - r / HEIGHT_CELLS)  # the top row is the far (+z) edge
        row = []
        for c in range(size):
            x = origin + extent * c / HEIGHT_CELLS
            v = int(round(65535 * ground_height(x, z) / HEIGHT_SCALE))
            row += [v >> 8, v & 0xFF, 0]
        rows.append(row)
    return size, size, rows


def main():
    write_png(os.path.join(ROOT, "ground_path.png"), 32, 32, speckled(3, 32, (104, 82, 60), 12, 0.04))
    write_png(os.path.join(ROOT, "ground_path_winter.png"), 32, 32,
              speckled(5, 32, (128, 124, 122), 10, 0.04))
    write_png(os.path.join(ROOT, "ground_mask.png"), *mask())
    write_png(os.path.join(ROOT, "ground_height.png"), *height_map())


if __name__ == "__main__":
    main()
