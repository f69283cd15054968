#!/usr/bin/env python3
"""Writes the pictures of the cross-promotion cards the shipped remote table names
(assets/cloud/cards/*.png): a sky gradient, a sun or moon, and a skyline, in each game's colours.
Usage: scripts/make_card_pictures.py"""
import math
import os
import struct
import zlib

SIZE = 256
OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "cloud", "cards")

GAMES = {
    # name: (sky top, sky bottom, disc, ground, skyline seed)
    "ironvale_siege": ((40, 46, 80), (196, 110, 60), (255, 214, 120), (30, 26, 30), 3),
    "tidebreak_rally": ((20, 90, 150), (120, 200, 220), (255, 255, 235), (20, 60, 70), 7),
    "emberfall_line": ((30, 10, 30), (170, 40, 30), (255, 150, 60), (20, 12, 14), 11),
}


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def picture(top, bottom, disc, ground, seed):
    rows = []
    heights = []
    h = 70
    for x in range(SIZE):
        # A blocky skyline: a new building every 18 to 34 pixels.
        if x % (18 + (seed * (x // 24 + 1)) % 17) == 0:
            h = 50 + (seed * 37 * (x + 11)) % 70
        heights.append(h)
    for y in range(SIZE):
        row = bytearray([0])  # filter: none
        for x in range(SIZE):
            c = mix(top, bottom, y / (SIZE - 1))
            dx, dy = x - 170, y - 90
            if dx * dx + dy * dy < 34 * 34:
                c = disc
            elif dx * dx + dy * dy < 44 * 44:
                c = mix(c, disc, 0.35)
            if y > SIZE - heights[x]:
                c = ground
                if (x // 6 + y // 9) % 5 == 0 and y < SIZE - 10 and x % 6 > 2:
                    c = mix(ground, disc, 0.6)  # lit windows
            row += bytes((*c, 255))
        rows.append(bytes(row))
    return b"".join(rows)


def png(pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


os.makedirs(OUT, exist_ok=True)
for name, (top, bottom, disc, ground, seed) in GAMES.items():
    with open(os.path.join(OUT, name + ".png"), "wb") as f:
        f.write(png(picture(top, bottom, disc, ground, seed)))
