#!/usr/bin/env python3
"""Reads a window dump made by xwd (24 or 32 bits per pixel, true colour).

  xwd-sample.py FILE.xwd X Y        prints "R G B" of the pixel (origin at the upper left)
  xwd-sample.py FILE.xwd --png OUT  writes the picture as a PNG
  xwd-sample.py FILE.xwd --edges    prints "top T bottom B left L right R width W height H": how
                                    deep a black band lies along each edge (see band()), in rows
                                    or columns, and the picture's size
  xwd-sample.py FILE.xwd --edges-inside L T R B
                                    the same inside the picture less L, T, R and B columns or rows
                                    at its left, top, right and bottom (the part a game in full
                                    screen draws in), and "outside N": how many pixels of that
                                    frame around it are not black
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


# A channel this dark counts as the clear colour's black.
DARK = bytes(1 if v <= 8 else 0 for v in range(256))


def black_masks(width, height, row):
    """Per row, a byte per pixel: 1 where the pixel is black."""
    masks = []
    for y in range(height):
        t = row(y).translate(DARK)
        both = int.from_bytes(t[0::3], "big") & int.from_bytes(t[1::3], "big") & int.from_bytes(t[2::3], "big")
        masks.append(both.to_bytes(width, "big"))
    return masks


def band(runs):
    """The depth of a band from runs of black pixels from one edge: reached by at least a third of the
    lines, leaving out the lines that are black throughout (those lie in a band along another edge). The
    top bar's panels and a dark object at an edge thus neither hide a band nor make one."""
    lines = sorted((r for r, full in runs if not full), reverse=True)
    if not lines:
        return len(runs)
    return lines[(len(lines) + 2) // 3 - 1]


def side_bands(masks, width):
    """The left and the right band along the rows given."""
    lefts, rights = [], []
    for m in masks:
        first, last = m.find(0), m.rfind(0)
        lefts.append((first if first >= 0 else width, first < 0))
        rights.append((width - 1 - last if last >= 0 else width, last < 0))
    if not masks:
        return 0, 0
    if all(full for _, full in lefts):
        return width, width
    return band(lefts), band(rights)


def column_bands(masks, width, height):
    """The top and the bottom band down the columns of the masks."""
    # Down each column, by bits: a column's bit stays set while the column is black.
    bits = [int.from_bytes(m, "big") for m in masks]
    full = -1
    for b in bits:
        full &= b
    full_columns = full.bit_count() if full != -1 else width

    def column_runs(order):
        counts, running = [], -1
        for y in order:
            running &= bits[y]
            n = running.bit_count() - full_columns
            if n <= 0:
                break
            counts.append(n)
        # A column's run is the number of leading rows its bit survived.
        runs = []
        for depth in range(len(counts)):
            still = counts[depth] - (counts[depth + 1] if depth + 1 < len(counts) else 0)
            runs += [(depth + 1, False)] * still
        runs += [(0, False)] * (width - full_columns - (counts[0] if counts else 0))
        runs += [(height, True)] * full_columns
        return runs

    return band(column_runs(range(height))), band(column_runs(reversed(range(height))))


def edge_bands(width, height, row):
    """How many rows from the top and the bottom, and columns from the left and the right, are black.
    The side bands are found first and the top and bottom ones between them, then the side ones again
    between those, so that a column of a side band (black but where the HUD crosses it) is not read as
    part of a top or bottom band, nor a row of a top band as part of a side one."""
    masks = black_masks(width, height, row)
    left, right = side_bands(masks, width)
    if left + right >= width:
        return height, height, left, right
    top, bottom = column_bands([m[left:width - right] for m in masks], width - left - right, height)
    if top + bottom >= height:
        return top, bottom, left, right
    left, right = side_bands(masks[top:height - bottom], width)
    return top, bottom, left, right


def frame_outside(width, height, row, frame):
    """How many pixels of the frame of L, T, R and B columns or rows along the edges are not black,
    leaving out its line next to the part inside: a drawing area at a fraction of a pixel covers it."""
    left, top, right, bottom = (max(0, v - 1) for v in frame)
    lit = 0
    for y in range(height):
        line = row(y).translate(DARK)
        black = int.from_bytes(line[0::3], "big") & int.from_bytes(line[1::3], "big") & int.from_bytes(line[2::3], "big")
        mask = black.to_bytes(width, "big")
        if y < top or y >= height - bottom:
            lit += width - mask.count(1)
        else:
            lit += left - mask[:left].count(1) + right - mask[width - right:].count(1)
    return lit


def edges_inside(width, height, row, frame):
    """edge_bands() of the picture less the frame (L, T, R, B), its size, and frame_outside()."""
    left, top, right, bottom = frame
    inner_w, inner_h = width - left - right, height - top - bottom
    if inner_w <= 0 or inner_h <= 0:
        sys.exit("xwd-sample: the frame leaves nothing of the %d x %d picture" % (width, height))

    def inner_row(y):
        return row(y + top)[3 * left:3 * (width - right)]

    return edge_bands(inner_w, inner_h, inner_row), (inner_w, inner_h), frame_outside(width, height, row, frame)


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
    elif len(sys.argv) == 3 and sys.argv[2] == "--edges":
        width, height, _, row = load(sys.argv[1])
        print("top %d bottom %d left %d right %d" % edge_bands(width, height, row), "width %d height %d" % (width, height))
    elif len(sys.argv) == 7 and sys.argv[2] == "--edges-inside":
        width, height, _, row = load(sys.argv[1])
        bands, size, outside = edges_inside(width, height, row, tuple(int(v) for v in sys.argv[3:7]))
        print("top %d bottom %d left %d right %d" % bands, "width %d height %d" % size, "outside %d" % outside)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
