#!/usr/bin/env python3
"""Draws the program icon, a small thermometer, as a 32 x 32 PNG
(client/ui/resources/norvela.png; the file is committed).

Run it again after changing the drawing: python3 tools/icon/make_icon.py
"""
import pathlib
import struct
import zlib

SIZE = 32
CLEAR = (0, 0, 0, 0)
OUTLINE = (40, 40, 70, 255)
GLASS = (235, 240, 250, 255)
RED = (220, 30, 30, 255)
TICK = (90, 90, 120, 255)


def draw():
    px = [[CLEAR] * SIZE for _ in range(SIZE)]

    def put(x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            px[y][x] = c

    cx, bulb_y, r = 15.5, 24.5, 5.5
    # Tube: x 12..19, y 2..22, rounded top.
    for y in range(2, 23):
        for x in range(12, 20):
            edge = x in (12, 19) or y == 2
            if y == 2 and x in (12, 19):
                continue
            put(x, y, OUTLINE if edge else GLASS)
    # Bulb.
    for y in range(SIZE):
        for x in range(SIZE):
            d = ((x - cx) ** 2 + (y - bulb_y) ** 2) ** 0.5
            if d <= r - 1.2:
                put(x, y, RED)
            elif d <= r:
                put(x, y, OUTLINE)
    # Mercury column.
    for y in range(10, 21):
        for x in range(14, 18):
            put(x, y, RED)
    for y in range(19, 23):
        for x in range(13, 19):
            put(x, y, RED)
    # Scale marks.
    for y in range(5, 21, 3):
        for x in range(21, 24 if (y - 5) % 6 == 0 else 23):
            put(x, y, TICK)
    return px


def png(px):
    raw = b"".join(b"\x00" + b"".join(bytes(c) for c in row) for row in px)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    out = pathlib.Path(__file__).resolve().parents[2] / "client/ui/resources/norvela.png"
    with open(out, "wb") as f:
        f.write(png(draw()))
