#!/usr/bin/env python3
"""Reads the menus' wallpaper header in a window dump: the dark band with the bunting above the pitch.

  menu-header.py FILE.xwd L T R B [--title]

L, T, R and B are the black bands around the picture (columns or rows; 0 0 0 0 for a window that the
picture fills). Prints what it finds and exits 1 when the header is not the upper fifth of the
picture (as the wallpaper draws it: a cut or squeezed header), has no bunting, or, with --title,
when no title stands whole in it: white letters in its middle, clear of its top and bottom rows.
"""
import importlib.util
import os
import sys

spec = importlib.util.spec_from_file_location("xwd_sample", os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                         "xwd-sample.py"))
xwd_sample = importlib.util.module_from_spec(spec)
spec.loader.exec_module(xwd_sample)

# The wallpaper's header over its 540 rows.
HEADER_SHARE = 108 / 540


# By the channels' ratios, so that a picture dimmed under an overlay's sheet reads the same.
def green(p):
    r, g, b = p
    return g >= 20 and g > 1.6 * r and g > 1.6 * b


def red(p):
    r, g, b = p
    return r >= 30 and r > 2 * g and r > 2 * b


def white(p):
    return min(p) > 200


def read_header(width, height, pixel, bands, title):
    """The faults found, and lines saying what was measured."""
    left, top, right, bottom = bands
    drawn_w, drawn_h = width - left - right, height - top - bottom
    faults, lines = [], []
    # Down columns across the picture from its top: the header down to the first row of the pitch's
    # green. A green button in the header (BACK, CONTROLS) ends a column early, a dark panel on the
    # pitch (HOW TO PLAY) late: the shallowest of those at least half the header's depth counts, else
    # (a header squeezed to a strip) the deepest.
    def depth_at(x):
        depth = 0
        while top + depth < height - bottom and not green(pixel(x, top + depth)):
            depth += 1
        return depth

    depths = [depth_at(left + int(part * drawn_w)) for part in (0.02, 0.1, 0.25, 0.75, 0.9, 0.98)]
    deep = [d for d in depths if d >= HEADER_SHARE / 2 * drawn_h]
    depth = min(deep) if deep else max(depths)
    share = depth / max(1, drawn_h)
    lines.append("header: %d rows, %.1f%% of the picture's height (the wallpaper's: %.1f%%)" %
                 (depth, 100 * share, 100 * HEADER_SHARE))
    if abs(share - HEADER_SHARE) > 0.02:
        faults.append("the header is %.1f%% of the picture's height, not about %.1f%%" %
                      (100 * share, 100 * HEADER_SHARE))
    dots = sum(1 for xx in range(left, width - right, 4) for yy in range(top, top + depth, 4)
               if red(pixel(xx, yy)))
    lines.append("bunting: %d red samples in the header" % dots)
    if dots == 0:
        faults.append("the header has no bunting")
    if title:
        # The title's letters in the middle third of the width, down the header: a title running over
        # the pitch has letters in its last row.
        xs = range(left + drawn_w // 3, width - right - drawn_w // 3, 2)
        rows = [yy for yy in range(top, top + depth) if any(white(pixel(xx, yy)) for xx in xs)]
        if not rows:
            faults.append("no title in the header")
        else:
            lines.append("title: rows %d to %d of the header's %d" % (rows[0] - top, rows[-1] - top, depth))
            if rows[0] <= top or rows[-1] >= top + depth - 1:
                faults.append("the title is cut by the header's edge (rows %d to %d of %d)" %
                              (rows[0] - top, rows[-1] - top, depth))
    return faults, lines


def main():
    if len(sys.argv) not in (6, 7) or (len(sys.argv) == 7 and sys.argv[6] != "--title"):
        sys.exit(__doc__)
    width, height, pixel, _ = xwd_sample.load(sys.argv[1])
    faults, lines = read_header(width, height, pixel, tuple(int(v) for v in sys.argv[2:6]), len(sys.argv) == 7)
    for line in lines:
        print(line)
    for fault in faults:
        print("FAULT: " + fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
