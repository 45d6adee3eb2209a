#!/usr/bin/env python3
"""Reads a window dump made by xwd (24 or 32 bits per pixel, true colour).

  xwd-sample.py FILE.xwd X Y        prints "R G B" of the pixel (origin at the upper left)
  xwd-sample.py FILE.xwd --png OUT  writes the picture as a PNG
"""
import struct
import sys
import zlib


def load(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, bpp, bytes_per_line = fields[0], fields[11], fields[12]
    width, height, byte_order = fields[4], fields[5], fields[7]
    masks = fields[14:17]
    ncolors = fields[19]
    offset = header_size + ncolors * 12
    if bpp not in (24, 32):
        sys.exit("xwd-sample: %d bits per pixel are not read" % bpp)
    step = bpp // 8
    endian = "<" if byte_order == 0 else ">"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [shift(m) for m in masks]

    def pixel(x, y):
        at = offset + y * bytes_per_line + x * step
        raw = data[at:at + step] + (b"\0" if step == 3 else b"")
        value = struct.unpack(endian + "I", raw)[0]
        return tuple((value & m) >> s for m, s in zip(masks, shifts))

    def row(y):
        at = offset + y * bytes_per_line
        if bpp == 32 and byte_order == 0 and masks == (0xFF0000, 0xFF00, 0xFF):
            raw = data[at:at + width * 4]
            out = bytearray(width * 3)
            out[0::3], out[1::3], out[2::3] = raw[2::4], raw[1::4], raw[0::4]
            return bytes(out)
        return bytes(c for x in range(width) for c in pixel(x, y))

    return width, height, pixel, row


def write_png(path, width, height, row):
    rows = b"".join(b"\0" + row(y) for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) == 4 and sys.argv[2] == "--png":
        width, height, _, row = load(sys.argv[1])
        write_png(sys.argv[3], width, height, row)
    elif len(sys.argv) == 4:
        width, height, pixel, _ = load(sys.argv[1])
        x, y = int(sys.argv[2]), int(sys.argv[3])
        if not (0 <= x < width and 0 <= y < height):
            sys.exit("xwd-sample: (%d, %d) is outside the %d x %d picture" % (x, y, width, height))
        print("%d %d %d" % pixel(x, y))
    else:
        sys.exit(__doc__)


main()
