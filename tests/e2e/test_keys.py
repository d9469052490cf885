"""The keys users expect, pressed on the built client as a user presses them: F5 and Ctrl+R
reload, Alt+Left and Alt+Right walk the history, Ctrl+plus zooms and the next start keeps
the zoom (and the settings keep nothing of the login), Ctrl+F finds a word and marks every
match, and a page-opened window answers F5 too."""

import os
import shutil
import subprocess
import unittest

from harness import OwnClientTestCase, evaluate_in_page, window_geometry, work_dir
from testbed import closed_port, temp_path, wait_until

PASSWORD = "k3ys-S3cret"

PORTAL = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>portal</title></head>
<body style="margin:0;font:32px sans-serif">
<p style="margin:200px 40px">%s</p>
<script>fetch('/loaded?' + Date.now());</script></body></html>""" % "".join(
    '<span style="margin-right:60px">tile</span>' for _ in range(5))

SECOND = """<!DOCTYPE html><html><body><p>second</p>
<script>fetch('/second-loaded?' + Date.now());</script></body></html>"""

# The whole page is a link, or a button that opens a window.
LINK = """<!DOCTYPE html><html><body style="margin:0">
<a href="/second" style="position:fixed;left:0;top:0;width:100%;height:100%">second</a>
<script>fetch('/loaded?' + Date.now());</script></body></html>"""

OPENER = """<!DOCTYPE html><html><body style="margin:0">
<button style="position:fixed;left:0;top:0;width:100%;height:100%"
 onclick="window.open('/popup', 'w', 'width=600,height=400')">open</button>
<script>fetch('/loaded?' + Date.now());</script></body></html>"""

POPUP = """<!DOCTYPE html><html><body><p>popup</p>
<script>fetch('/popup-loaded?' + Date.now());</script></body></html>"""

ACTIVE_MATCH = (255, 150, 50)  # the engine's marks of the active match and of the others
OTHER_MATCH = (255, 255, 0)


def screen_pixels(display, x, y, width, height):
    """The screen's rectangle as rows of (r, g, b)."""
    shot = temp_path(".png")
    display.screenshot(shot)
    try:
        raw = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (width, height, x, y),
                              "-depth", "8", "rgb:-"], capture_output=True, timeout=30).stdout
    finally:
        os.unlink(shot)
    return [[tuple(raw[(r * width + c) * 3:(r * width + c) * 3 + 3]) for c in range(width)]
            for r in range(height)]


def marked_matches(rows):
    """The matches the engine marks, left to right, as 'active' or 'other': runs of
    columns holding a mark's colour."""
    runs, current = [], None
    for column in range(len(rows[0])):
        colours = {row[column] for row in rows}
        kind = "active" if ACTIVE_MATCH in colours else "other" if OTHER_MATCH in colours else None
        if kind and current is None:
            runs.append(kind)
        elif kind == "active" and current == "other":
            runs[-1] = "active"
        current = kind
    return runs


