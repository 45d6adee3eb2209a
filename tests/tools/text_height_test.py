#!/usr/bin/env python3
"""tools/play/text-height.py: what counts as a drawn text's ink and how tall its glyphs are."""
import importlib.util
import os
import struct
import tempfile
import unittest
import zlib

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "play", "text-height.py")
spec = importlib.util.spec_from_file_location("text_height", TOOL)
text_height = importlib.util.module_from_spec(spec)
spec.loader.exec_module(text_height)

GROUND = (30, 90, 50)
WHITE = (255, 255, 255)


def blend(share, a=WHITE, b=GROUND):
    return tuple(round(b[c] + share * (a[c] - b[c])) for c in range(3))


class Picture:
    def __init__(self, width, height, fill=GROUND):
        self.width, self.height = width, height
        self.pixels = [[fill] * width for _ in range(height)]

    def fill(self, x, y, w, h, colour):
        for row in range(y, y + h):
            for col in range(x, x + w):
                self.pixels[row][col] = colour

    def rows(self):
        return [bytes(c for pixel in row for c in pixel) for row in self.pixels]

    def png(self, path, filters=(0,)):
        """Written with the row filters taken in turn (PNG's five kinds)."""
        raw, previous = b"", bytes(self.width * 3)
        for y, row in enumerate(self.rows()):
            kind = filters[y % len(filters)]
            out = bytearray()
            for i, value in enumerate(row):
                left = row[i - 3] if i >= 3 else 0
                up = previous[i]
                corner = previous[i - 3] if i >= 3 else 0
                if kind == 0:
                    guess = 0
                elif kind == 1:
                    guess = left
                elif kind == 2:
                    guess = up
                elif kind == 3:
                    guess = (left + up) // 2
                else:
                    p = left + up - corner
                    pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                    guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                out.append((value - guess) & 0xFF)
            raw += bytes([kind]) + bytes(out)
            previous = row

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)) +
                    chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def measure(picture, box, colour=WHITE):
    return text_height.shapes(picture.rows(), box, list(colour))


class TextHeightTest(unittest.TestCase):
    def test_every_row_filter_reads_back_the_same_picture(self):
        picture = Picture(12, 10)
        for i in range(10):
            picture.fill(i, i, 2, 1, (i * 25, 255 - i * 20, (i * 77) % 256))
        with tempfile.TemporaryDirectory() as folder:
            for filters in [(0,), (1,), (2,), (3,), (4,), (0, 1, 2, 3, 4)]:
                path = os.path.join(folder, "p.png")
                picture.png(path, filters)
                width, height, rows = text_height.read_png(path)
                self.assertEqual((width, height), (12, 10))
                self.assertEqual(rows, picture.rows(), filters)

    def test_the_median_shape_is_the_glyphs_height(self):
        # Three capitals 12 tall, a dash 3 tall and a parenthesis 16 tall.
        picture = Picture(80, 30)
        for x in (4, 14, 24):
            picture.fill(x, 8, 6, 12, WHITE)
        picture.fill(34, 13, 6, 3, WHITE)
        picture.fill(44, 6, 3, 16, WHITE)
        heights = measure(picture, (0, 0, 80, 30))
        self.assertEqual(sorted(heights), [3, 12, 12, 12, 16])
        self.assertEqual(text_height.median(heights), 12)

    def test_a_smoothed_edge_counts_while_it_is_more_text_than_background(self):
        cases = [(0.9, 11), (0.55, 11), (0.45, 10), (0.1, 10)]
        for share, height in cases:
            picture = Picture(20, 20)
            picture.fill(5, 5, 6, 10, WHITE)
            picture.fill(5, 15, 6, 1, blend(share))
            self.assertEqual(measure(picture, (0, 0, 20, 20)), [height], share)

    def test_shapes_cut_by_the_box_and_specks_and_other_colours_are_left_out(self):
        picture = Picture(60, 30)
        picture.fill(10, 8, 6, 12, WHITE)  # a glyph
        picture.fill(0, 0, 60, 2, WHITE)  # a button's outline along the box's upper edge
        picture.fill(30, 10, 2, 2, WHITE)  # a speck of four pixels
        picture.fill(40, 8, 6, 12, (235, 200, 80))  # a yellow dot, light but no blend of the two
        picture.fill(12, 10, 6, 12, (0, 0, 0))  # the glyph's shadow, drawn under it
        picture.fill(10, 8, 6, 12, WHITE)
        self.assertEqual(measure(picture, (0, 0, 60, 30)), [12])

    def test_the_background_is_the_boxs_commonest_colour(self):
        # Dark text on a light key, the key's dark outline cut off by the box.
        key = (230, 230, 230)
        picture = Picture(40, 40, (0, 0, 0))
        picture.fill(3, 3, 34, 34, key)
        picture.fill(15, 14, 8, 12, (0, 0, 0))
        self.assertEqual(measure(picture, (0, 0, 40, 40), (0, 0, 0)), [12])

    def test_a_colour_not_of_three_numbers_is_refused(self):
        picture = Picture(10, 10)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "p.png")
            picture.png(path)
            with self.assertRaises(SystemExit) as refused:
                text_height.main(["text-height.py", path, "0", "0", "10", "10", "255 255"])
            self.assertIn("three numbers", str(refused.exception.code))


if __name__ == "__main__":
    unittest.main()
