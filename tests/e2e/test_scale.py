"""The window at a device pixel ratio of 2 (QT_SCALE_FACTOR=2): it fits a small screen, and
on a large one its caption is drawn from the skin's double-size art, not from the 1x art
doubled pixel by pixel."""

import os
import unittest

from harness import OwnClientTestCase, Picture, skin_image, window_geometry, work_area
from testbed import temp_path, wait_until

PAGE = "<!DOCTYPE html><html><body style='margin:0;background:#fff'>page</body></html>"


def maximized(display, window):
    return "_NET_WM_STATE_MAXIMIZED_VERT" in display.run(["xprop", "-id", str(window), "_NET_WM_STATE"]).stdout


class ScaleTest(OwnClientTestCase):
    """The client at a device pixel ratio of 2, on a display of the class's size."""

    CLIENT_ENV = {"QT_SCALE_FACTOR": "2"}


class SmallScreenTest(ScaleTest):
    DISPLAY_SIZE = (1600, 1000)

    def test_the_window_fits_a_small_screen_maximized_and_restored(self):
        client, window, _ = self.start(PAGE)
        area = work_area(self.display)
        self.assertTrue(wait_until(lambda: window_geometry(self.display, window)[2:] == area[2:], 10),
                        (window_geometry(self.display, window), area))
        x, y, w, h = window_geometry(self.display, window)
        self.display.run(["xdotool", "mousemove", str(x + w // 2), str(y + 38), "click", "--repeat", "2",
                          "--delay", "80", "1"])
        self.assertTrue(wait_until(lambda: not maximized(self.display, window), 10))

        def fits():
            x, y, w, h = window_geometry(self.display, window)
            return x >= 0 and y >= 0 and x + w <= 1600 and y + h <= 1000

        self.assertTrue(wait_until(fits, 10), window_geometry(self.display, window))
        client.terminate()
        self.assertEqual(client.wait(10), 0)


class LargeScreenTest(ScaleTest):
    DISPLAY_SIZE = (3840, 2160)

    def test_the_caption_is_drawn_from_the_double_size_art(self):
        client, window, _ = self.start(PAGE)
        self.assertTrue(wait_until(lambda: maximized(self.display, window), 10))
        self.display.run(["xdotool", "mousemove", "1900", "1500"])  # off every button
        x, y, w, h = window_geometry(self.display, window)
        shot_path = temp_path(".png")
        self.addCleanup(lambda: os.path.exists(shot_path) and os.unlink(shot_path))
        close = skin_image("dialog/dlg_close_btn@2x.bmp")
        # The close button's normal frame, at (W - 30, 8) in the window's own pixels.
        expected_close = close.region(0, 0, 40, 44)

        def painted():
            self.display.screenshot(shot_path)
            return Picture(shot_path).region(x + w - 60, y + 16, 40, 44) == expected_close

        self.assertTrue(wait_until(painted, 10), "the close button is its @2x frame, one to one")
        shot = Picture(shot_path)

        # Sampled down to 1x and back up, the buttons are not what the screen shows: the
        # art has detail between the 1x pixels.
        left, top, bw, bh = x + w - 192, y + 16, 172, 44
        off = 0
        for j in range(0, bh, 2):
            for i in range(0, bw, 2):
                block = [shot.pixel(left + i + di, top + j + dj) for di in (0, 1) for dj in (0, 1)]
                mean = [sum(p[c] for p in block) / 4 for c in range(3)]
                off += sum(1 for p in block if max(abs(p[c] - mean[c]) for c in range(3)) > 12)
        self.assertGreater(off, 50, "the caption buttons look like 1x art doubled")

        # The caption's ends and its middle are the template's pixels, one to one.
        background = skin_image("dialog/DialogBkg@2x.png")
        self.assertEqual(shot.region(x, y + 8, 30, 68), background.region(0, 8, 30, 68), "left end")
        self.assertEqual(shot.region(x + w - 20, y + 8, 20, 68),
                         background.region(background.width - 20, 8, 20, 68), "right end")
        self.assertEqual(shot.region(x + w // 2, y, 1, 76), background.region(100, 0, 1, 76), "middle")
        client.terminate()
        self.assertEqual(client.wait(10), 0)


if __name__ == "__main__":
    unittest.main()
