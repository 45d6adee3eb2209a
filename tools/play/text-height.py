#!/usr/bin/env python3
"""Measures how tall drawn text is in a picture, as a player would judge it.

  text-height.py FILE.png X0 Y0 X1 Y1 "R G B"

Looks at the box from (X0, Y0) to (X1, Y1) (pixels, origin at the upper left, the far edges left
out) for the text's ink: the pixels whose colour is a blend of the text's and the box's background
(its commonest colour) with at least as much of the text's, so that a glyph's smoothed edges count
as far as they are more text than background, and colours of neither (shadows, other pictures) do
not count. Each 8-connected patch of ink is one shape (a glyph, or glyphs that touch); a shape that
touches the box's edge is cut off or is no text (a button's outline) and is left out, and so are
specks of four pixels or fewer (the smoothed rims of other pictures' dots). Prints "HEIGHT SHAPES":
the median height of the shapes in pixels and their number. For capitals the median is the cap
height: parentheses, a Q or a J reach further and dots and dashes less, but they are few. The
pictures are those xwd-sample.py --png writes (8-bit RGB or RGBA).
"""
import struct
import sys
import zlib


def read_png(path):
    """(width, height, rows): rows[y] is a bytes object of R, G, B per pixel."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is no PNG" % path)
    at, header, idat = 8, None, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError("%s: only 8-bit RGB or RGBA pictures without interlacing are read" % path)
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride if kind else 0):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        previous = line
        if step == 4:
            del line[3::4]
        rows.append(bytes(line))
    return width, height, rows


def background(rows, box):
    """The commonest colour inside the box."""
    x0, y0, x1, y1 = box
    counts = {}
    for y in range(y0, y1):
        row = rows[y]
        for x in range(x0, x1):
            key = row[3 * x:3 * x + 3]
            counts[key] = counts.get(key, 0) + 1
    return list(max(counts, key=counts.get)) if counts else [0, 0, 0]


def shapes(rows, box, colour):
    """The heights of the ink's shapes inside the box that touch none of its edges."""
    x0, y0, x1, y1 = box
    ground = background(rows, box)
    axis = [colour[c] - ground[c] for c in range(3)]
    length2 = float(sum(a * a for a in axis)) or 1.0
    # How far a colour may lie from the blends of the two, squared: a quarter of their distance.
    off2 = length2 / 16

    def ink(x, y):
        pixel = rows[y][3 * x:3 * x + 3]
        rel = [pixel[c] - ground[c] for c in range(3)]
        share = sum(rel[c] * axis[c] for c in range(3)) / length2
        if share < 0.5:
            return False
        return sum((rel[c] - share * axis[c])**2 for c in range(3)) <= off2

    seen = set()
    heights = []
    for y in range(y0, y1):
        for x in range(x0, x1):
            if (x, y) in seen or not ink(x, y):
                continue
            seen.add((x, y))
            todo, size, top, bottom, cut = [(x, y)], 0, y, y, False
            while todo:
                px, py = todo.pop()
                size += 1
                top, bottom = min(top, py), max(bottom, py)
                cut = cut or px in (x0, x1 - 1) or py in (y0, y1 - 1)
                for nx in (px - 1, px, px + 1):
                    for ny in (py - 1, py, py + 1):
                        if x0 <= nx < x1 and y0 <= ny < y1 and (nx, ny) not in seen and ink(nx, ny):
                            seen.add((nx, ny))
                            todo.append((nx, ny))
            if not cut and size >= 5:
                heights.append(bottom - top + 1)
    return heights


def median(values):
    ordered = sorted(values)
    return ordered[len(ordered) // 2] if ordered else 0


def main(argv):
    if len(argv) != 7:
        sys.exit(__doc__)
    width, height, rows = read_png(argv[1])
    box = [int(v) for v in argv[2:6]]
    box = [max(0, box[0]), max(0, box[1]), min(width, box[2]), min(height, box[3])]
    colour = [int(v) for v in argv[6].split()]
    if len(colour) != 3:
        sys.exit("text-height: the colour is three numbers, \"R G B\"; not \"%s\"" % argv[6])
    found = shapes(rows, box, colour)
    print("%d %d" % (median(found), len(found)))


if __name__ == "__main__":
    main(sys.argv)
