"""The window's fullscreen: F11 and a page's element fullscreen (a camera tile clicked) fill
the screen without the caption; Esc, the page's exitFullscreen() and F11 again give back the
skinned window as it was."""

import os
import unittest
import urllib.parse

from harness import OwnClientTestCase, Picture, evaluate_in_page, skin_image, window_geometry
from testbed import closed_port, temp_path, wait_until

# A grid of one camera tile; every change the page sees is reported with its sizes.
PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>cameras</title></head>
<body style="margin:0;background:#fff">
<div id=tile style="position:absolute;left:100px;top:100px;width:400px;height:300px;background:#1a7f37"></div>
<script>
function report(kind) {
  fetch('%(base)s/report?' + new URLSearchParams({kind: kind, w: innerWidth, h: innerHeight,
        sw: screen.width, sh: screen.height, fs: document.fullscreenElement ? 1 : 0}));
}
addEventListener('load', function () { report('load'); });
addEventListener('resize', function () { report('resize'); });
document.addEventListener('fullscreenchange', function () { report('fullscreen'); });
tile.addEventListener('click', function () { tile.requestFullscreen(); });
</script></body></html>"""

TILE = (26, 127, 55)  # the tile's colour


def maximized(display, window):
    return "_NET_WM_STATE_MAXIMIZED_VERT" in display.run(["xprop", "-id", str(window), "_NET_WM_STATE"]).stdout


def fullscreen(display, window):
    return "_NET_WM_STATE_FULLSCREEN" in display.run(["xprop", "-id", str(window), "_NET_WM_STATE"]).stdout


class FullScreenTest(OwnClientTestCase):
    def setUp(self):
        super().setUp()
        self.server.route("/report", "", content_type="text/plain")
        self.debug_port = closed_port()
        self.client, self.window, self.cwd = self.start(
            PAGE % {"base": self.server.base},
            env={"QTWEBENGINE_REMOTE_DEBUGGING": "127.0.0.1:%d" % self.debug_port})
        self.assertTrue(wait_until(lambda: self.reports("load"), 20), self.client.log())
        self.assertTrue(wait_until(lambda: maximized(self.display, self.window), 10))
        self.shot = temp_path(".png")
        self.addCleanup(lambda: os.path.exists(self.shot) and os.unlink(self.shot))

    def reports(self, kind=None):
        out = []
        for r in self.server.seen("/report"):
            q = dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(r).query))
            if kind is None or q["kind"] == kind:
                out.append({k: (v if k == "kind" else int(v)) for k, v in q.items()})
        return out

    def geometry(self):
        return window_geometry(self.display, self.window)

    def screen_pixel(self, x, y):
        self.display.screenshot(self.shot)
        return Picture(self.shot).pixel(x, y)

    def caption_shows(self):
        """The caption's middle, as the skin's template has it, at the top of the window."""
        x, y, w, _ = self.geometry()
        return self.screen_pixel(x + w // 2, y + 19) == skin_image("dialog/DialogBkg.png").pixel(52, 19)

    def page_sizes(self):
        """The page's window and screen sizes as it sees them now (its reports can reach the
        server out of order)."""
        sizes = evaluate_in_page(self.debug_port, "[innerWidth, innerHeight, screen.width, screen.height].join()")
        if not sizes:
            return None
        w, h, sw, sh = (int(v) for v in sizes.split(","))
        return {"w": w, "h": h, "sw": sw, "sh": sh}

    def page_fills_the_screen(self):
        sizes = self.page_sizes()
        return bool(sizes) and (sizes["w"], sizes["h"]) == self.display.size == (sizes["sw"], sizes["sh"])

    def assert_skinned_window_back(self, geometry, zoomed=True):
        self.assertTrue(wait_until(lambda: not fullscreen(self.display, self.window), 10))
        self.assertTrue(wait_until(lambda: self.geometry() == geometry, 10), (self.geometry(), geometry))
        self.assertEqual(maximized(self.display, self.window), zoomed)
        self.assertTrue(wait_until(self.caption_shows, 10), "the caption is back")
        _, _, w, h = geometry
        # The browser is back in the client area, which it covers exactly.
        self.assertTrue(wait_until(lambda: (self.page_sizes() or {}).get("w") == w - 6 and
                                   self.page_sizes()["h"] == h - 41, 10), (self.page_sizes(), geometry))

    def click_tile(self):
        x, y, _, _ = self.geometry()
        self.display.run(["xdotool", "mousemove", str(x + 3 + 300), str(y + 38 + 250), "click", "1"])

    def test_f11_fills_the_screen_and_escape_gives_the_window_back(self):
        before = self.geometry()
        self.display.run(["xdotool", "windowactivate", "--sync", str(self.window), "key", "F11"])
        self.assertTrue(wait_until(lambda: fullscreen(self.display, self.window), 10))
        self.assertTrue(wait_until(lambda: self.geometry() == (0, 0) + self.display.size, 10), self.geometry())
        # The page covers the whole window: its white where the caption was.
        self.assertTrue(wait_until(self.page_fills_the_screen, 10), self.page_sizes())
        self.assertTrue(wait_until(lambda: self.screen_pixel(self.display.size[0] // 2, 19) == (255, 255, 255), 10),
                        "the page's white where the caption was")
        self.display.run(["xdotool", "key", "Escape"])
        self.assert_skinned_window_back(before)
        # F11 twice goes there and back as well.
        self.display.run(["xdotool", "key", "F11"])
        self.assertTrue(wait_until(lambda: fullscreen(self.display, self.window), 10))
        self.display.run(["xdotool", "key", "F11"])
        self.assert_skinned_window_back(before)

    def test_a_tile_fills_the_screen_until_the_page_or_escape_ends_it(self):
        before = self.geometry()
        for leave in ("page", "Escape"):
            seen = len(self.reports("fullscreen"))
            self.click_tile()
            self.assertTrue(wait_until(lambda: len(self.reports("fullscreen")) > seen, 10), self.reports())
            self.assertEqual(self.reports("fullscreen")[-1]["fs"], 1)
            self.assertTrue(wait_until(lambda: fullscreen(self.display, self.window), 10))
            self.assertTrue(wait_until(self.page_fills_the_screen, 10), self.page_sizes())
            # The page's report can come before its pixels reach the screen.
            self.assertTrue(wait_until(lambda: self.screen_pixel(5, 5) == TILE, 10), "the tile covers the screen's corner")
            if leave == "page":
                evaluate_in_page(self.debug_port, "document.exitFullscreen()")
            else:
                self.display.run(["xdotool", "key", "Escape"])
            self.assertTrue(wait_until(lambda: self.reports("fullscreen")[-1]["fs"] == 0, 10), leave)
            self.assert_skinned_window_back(before)

    def test_a_restored_window_comes_back_where_it_was(self):
        x, y, w, _ = self.geometry()
        self.display.run(["xdotool", "mousemove", str(x + w // 2), str(y + 19), "click", "--repeat", "2",
                          "--delay", "80", "1"])
        self.assertTrue(wait_until(lambda: not maximized(self.display, self.window), 10))
        self.display.run(["xdotool", "mousemove", "10", "10"])
        before = self.geometry()
        self.click_tile()
        self.assertTrue(wait_until(lambda: fullscreen(self.display, self.window), 10))
        self.display.run(["xdotool", "key", "Escape"])
        self.assert_skinned_window_back(before, zoomed=False)


if __name__ == "__main__":
    unittest.main()
