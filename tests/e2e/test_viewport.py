"""The page fits the client area at every size: at 1366x768, 1920x1080, 2560x1440 and
3840x2160, at a scale of 1, 1.25, 1.5 and 2, maximized and restored, the page's
innerWidth and innerHeight are the client area (the window less its 3-pixel borders and
38-pixel caption) in device-independent pixels, wherever the window stands. At a fractional scale the engine rounds
the view's device pixels up, so the page may see one pixel more than the area holds."""

import json
import shutil
import unittest

from harness import Client, evaluate_in_page, own_folders, window_geometry, work_area, work_dir
from testbed import Display, Server, closed_port, wait_until

PAGE = "<!DOCTYPE html><html><body style='margin:0'>page</body></html>"
SIZES = [(1366, 768), (1920, 1080), (2560, 1440), (3840, 2160)]
SCALES = ["1", "1.25", "1.5", "2"]


def maximized(display, window):
    return "_NET_WM_STATE_MAXIMIZED_VERT" in display.run(["xprop", "-id", str(window), "_NET_WM_STATE"]).stdout


class ViewportTest(unittest.TestCase):
    def setUp(self):
        self.server = Server()
        self.addCleanup(self.server.close)
        self.server.route("/probe", "ok", content_type="text/plain")
        self.cwd = work_dir({"request.html": PAGE, "offline/main.debug.htm": PAGE})
        self.addCleanup(shutil.rmtree, self.cwd, True)

    def check(self, display, window, port, scale, state):
        """The page's size against the client area of the window as it stands now."""
        s = float(scale)

        def sizes():
            _, _, w, h = window_geometry(display, window)
            client = (round(w / s) - 6, round(h / s) - 41)
            inner = evaluate_in_page(port, "JSON.stringify([innerWidth, innerHeight])")
            return client, tuple(json.loads(inner)) if inner else None

        slack = 0 if s.is_integer() else 1

        def fits():
            client, inner = sizes()
            return inner is not None and all(0 <= i - c <= slack for i, c in zip(inner, client))

        self.assertTrue(wait_until(fits, 10), "%s: client area, page %s" % (state, sizes()))

    def test_the_page_is_the_client_area(self):
        for width, height in SIZES:
            with Display(width, height) as display:
                for scale in SCALES:
                    with self.subTest(screen="%dx%d" % (width, height), scale=scale):
                        port = closed_port()
                        env = {"TESSERA_PROBE_URL": self.server.base + "/probe", "QT_SCALE_FACTOR": scale,
                               "QTWEBENGINE_REMOTE_DEBUGGING": "127.0.0.1:%d" % port, **own_folders(self.cwd)}
                        client = Client(display, self.cwd, (), env)
                        try:
                            window = client.main_window()
                            self.assertTrue(window, client.log())
                            area = work_area(display)
                            self.assertTrue(wait_until(lambda: window_geometry(display, window)[2:] == area[2:],
                                                       10), window_geometry(display, window))
                            self.check(display, window, port, scale, "maximized")
                            # Restored by a double click on the caption.
                            x, y, w, _ = window_geometry(display, window)
                            display.run(["xdotool", "mousemove", str(x + w // 2), str(y + int(19 * float(scale))),
                                         "click", "--repeat", "2", "--delay", "80", "1"])
                            self.assertTrue(wait_until(lambda: not maximized(display, window), 10))
                            self.check(display, window, port, scale, "restored")
                            # Moved to where its device pixels fall between two of the
                            # page's (at 1.25, 1.5 and 2), the page keeps the area's size.
                            display.run(["xdotool", "windowmove", str(window), "7", "7"])
                            self.assertTrue(wait_until(lambda: window_geometry(display, window)[:2] == (7, 7),
                                                       10), window_geometry(display, window))
                            self.check(display, window, port, scale, "moved")
                        finally:
                            client.terminate()
                            client.wait(15)
                            client.close()


if __name__ == "__main__":
    unittest.main()
