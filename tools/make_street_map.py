#!/usr/bin/env python3
"""Writes the city's colour-coded street map, assets/Maps/CityStreets.png.

One pixel is one ground tile (2 m in the city). Colours: white street, (128, 0, 0) border (kerb),
opaque black sidewalk, grey no ground (building blocks). The picture is the city seen from above,
top edge to the north (+z).

Regenerate with:  python3 tools/make_street_map.py  (from the repository root)
"""
import math
import os
import struct
import zlib

SIZE = 192
CENTRE = (96.0, 96.0)
RING_RADIUS = 14.0      # centre line of the roundabout's carriageway
RING_HALF = 3.5
ISLAND = 10.5           # the square's island: monument and fountain on sidewalk
KERB = 1.0
WALK = 2.0

STREET = (255, 255, 255, 255)
BORDER = (128, 0, 0, 255)
SIDEWALK = (0, 0, 0, 255)
NONE = (110, 110, 110, 255)

# (start, end, half width) in pixels.
ROADS = []
for c in (24, 60, 132, 168):
    ROADS.append(((c, 0), (c, SIZE), 3.0))         # north-south streets
    ROADS.append(((0, c), (SIZE, c), 3.0))         # east-west streets
ROADS.append(((96, 0), (96, SIZE), 3.5))           # the main north-south street through the square
BOULEVARD = ((0, 96), (SIZE, 96), 6.0)             # east-west boulevard with a planted median
ROADS.append(BOULEVARD)
ROADS.append(((24, 24), (168, 168), 3.0))          # two diagonal avenues meeting at the square
ROADS.append(((168, 24), (24, 168), 3.0))
for c in (42, 150):                                # narrow one-lane-each-way side streets
    ROADS.append(((c, 60), (c, 132), 1.5))
    ROADS.append(((60, c), (132, c), 1.5))


def segment_distance(p, a, b):
    ax, ay = a
    bx, by = b
    px, py = p
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def classify(x, y):
    p = (x + 0.5, y + 0.5)
    r = math.hypot(p[0] - CENTRE[0], p[1] - CENTRE[1])
    if r < ISLAND:
        return BORDER if r >= ISLAND - KERB else SIDEWALK
    # Signed distance outside the nearest carriageway; the ring counts as one more road.
    others = min(segment_distance(p, a, b) - h for a, b, h in ROADS if (a, b, h) != BOULEVARD)
    others = min(others, abs(r - RING_RADIUS) - RING_HALF)
    boulevard = segment_distance(p, BOULEVARD[0], BOULEVARD[1]) - BOULEVARD[2]
    d = min(others, boulevard)
    if d <= 0.0:
        # The boulevard's median, broken where another street or the ring crosses it.
        median = abs(p[1] - BOULEVARD[0][1])
        if boulevard <= 0.0 and others > 0.0 and median < 1.0 + KERB:
            return SIDEWALK if median < 1.0 else BORDER
        return STREET
    if d <= KERB:
        return BORDER
    if d <= KERB + WALK:
        return SIDEWALK
    return NONE


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def main():
    # Picture rows run top (north) to bottom; the map's own y runs south to north.
    rows = [[classify(x, SIZE - 1 - row) for x in range(SIZE)] for row in range(SIZE)]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, "assets", "Maps", "CityStreets.png")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "wb") as f:
        f.write(png(SIZE, SIZE, rows))
    print("wrote", out)


if __name__ == "__main__":
    main()
