#!/usr/bin/env python3
"""Writes strandel.ico: one 32x32 picture, 16-colour palette (4 bits per
pixel), no transparent pixels; red drawing on a white field inside a red
frame one pixel wide. The drawing: a grid of cells with one column cut out."""
import struct

W = H = 32
RED, WHITE = 1, 0
px = [[WHITE] * W for _ in range(H)]
for i in range(W):
    px[0][i] = px[H - 1][i] = px[i][0] = px[i][W - 1] = RED
# Dots of a character grid, every fourth pixel.
for y in range(4, 28, 4):
    for x in range(4, 28, 4):
        px[y][x] = RED
# The cut-out column: a solid bar with a notch, as a block lifted out.
for y in range(6, 26):
    for x in range(13, 19):
        px[y][x] = RED
for y in range(10, 22):
    for x in range(15, 17):
        px[y][x] = WHITE

palette = [(255, 255, 255), (255, 0, 0)] + [(0, 0, 0)] * 14
rows = b""
for y in reversed(range(H)):  # bottom-up
    row = bytearray()
    for x in range(0, W, 2):
        row.append((px[y][x] << 4) | px[y][x + 1])
    rows += bytes(row)
mask = b"\x00" * (4 * H)  # AND mask: every pixel opaque
header = struct.pack("<IiiHHIIiiII", 40, W, H * 2, 1, 4, 0, len(rows) + len(mask), 0, 0, 16, 0)
pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
image = header + pal + rows + mask
ico = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", W, H, 16, 0, 1, 4, len(image), 22)
open("strandel.ico", "wb").write(ico + image)
