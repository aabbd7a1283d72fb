#!/usr/bin/env python3
"""Draws the game's icon, a chain of three people falling hand in hand past a ledge, in the colours
of the game's own materials (assets/materials), and writes it as PNGs of the sizes the desktop asks
for: dist/icons/SIZE/chainfall.png. Run it again after changing those colours:
    dist/icon.py
Only the standard library is used; the same colours give the same files."""

import json
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
MATERIALS = os.path.join(HERE, "..", "assets", "materials")
SIZES = (48, 128, 256)
SAMPLES = 4  # per pixel along each axis


def colour(name, key="color"):
    with open(os.path.join(MATERIALS, name + ".json")) as f:
        return json.load(f)[key][:3]


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy or 1)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def person(x, y, tilt):
    """Capsules (ax, ay, bx, by, radius) of one person, its hips at (x, y), in units of the icon;
    returns them with the hands' positions."""
    c, s = math.cos(tilt), math.sin(tilt)

    def at(u, v):
        return x + u * c - v * s, y + u * s + v * c

    neck, hips = at(0, -0.14), at(0, 0)
    head = at(0, -0.2)
    parts = [
        (*neck, *hips, 0.045),
        (*head, *head, 0.05),
        (*hips, *at(-0.05, 0.13), 0.03),
        (*hips, *at(0.05, 0.13), 0.03),
    ]
    return parts, at(-0.12, -0.1), at(0.12, -0.1), neck


def shapes():
    sky_top, sky_bottom = colour("Sky", "topColor"), colour("Sky", "bottomColor")
    guy, ledge = colour("Guy"), colour("Ledge")
    outline = [0.08, 0.14, 0.25]
    chain = [person(0.2, 0.34, 0.3), person(0.5, 0.5, -0.2), person(0.8, 0.66, 0.3)]
    capsules = []
    for k, (parts, left, right, neck) in enumerate(chain):
        capsules += parts
        capsules.append((*neck, *left, 0.025))
        capsules.append((*neck, *right, 0.025))
        if k + 1 < len(chain):  # this one's right hand holds the next one's left
            capsules.append((*right, *chain[k + 1][1], 0.025))
    return sky_top, sky_bottom, guy, ledge, outline, capsules


def inside_rounded_square(x, y, r=0.18):
    dx, dy = max(abs(x - 0.5) - (0.5 - r), 0), max(abs(y - 0.5) - (0.5 - r), 0)
    return math.hypot(dx, dy) <= r


def draw(size):
    sky_top, sky_bottom, guy, ledge, outline, capsules = shapes()
    rows = []
    for j in range(size):
        row = bytearray()
        for i in range(size):
            r = g = b = a = 0.0
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    x = (i + (si + 0.5) / SAMPLES) / size
                    y = (j + (sj + 0.5) / SAMPLES) / size
                    if not inside_rounded_square(x, y):
                        continue
                    t = y
                    c = [sky_top[k] * (1 - t) + sky_bottom[k] * t for k in range(3)]
                    if 0.06 < x < 0.5 and 0.8 < y < 0.88:
                        c = ledge
                    d = min(segment_distance(x, y, *cap[:4]) - cap[4] for cap in capsules)
                    if d <= 0:
                        c = guy
                    elif d <= 0.012:
                        c = outline
                    r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            n = SAMPLES * SAMPLES
            row += bytes(round(255 * v / a) if a else 0 for v in (r, g, b)) + bytes([round(255 * a / n)])
        rows.append(bytes([0]) + bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) +
            chunk(b"IEND", b""))


for size in SIZES:
    folder = os.path.join(HERE, "icons", str(size))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "chainfall.png"), "wb") as f:
        f.write(png(size, draw(size)))
    print("wrote", os.path.relpath(os.path.join(folder, "chainfall.png")))
