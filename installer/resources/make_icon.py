#!/usr/bin/env python3
"""Draws launcher.ico (16, 32 and 48 pixels, 32-bit colour with alpha): a blue disc with a white "T",
the launcher's mark. Deterministic; run it again only to change the picture:
    python3 installer/resources/make_icon.py installer/resources/launcher.ico
"""
import struct
import sys

BLUE = (0x1F, 0x5F, 0xA8)
WHITE = (0xFF, 0xFF, 0xFF)


def coverage(inside, x, y, n=4):
    """Share of the pixel (x, y) that `inside` covers, by n*n samples: smooth edges."""
    hits = sum(inside(x + (i + 0.5) / n, y + (j + 0.5) / n) for i in range(n) for j in range(n))
    return hits / (n * n)


def image(size):
    s = size / 32.0
    r = 15.0 * s
    c = size / 2.0

    def disc(x, y):
        return (x - c) ** 2 + (y - c) ** 2 <= r * r

    def letter(x, y):
        u, v = x / s, y / s  # in the 32-pixel design grid
        bar = 8 <= u <= 24 and 8 <= v <= 12
        stem = 14 <= u <= 18 and 8 <= v <= 25
        return bar or stem

    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            a = coverage(disc, x, y)
            w = coverage(letter, x, y)
            colour = tuple(round(b * (1 - w) + wh * w) for b, wh in zip(BLUE, WHITE))
            alpha = round(255 * a)
            row.append((colour[2], colour[1], colour[0], alpha))  # BGRA
        rows.append(row)
    return rows


def bitmap(size):
    pixels = image(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    data = b"".join(bytes(p) for row in reversed(pixels) for p in row)  # bottom-up
    mask_row = ((size + 31) // 32) * 4
    mask = bytes(mask_row * size)  # all visible; the alpha channel decides
    return header + data + mask


def main(path):
    sizes = [16, 32, 48]
    images = [bitmap(n) for n in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for n, img in zip(sizes, images):
        out += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    out += b"".join(images)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1])
