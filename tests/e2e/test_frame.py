"""The skinned frame under a real window manager, driven with the mouse: caption buttons,
the caption band, edges, the system menu, the about button, hover and the rounded corners,
and sizes beyond the desktop."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from harness import OwnClientTestCase, window_geometry, work_area
from testbed import temp_path, wait_until

PAGE = "<!DOCTYPE html><html><body style='margin:0;background:#fff'>page</body></html>"
ABOUT = "/about/index.htm"


class FrameTest(OwnClientTestCase):
    def setUp(self):
        super().setUp()
        self.server.route(ABOUT, "<html><body>about</body></html>")
        self.client, self.window, self.cwd = self.start(PAGE)
        self.area = work_area(self.display)
        self.assertTrue(wait_until(self.maximized, 10), self.geometry())

    def geometry(self):
        return window_geometry(self.display, self.window)

    def maximized(self):
        return self.geometry()[2:] == self.area[2:]

    def at(self, wx, wy):
        """Screen point of a window point; negative x counts from the right edge."""
        x, y, w, _ = self.geometry()
        return (x + (w + wx if wx < 0 else wx), y + wy)

    def click(self, wx, wy, button=1, repeat=1):
        sx, sy = self.at(wx, wy)
        self.xdo("mousemove", sx, sy)
        self.xdo("click", "--repeat", repeat, "--delay", 80, button)

    def restore(self):
        self.click(-42, 19)  # maximize/restore
        self.assertTrue(wait_until(lambda: not self.maximized(), 10), self.geometry())

    def test_maximize_button_toggles_and_minimize_iconifies(self):
        self.restore()
        self.click(-42, 19)
        self.assertTrue(wait_until(self.maximized, 10), self.geometry())
        self.click(-64, 19)  # minimize
        hidden = wait_until(lambda: "_NET_WM_STATE_HIDDEN" in self.display.run(
            ["xprop", "-id", str(self.window), "_NET_WM_STATE"]).stdout, 10)
        self.assertTrue(hidden)

    def test_double_click_on_the_caption_toggles_but_not_on_a_button(self):
        self.click(600, 19, repeat=2)
        self.assertTrue(wait_until(lambda: not self.maximized(), 10), self.geometry())
        self.click(600, 19, repeat=2)
        self.assertTrue(wait_until(self.maximized, 10), self.geometry())
        self.click(-86, 19, repeat=2)  # the about button: a second press, no toggle
        time.sleep(0.5)  # nothing should happen; give the window manager a moment to show it
        self.assertTrue(self.maximized())

    def drag(self, start, target, done):
        """Presses at start, passes the drag distance, then nudges the pointer about target
        until the window manager, which takes over the drag, has done() it."""
        self.xdo("mousemove", *start)
        self.xdo("mousedown", 1)
        steps = 10
        for i in range(1, steps + 1):  # a hand's drag, in steps
            self.xdo("mousemove", start[0] + (target[0] - start[0]) * i // steps,
                     start[1] + (target[1] - start[1]) * i // steps)
        for i in range(60):  # motions the window manager missed before it took over
            if done():
                break
            self.xdo("mousemove", target[0] + (i % 2), target[1])
        self.xdo("mousemove", *target)
        self.xdo("mouseup", 1)

    def test_dragging_moves_and_resizes_and_the_smallest_size_holds(self):
        self.restore()
        x, y, w, h = self.geometry()

        def moved():
            # The window manager takes the drag over a few pointer motions late, so the
            # window may lag the pointer by those; it follows it in the drag's direction.
            nx, ny, _, _ = self.geometry()
            return 50 <= nx - x <= 105 and 25 <= ny - y <= 55

        self.drag((x + 400, y + 15), (x + 500, y + 65), moved)
        self.assertTrue(wait_until(moved, 10), (self.geometry(), (x + 100, y + 50)))
        self.assertEqual(self.geometry()[2:], (w, h))
        # The bottom-right corner, dragged far up and left: the smallest size holds.
        x, y, w, h = self.geometry()
        smallest = lambda: self.geometry()[2:] == (951, 681)
        self.drag((x + w - 2, y + h - 2), (x + 200, y + 100), smallest)
        self.assertTrue(wait_until(smallest, 10), self.geometry())

    def test_a_window_asked_for_beyond_the_desktop_stays_within_it(self):
        self.restore()
        self.xdo("windowsize", self.window, 30000, 30000)
        self.xdo("windowsize", self.window, 10000, 10000)
        # The largest size is the virtual desktop's (one 1920 x 1080 screen here).
        hints = self.display.run(["xprop", "-id", str(self.window), "WM_NORMAL_HINTS"]).stdout
        self.assertIn("program specified maximum size: 1920 by 1080", hints)
        self.assertTrue(wait_until(lambda: self.geometry()[2:] != (0, 0), 5))
        _, _, w, h = self.geometry()
        self.assertLessEqual(w, 1920)
        self.assertLessEqual(h, 1080)
        self.assertIsNone(self.client.proc.poll(), self.client.log())
        # And it still answers: a double-click on the caption maximizes it.
        self.click(600, 19, repeat=2)
        self.assertTrue(wait_until(self.maximized, 10), self.geometry())
        self.assertIsNone(self.client.proc.poll(), self.client.log())

    def test_icon_opens_the_system_menu_whose_close_closes(self):
        self.click(23, 21)
        menu = wait_until(lambda: [w for w in self.client.window_ids() if w != self.window], 10)
        self.assertTrue(menu, "no system menu")
        mx, my, _, _ = window_geometry(self.display, menu[0])
        sx, sy = self.at(23, 21)
        self.assertLess(abs(mx - sx) + abs(my - sy), 40, "the menu opens at the pointer")
        self.xdo("key", "c")  # &Close
        self.assertEqual(self.client.wait(10), 0, self.client.log())

    def test_close_button_ends_the_process_also_when_maximized(self):
        self.click(-20, 19)
        self.assertEqual(self.client.wait(10), 0, self.client.log())

    def test_about_button_loads_the_about_page_only_for_a_whole_click(self):
        sx, sy = self.at(-86, 19)
        self.xdo("mousemove", sx, sy)
        self.xdo("mousedown", 1)
        self.xdo("mousemove", sx - 200, sy + 300)  # off the button
        self.xdo("mouseup", 1)
        time.sleep(0.5)  # a load would have been asked for by now
        self.assertEqual(self.server.seen(ABOUT), [])
        self.click(-86, 19)
        self.assertTrue(self.server.wait_for(ABOUT, 10))
        self.assertEqual(self.server.seen(ABOUT), [ABOUT + "?v3.7.1.1607051743"])

    def test_hover_frame_and_rounded_corners_show(self):
        self.restore()
        x, y, w, h = self.geometry()
        shot = temp_path(".png")
        self.addCleanup(lambda: os.path.exists(shot) and os.unlink(shot))

        def pixel(px, py):
            out = subprocess.run(["convert", shot, "-format", "%%[pixel:p{%d,%d}]" % (px, py), "info:"],
                                 capture_output=True, text=True).stdout
            return out.strip()

        self.xdo("mousemove", x + w // 2, y + 300)  # off every button
        time.sleep(0.3)
        self.display.screenshot(shot)
        normal = pixel(x + w - 28, y + 19)
        # The corner pixels are outside the rounded region: the desktop shows there, not
        # the frame's own pixel just inside.
        corners = [((x, y), (x + 4, y + 4)), ((x + w - 1, y), (x + w - 5, y + 4)),
                   ((x, y + h - 1), (x + 4, y + h - 5)), ((x + w - 1, y + h - 1), (x + w - 5, y + h - 5))]
        for outside, inside in corners:
            self.assertNotEqual(pixel(*outside), pixel(*inside), outside)

        self.xdo("mousemove", *self.at(-28, 19))  # onto the close button

        def hovered():
            self.display.screenshot(shot)
            return pixel(x + w - 28, y + 19) != normal

        self.assertTrue(wait_until(hovered, 5), "the close button shows its hover frame")
        shutil.copy(shot, os.path.join(tempfile.gettempdir(), "tessera-frame-hover.png"))


if __name__ == "__main__":
    unittest.main()
