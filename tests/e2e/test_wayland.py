"""The skinned frame under a Wayland compositor (weston), driven with the mouse over its
window: maximize and restore by the button and by a double-click on the caption, moves and
resizes by the mouse with the smallest size kept, the rounded corners, fullscreen, the
system menu, the close button. Wayland tells a client neither its position nor the
pointer's on the screen, so the window is found where the screenshot shows its frame."""

import os
import re
import unittest

from harness import OwnClientTestCase, Picture, evaluate_in_page, skin_image
from testbed import WaylandDisplay, closed_port, temp_path, wait_until

PAGE = "<!DOCTYPE html><html><body style='margin:0;background:#fff'>page</body></html>"
OUTPUT = (1600, 1000)
PANEL = 32  # weston's panel at the top of its output


class Frame:
    """The frame's colours from the skin: the caption's last row, the border and its outer
    hairline."""

    def __init__(self):
        template = skin_image("dialog/DialogBkg.png")
        self.separator = template.pixel(60, 37)
        self.border = template.pixel(1, 100)
        self.edge = template.pixel(0, 100)

    def find(self, shot):
        """(x, y, width, height) of the window whose frame the screenshot shows, or None: the
        caption's last row is the longest run of its colour, between the two outer
        hairlines; the border runs down from there to the bottom hairline."""
        run_of = re.compile(b"(?:" + re.escape(bytes(self.separator)) + b")+")
        stride = shot.width * 3
        best = (0, 0, 0)
        for row in range(shot.height):
            for m in run_of.finditer(shot.data, row * stride, (row + 1) * stride):
                start = m.start() + (-m.start() % 3)  # whole pixels only
                run = (m.end() - start) // 3
                if run > best[0]:
                    best = (run, (start - row * stride) // 3, row)
        run, start, row = best
        if run < 500:
            return None
        x, y, width = start - 1, row - 37, run + 2
        bottom = row + 1
        while bottom < shot.height and shot.pixel(x + 1, bottom) == self.border:
            bottom += 1
        return (x, y, width, bottom + 1 - y)


class WaylandCase(OwnClientTestCase):
    """The client under weston, on a page served from 127.0.0.1, with its own folders."""

    DISPLAY = WaylandDisplay
    DISPLAY_SIZE = OUTPUT

    def setUp(self):
        super().setUp()
        self.debug_port = closed_port()
        self.client, _, self.cwd = self.start_on_weston(PAGE)

    def start_on_weston(self, page, cwd=None):
        """A client on weston, whose windows xdotool does not see (the tests find them on
        screenshots)."""
        return self.start(page, cwd=cwd, expect_window=False,
                          env={"QTWEBENGINE_REMOTE_DEBUGGING": "127.0.0.1:%d" % self.debug_port})

    def settled(self, timeout=10):
        """True once two screenshots in a row are alike: weston 14 gives a window no pointer
        input while it still animates its mapping."""
        shot = temp_path(".png")
        frames = []

        def alike():
            self.display.screenshot(shot)
            with open(shot, "rb") as f:
                frames.append(f.read())
            return len(frames) > 1 and frames[-1] == frames[-2]

        try:
            return wait_until(alike, timeout, interval=0.2)
        finally:
            if os.path.exists(shot):
                os.unlink(shot)

    def park(self):
        """Weston's pointer where it covers none of the frame the tests look at."""
        self.display.pointer(OUTPUT[0] - 250, OUTPUT[1] - 150)

    def click(self, x, y, repeat=1):
        self.display.pointer(x, y)
        self.display.run(["xdotool", "click", "--repeat", str(repeat), "--delay", "80", "1"])
        self.park()


class WaylandTest(WaylandCase):
    def setUp(self):
        super().setUp()
        self.frame = Frame()
        self.shot = temp_path(".png")
        self.park()
        self.assertTrue(wait_until(lambda: self.window() == self.maximized_rect(), 30),
                        (self.window(), self.client.log()))

    def tearDown(self):
        super().tearDown()
        if os.path.exists(self.shot):
            os.unlink(self.shot)

    def maximized_rect(self):
        return (0, PANEL, OUTPUT[0], OUTPUT[1] - PANEL)

    def picture(self):
        self.display.screenshot(self.shot)
        return Picture(self.shot)

    def window(self):
        return self.frame.find(self.picture())

    def drag(self, start, end):
        self.display.pointer(*start)
        self.display.run(["xdotool", "mousedown", "1"])
        for i in range(1, 11):
            self.display.run(["xdotool", "mousemove", str(start[0] + (end[0] - start[0]) * i // 10),
                              str(start[1] + (end[1] - start[1]) * i // 10)])
        self.display.run(["xdotool", "mouseup", "1"])
        self.park()

    def answers(self, rect):
        """The client lives and its page has been laid out for the window's client area."""
        _, _, w, h = rect
        size = lambda: evaluate_in_page(self.debug_port, "innerWidth + 'x' + innerHeight")
        return self.client.proc.poll() is None and wait_until(lambda: size() == "%dx%d" % (w - 6, h - 41), 10)

    def restored(self):
        """The window's rectangle once it is narrower than maximized, and the same on two
        screenshots (a window being resized may show a frame half drawn)."""
        found = self.window()
        if not found or found[2] >= OUTPUT[0] or self.window() != found:
            return None
        return found

    def test_maximize_and_restore_by_button_and_caption_double_click(self):
        x, y, w, _ = self.maximized_rect()
        self.click(x + w - 42, y + 19)  # maximize/restore
        rect = wait_until(self.restored, 10)
        self.assertTrue(rect, self.client.log())
        self.assertTrue(self.answers(rect))
        self.click(rect[0] + rect[2] - 42, rect[1] + 19)
        self.assertTrue(wait_until(lambda: self.window() == self.maximized_rect(), 10), self.client.log())
        self.assertTrue(self.answers(self.maximized_rect()))
        self.click(x + w // 2, y + 19, repeat=2)
        rect = wait_until(self.restored, 10)
        self.assertTrue(rect, self.client.log())
        self.click(rect[0] + rect[2] // 2, rect[1] + 19, repeat=2)
        self.assertTrue(wait_until(lambda: self.window() == self.maximized_rect(), 10), self.client.log())
        self.assertTrue(self.answers(self.maximized_rect()))

    def test_moves_and_resizes_keep_the_smallest_size_and_the_rounded_corners(self):
        x, y, w, _ = self.maximized_rect()
        self.click(x + w // 2, y + 19, repeat=2)
        x, y, w, h = wait_until(self.restored, 10)
        self.drag((x + 400, y + 19), (x + 550, y + 99))
        moved = wait_until(lambda: (self.window() or (0, 0))[:2] == (x + 150, y + 80), 10)
        self.assertTrue(moved, (self.window(), (x + 150, y + 80)))
        x, y, w, h = self.window()
        self.assertEqual((w, h), (self.restored()[2], self.restored()[3]))
        # The corner pixels are outside the rounded region: the desktop shows there.
        shot = self.picture()
        for outside, inside in (((x, y), (x + 4, y + 4)), ((x + w - 1, y + h - 1), (x + w - 5, y + h - 5))):
            self.assertNotEqual(shot.pixel(*outside), shot.pixel(*inside), outside)
        # The bottom-right corner, dragged far up and left.
        self.drag((x + w - 2, y + h - 2), (x + 100, y + 100))
        self.assertTrue(wait_until(lambda: (self.window() or (0, 0, 0, 0))[2:] == (951, 681), 10), self.window())
        self.assertTrue(self.answers(self.window()))

    def test_fullscreen_and_back(self):
        self.click(800, 500)
        self.display.run(["xdotool", "key", "F11"])
        page_everywhere = lambda: self.picture().pixel(OUTPUT[0] // 2, 19) == (255, 255, 255)
        self.assertTrue(wait_until(lambda: self.window() is None and page_everywhere(), 10), self.client.log())
        self.assertTrue(wait_until(lambda: evaluate_in_page(self.debug_port, "innerWidth + 'x' + innerHeight")
                                   == "%dx%d" % OUTPUT, 10))
        self.display.run(["xdotool", "key", "Escape"])
        self.assertTrue(wait_until(lambda: self.window() == self.maximized_rect(), 10), self.client.log())
        self.assertTrue(self.answers(self.maximized_rect()))

    def test_a_second_start_shows_the_minimized_window_again(self):
        # The compositor never says a window is minimized, nor takes a client's request
        # to leave that state: the window is mapped anew, maximized as it was.
        x, y, w, _ = self.maximized_rect()
        self.click(x + w - 64, y + 19)  # minimize
        self.assertTrue(wait_until(lambda: self.window() is None, 10), self.client.log())
        second, _, _ = self.start_on_weston(PAGE, cwd=self.cwd)
        self.assertEqual(second.wait(30), 0, second.log())
        self.assertIn("brought it to the front", second.log())
        self.assertTrue(wait_until(lambda: self.window() == self.maximized_rect(), 10), self.client.log())
        self.assertTrue(self.answers(self.maximized_rect()))

    def test_close_button_ends_the_process(self):
        x, y, w, _ = self.maximized_rect()
        self.click(x + w - 20, y + 19)
        self.assertEqual(self.client.wait(15), 0, self.client.log())

    def test_system_menu_opens_at_the_icon_and_closes_the_window(self):
        x, y, _, _ = self.maximized_rect()
        before = self.picture()
        self.click(x + 23, y + 21)
        menu = lambda: self.picture().region(x + 30, y + 40, 60, 60) != before.region(x + 30, y + 40, 60, 60)
        self.assertTrue(wait_until(menu, 10), "no menu below the icon")
        self.display.run(["xdotool", "key", "c"])  # &Close
        self.assertEqual(self.client.wait(15), 0, self.client.log())


class WaylandDoubleScaleTest(WaylandCase):
    """At a device pixel ratio of 2 the output (800 x 500 device-independent pixels) is
    smaller than the window's smallest size (951 x 681), and the compositor's maximized
    size smaller still (its panel): the window takes the sizes the compositor gives while
    maximized, and keeps its smallest size, bounded by the screen, once restored."""

    CLIENT_ENV = {"QT_SCALE_FACTOR": "2"}
    # The page's size in the window, in device-independent pixels, maximized and restored.
    MAXIMIZED = "794x%d@2" % ((OUTPUT[1] - PANEL) // 2 - 41)
    RESTORED = "794x%d@2" % (OUTPUT[1] // 2 - 41)

    def page_size(self):
        return evaluate_in_page(self.debug_port, "innerWidth + 'x' + innerHeight + '@' + devicePixelRatio")

    def lives_with_page(self, size):
        return wait_until(lambda: self.client.proc.poll() is None and self.page_size() == size, 30)

    def caption_double_click(self):
        self.assertTrue(self.settled())
        self.click(OUTPUT[0] // 2, PANEL + 38, repeat=2)

    def test_maximized_at_start_restored_and_maximized_again_by_the_caption(self):
        self.assertTrue(self.lives_with_page(self.MAXIMIZED), (self.page_size(), self.client.log()))
        self.caption_double_click()
        self.assertTrue(self.lives_with_page(self.RESTORED), (self.page_size(), self.client.log()))
        self.caption_double_click()
        self.assertTrue(self.lives_with_page(self.MAXIMIZED), (self.page_size(), self.client.log()))
        self.click(OUTPUT[0] - 40, PANEL + 38)  # the close button
        self.assertEqual(self.client.wait(15), 0, self.client.log())


if __name__ == "__main__":
    unittest.main()
