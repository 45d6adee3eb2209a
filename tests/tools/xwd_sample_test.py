#!/usr/bin/env python3
"""tools/play/xwd-sample.py --edges and --edges-inside: how deep the clear colour's black lies along a window dump's edges."""
import importlib.util
import os
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "play", "xwd-sample.py")
spec = importlib.util.spec_from_file_location("xwd_sample", TOOL)
xwd_sample = importlib.util.module_from_spec(spec)
spec.loader.exec_module(xwd_sample)

BLACK = (0, 0, 0)
MAP = (70, 150, 70)
PANEL = (40, 60, 120)
W, H = 160, 90


class Picture:
    def __init__(self):
        self.pixels = [[BLACK] * W for _ in range(H)]

    def fill(self, x, y, w, h, colour):
        for row in range(y, y + h):
            for col in range(x, x + w):
                self.pixels[row][col] = colour
        return self

    def bands(self):
        rows = [bytes(c for pixel in row for c in pixel) for row in self.pixels]
        return xwd_sample.edge_bands(W, H, lambda y: rows[y])


class EdgeBands(unittest.TestCase):
    def test_bands_as_the_camera_can_leave_them(self):
        cases = [
            ("the map fills the window", Picture().fill(0, 0, W, H, MAP), (0, 0, 0, 0)),
            # A whole map, black beside it, the score strip and a table's line across the side bands:
            # the sides' columns are not read as a band below the line or above the strip.
            ("a whole map with panels across its side bands",
             Picture().fill(40, 0, 80, H, MAP).fill(2, 2, 70, 5, PANEL).fill(5, 70, 150, 1, PANEL),
             (0, 0, 40, 40)),
            ("black above the map alone", Picture().fill(0, 12, W, H - 12, MAP), (12, 0, 0, 0)),
            ("a whole map shown low, beside and above it black",
             Picture().fill(40, 10, 80, H - 10, MAP).fill(2, 2, 70, 5, PANEL), (10, 0, 40, 40)),
            ("black left of the map alone", Picture().fill(25, 0, W - 25, H, MAP), (0, 0, 25, 0)),
            ("nothing drawn", Picture(), (H, H, W, W)),
        ]
        for what, picture, expected in cases:
            with self.subTest(what):
                self.assertEqual(picture.bands(), expected)

    def test_inside_a_frame_of_bands(self):
        frame = (20, 0, 20, 0)  # a game in full screen draws between these columns
        cases = [
            ("the design area filled", Picture().fill(20, 0, W - 40, H, MAP), (0, 0, 0, 0), 0),
            # Its edge inside a pixel: the column next to it does not count as drawn in the band.
            ("the area's rounded edge", Picture().fill(19, 0, W - 38, H, MAP), (0, 0, 0, 0), 0),
            ("a whole map between bands of its own", Picture().fill(40, 0, W - 80, H, MAP), (0, 0, 20, 20), 0),
            ("debris drawn in the left band", Picture().fill(20, 0, W - 40, H, MAP).fill(5, 30, 3, 2, PANEL),
             (0, 0, 0, 0), 6),
            ("a marker across the right band's edge", Picture().fill(20, 0, W - 40, H, MAP).fill(W - 24, 10, 8, 4, PANEL),
             (0, 0, 0, 0), 12),
        ]
        for what, picture, expected, outside in cases:
            with self.subTest(what):
                rows = [bytes(c for pixel in row for c in pixel) for row in picture.pixels]
                bands, size, lit = xwd_sample.edges_inside(W, H, lambda y: rows[y], frame)
                self.assertEqual(bands, expected)
                self.assertEqual(size, (W - 40, H))
                self.assertEqual(lit, outside)


if __name__ == "__main__":
    unittest.main()
