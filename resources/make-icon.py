#!/usr/bin/env python3
"""Writes strandel.ico: one 32x32 picture, 16-colour palette (4 bits per
pixel), no transparent pixels; red drawing on a white field inside a red
frame one pixel wide. The drawing: a grid of cells with one column cut out.
Also writes the same picture as PNG files for the desktop's icon theme:
strandel-32.png, and strandel-256.png with every pixel an 8x8 square."""
import struct
import zlib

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


def write_png(name, scale):
    """The picture as an 8-bit RGB PNG, each pixel a scale x scale square."""
    raw = b""
    for y in range(H * scale):
        line = bytearray([0])  # filter: none
        for x in range(W * scale):
            line += bytes(palette[px[y // scale][x // scale]])
        raw += bytes(line)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    size = W * scale
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    open(name, "wb").write(png)


write_png("strandel-32.png", 1)
write_png("strandel-256.png", 8)
