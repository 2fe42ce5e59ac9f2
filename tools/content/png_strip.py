#!/usr/bin/env python3
"""Lays PNG pictures drawn by the game side by side in rows, on a background colour, into one PNG:
png_strip.py OUT.png COLUMNS IN.png... (8-bit RGB or RGBA pictures, as the game writes them)."""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG")
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(path + ": only 8-bit RGB or RGBA, not interlaced")
            bpp = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line if bpp == 4 else bytearray(
            v for x in range(w) for v in (line[x * 3], line[x * 3 + 1], line[x * 3 + 2], 255)))
        prev = line
    return w, h, rows


def write_png(path, w, h, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def strip(out, columns, paths, background=(246, 231, 210), gap=8):
    pictures = [read_png(p) for p in paths]
    cw = max(p[0] for p in pictures)
    ch = max(p[1] for p in pictures)
    rows_n = (len(pictures) + columns - 1) // columns
    W, H = columns * cw + (columns + 1) * gap, rows_n * ch + (rows_n + 1) * gap
    canvas = [bytearray(bytes(background) + b"\xff") * W for _ in range(H)]
    for n, (w, h, rows) in enumerate(pictures):
        ox = gap + (n % columns) * (cw + gap) + (cw - w) // 2
        oy = gap + (n // columns) * (ch + gap) + (ch - h) // 2
        for y in range(h):
            dst, src = canvas[oy + y], rows[y]
            for x in range(w):
                a = src[x * 4 + 3] / 255.0
                i = (ox + x) * 4
                for k in range(3):
                    dst[i + k] = int(src[x * 4 + k] * a + dst[i + k] * (1 - a) + 0.5)
    write_png(out, W, H, canvas)


if __name__ == "__main__":
    strip(sys.argv[1], int(sys.argv[2]), sys.argv[3:])