class KeysTest(OwnClientTestCase):
    def setUp(self):
        super().setUp()
        self.server.route("/", PORTAL)
        self.server.route("/second", SECOND)
        self.server.route("/popup", POPUP)
        for path in ("/loaded", "/second-loaded", "/popup-loaded"):
            self.server.route(path, "", content_type="text/plain")
        self.cwd = work_dir()
        self.addCleanup(shutil.rmtree, self.cwd, True)
        self.debug_port = closed_port()
        self.env = {
            "XDG_CACHE_HOME": os.path.join(self.cwd, "home", ".cache"),
            "QTWEBENGINE_REMOTE_DEBUGGING": "127.0.0.1:%d" % self.debug_port,
        }

    def start(self):
        loads = len(self.server.seen("/loaded"))
        client, self.window, _ = super().start("", args=("alice&" + PASSWORD,), cwd=self.cwd, env=self.env)
        self.assertTrue(wait_until(lambda: len(self.server.seen("/loaded")) > loads), client.log())
        return client

    def key(self, *keys):
        self.display.run(["xdotool", "key", *keys])

    def loads(self, path="/loaded"):
        return len(self.server.seen(path))

    def press_until(self, keys, done, attempts=10):
        """Presses keys until done() holds: a page takes keys once it has drawn."""
        for _ in range(attempts):
            self.key(*keys)
            if wait_until(done, 2.0):
                return True
        return False

    def evaluate(self, expression):
        return evaluate_in_page(self.debug_port, expression)

    def zoom(self):
        return self.evaluate("devicePixelRatio")

    def quit(self, client):
        client.terminate()
        self.assertEqual(client.wait(), 0, client.log())

    def click_page_until(self, done):
        """Clicks the middle of the main window's page until done() holds."""
        x, y, width, height = window_geometry(self.display, self.window)
        self.display.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2)])
        for _ in range(10):
            self.display.run(["xdotool", "click", "1"])
            if wait_until(done, 2.0):
                return True
        return False

    def test_f5_and_ctrl_r_reload_and_alt_arrows_walk_the_history(self):
        self.server.route("/", LINK)
        client = self.start()
        before = self.loads()
        self.assertTrue(self.press_until(["F5"], lambda: self.loads() > before))
        before = self.loads()
        self.key("ctrl+r")
        self.assertTrue(wait_until(lambda: self.loads() == before + 1))

        # Back and forward walk what the user did (entries made without a click are
        # the engine's to skip).
        self.assertTrue(self.click_page_until(lambda: self.server.seen("/second-loaded")))
        where = lambda: self.evaluate("location.pathname")
        self.assertTrue(wait_until(lambda: where() == "/second"))
        self.assertTrue(self.press_until(["alt+Left"], lambda: where() == "/"), where())
        self.assertTrue(self.press_until(["alt+Right"], lambda: where() == "/second"), where())
        self.quit(client)

    def test_the_zoom_is_kept_for_the_next_start_and_the_settings_keep_no_password(self):
        client = self.start()
        self.assertEqual(self.zoom(), 1)
        self.assertTrue(self.press_until(["ctrl+plus"], lambda: abs(self.zoom() - 1.1) < 1e-6))
        self.key("ctrl+plus")
        self.assertTrue(wait_until(lambda: abs(self.zoom() - 1.25) < 1e-6))
        self.quit(client)
        settings = os.path.join(self.cwd, "config", "Local AppWizard-Generated Applications",
                                "ORVANE.conf")
        with open(settings, encoding="utf-8") as f:
            text = f.read()
        self.assertIn("ZoomPercent=125", text)
        self.assertNotIn("S3cret", text)

        client = self.start()
        self.assertTrue(wait_until(lambda: abs(self.zoom() - 1.25) < 1e-6), self.zoom())
        self.key("ctrl+0")
        self.assertTrue(wait_until(lambda: self.zoom() == 1))
        self.key("ctrl+minus")
        self.assertTrue(wait_until(lambda: abs(self.zoom() - 0.9) < 1e-6))
        self.quit(client)

    def test_ctrl_f_finds_a_word_marks_every_match_and_steps_through_them(self):
        client = self.start()
        x, y, width, height = window_geometry(self.display, self.window)
        # The row of words, and the client area's top right where the bar hangs.
        words = (x + 10, y + 215, 900, 70)
        bar_area = (x + width - 420, y + 40, 400, 40)

        def matches():
            return marked_matches(screen_pixels(self.display, *words))

        def bar_shown():
            band = [p for row in screen_pixels(self.display, *bar_area) for p in row
                    if max(p) < 70]
            return len(band) > 400 * 40 // 2

        self.assertFalse(bar_shown())
        self.key("ctrl+f")
        self.assertTrue(wait_until(bar_shown))
        self.display.run(["xdotool", "type", "--delay", "50", "tile"])
        self.assertTrue(wait_until(lambda: matches() == ["active"] + ["other"] * 4), matches())
        self.key("Return")
        self.assertTrue(wait_until(lambda: matches() == ["other", "active"] + ["other"] * 3),
                        matches())
        self.key("shift+Return")
        self.key("shift+Return")
        self.assertTrue(wait_until(lambda: matches() == ["other"] * 4 + ["active"]), matches())
        self.key("Escape")
        self.assertTrue(wait_until(lambda: not bar_shown()))
        self.assertTrue(wait_until(lambda: matches() == []), matches())
        # The page has the keys again.
        before = self.loads()
        self.key("F5")
        self.assertTrue(wait_until(lambda: self.loads() == before + 1))
        self.quit(client)

    def test_a_page_opened_window_answers_f5_and_the_opener_does_not_reload(self):
        self.server.route("/", OPENER)
        client = self.start()
        self.assertTrue(self.click_page_until(lambda: self.server.seen("/popup-loaded")))
        popup = wait_until(lambda: [w for w in client.window_ids() if w != self.window])
        self.assertTrue(popup)
        self.assertTrue(wait_until(
            lambda: self.display.run(["xdotool", "getactivewindow"]).stdout.strip() == str(popup[0])))
        opener_loads = self.loads()
        before = self.loads("/popup-loaded")
        self.assertTrue(self.press_until(["F5"], lambda: self.loads("/popup-loaded") > before))
        self.assertEqual(self.loads(), opener_loads)
        self.quit(client)


if __name__ == "__main__":
    unittest.main()
