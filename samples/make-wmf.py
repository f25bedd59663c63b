#!/usr/bin/env python3
"""Writes a small placeable Windows metafile with shapes and text."""
import struct
import sys

records = []


def rec(func, *words, data=b""):
    body = b"".join(struct.pack("<H", w & 0xFFFF) for w in words) + data
    size = 3 + len(body) // 2
    records.append(struct.pack("<IH", size, func) + body)


def colour(r, g, b):
    v = r | (g << 8) | (b << 16)
    return (v & 0xFFFF, v >> 16)


W, H = 600, 450
rec(0x020B, 0, 0)            # SETWINDOWORG
rec(0x020C, H, W)            # SETWINDOWEXT (y, x)
objects = 0


def brush(r, g, b):
    global objects
    lo, hi = colour(r, g, b)
    rec(0x02FC, 0, lo, hi, 0)  # CREATEBRUSHINDIRECT: style solid, colour, hatch
    objects += 1
    return objects - 1


def pen(r, g, b, width):
    global objects
    lo, hi = colour(r, g, b)
    rec(0x02FA, 0, width, 0, lo, hi)  # CREATEPENINDIRECT
    objects += 1
    return objects - 1


def select(i):
    rec(0x012D, i)


def delete(i):
    rec(0x01F0, i)


b = brush(20, 30, 80); p = pen(20, 30, 80, 1); select(b); select(p)
rec(0x041B, H, W, 0, 0)                        # RECTANGLE (bottom, right, top, left)
b2 = brush(240, 180, 40); p2 = pen(255, 255, 255, 6); select(b2); select(p2)
rec(0x0418, 330, 260, 40, 40)                  # ELLIPSE
b3 = brush(200, 40, 60); select(b3)
pts = [(300, 250), (430, 40), (560, 250)]
rec(0x0324, len(pts), *[c for pt in pts for c in pt])   # POLYGON
b4 = brush(60, 170, 110); select(b4)
rec(0x061C, 60, 60, 410, 560, 280, 300)        # ROUNDRECT (h, w, bottom, right, top, left)
# font: height -36, weight 700, "Arial"
face = b"Arial".ljust(32, b"\0")
rec(0x02FB, -36, 0, 0, 0, 700, 0, 0, 0, 0, data=face)    # CREATEFONTINDIRECT (packed bytes in last words)
objects += 1
select(objects - 1)
lo, hi = colour(255, 255, 255)
rec(0x0209, lo, hi)                            # SETTEXTCOLOR
rec(0x0102, 1)                                 # SETBKMODE transparent
text = b"Windows metafile"
padded = text + (b"\0" if len(text) % 2 else b"")
records.append(struct.pack("<IHh", 3 + 1 + len(padded) // 2 + 2, 0x0521, len(text)) + padded + struct.pack("<hh", 360, 40))  # TEXTOUT
rec(0x0000)                                    # EOF

body = b"".join(records)
max_record = max(len(r) for r in records) // 2
header = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(body)) // 2, objects, max_record, 0)
placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, W, H, 96, 0)
checksum = 0
for (w,) in struct.iter_unpack("<H", placeable[:20]):
    checksum ^= w
placeable = placeable[:20] + struct.pack("<H", checksum)
with open(sys.argv[1], "wb") as f:
    f.write(placeable + header + body)
