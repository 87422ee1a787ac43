#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the tiny export goldens from the byte layout written out by hand.

Picture: 11 x 3 pixels, pixel (x, y) has palette index (16 x + 5 y) & 255; the export keeps
the left 8 columns. Palette entry i is (R, G, B) = (i, 255 - i, 7 i & 255).
"""
import struct, os

W, H = 8, 3
pal = [(i, 255 - i, (7 * i) & 255) for i in range(256)]
idx = [[(16 * x + 5 * y) & 255 for x in range(W)] for y in range(H)]
here = os.path.dirname(os.path.abspath(__file__))

bmp = b"BM" + struct.pack("<IHHI", 54 + 4 * 256 + W * H, 0, 0, 54 + 4 * 256)
bmp += struct.pack("<IiiHHIIiiII", 40, W, H, 1, 8, 0, W * H, 0, 0, 256, 256)
bmp += b"".join(bytes((b, g, r, 0)) for r, g, b in pal)
bmp += b"".join(bytes(idx[y]) for y in reversed(range(H)))
open(os.path.join(here, "tiny.bmp"), "wb").write(bmp)

ras = struct.pack(">IIIIIIII", 0x59A66A95, W, H, 8, W * H, 1, 1, 768)
ras += bytes(p[0] for p in pal) + bytes(p[1] for p in pal) + bytes(p[2] for p in pal)
ras += b"".join(bytes(idx[y]) for y in range(H))
open(os.path.join(here, "tiny.ras"), "wb").write(ras)
