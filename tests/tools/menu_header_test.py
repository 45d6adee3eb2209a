#!/usr/bin/env python3
"""tools/play/menu-header.py: the wallpaper's header read in a window dump, whole, cut or dimmed."""
import importlib.util
import os
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "play", "menu-header.py")
spec = importlib.util.spec_from_file_location("menu_header", TOOL)
menu_header = importlib.util.module_from_spec(spec)
spec.loader.exec_module(menu_header)

W, H = 200, 100
BLACK, HEADER, PITCH, RED, WHITE = (0, 0, 0), (49, 50, 70), (60, 132, 59), (220, 50, 50), (255, 255, 255)


def picture(header_rows, title_rows=(8, 14), side=0, dim=1.0):
    """A menu screen between black side bands: the header with bunting dots, a title, the pitch."""
    pixels = [[BLACK] * W for _ in range(H)]
    for y in range(H):
        for x in range(side, W - side):
            colour = HEADER if y < header_rows else PITCH
            if y < header_rows and y % 8 == 4 and x % 6 < 2:
                colour = RED
            if title_rows[0] <= y <= title_rows[1] and W // 2 - 20 <= x < W // 2 + 20:
                colour = WHITE
            pixels[y][x] = tuple(int(c * dim) for c in colour)
    return lambda x, y: pixels[y][x]


class MenuHeader(unittest.TestCase):
    def test_headers_as_a_screen_can_draw_them(self):
        cases = [
            ("whole", picture(20), (0, 0, 0, 0), True, []),
            ("whole between side bands", picture(20, side=30), (30, 0, 30, 0), True, []),
            # The leave question's still picture of the hub, which has no title.
            ("dimmed under an overlay", picture(20, dim=0.25), (0, 0, 0, 0), False, []),
            ("squeezed to a strip", picture(5, title_rows=(1, 3)), (0, 0, 0, 0), False, ["the header is 5.0%"]),
            ("dimmed and squeezed", picture(5, dim=0.25), (0, 0, 0, 0), False, ["the header is 5.0%"]),
            ("the title running over the pitch", picture(20, title_rows=(14, 26)), (0, 0, 0, 0), True,
             ["the title is cut"]),
            ("no title", picture(20, title_rows=(-2, -1)), (0, 0, 0, 0), True, ["no title"]),
        ]
        for what, pixel, bands, title, expected in cases:
            with self.subTest(what):
                faults, _ = menu_header.read_header(W, H, pixel, bands, title)
                self.assertEqual(len(faults), len(expected), faults)
                for fault, start in zip(faults, expected):
                    self.assertTrue(fault.startswith(start), fault)


if __name__ == "__main__":
    unittest.main()
