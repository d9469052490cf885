"""The bars of the window (the download bar along the bottom, the find bar under the
caption) drawn from the skin's art for the pixel ratio of the screen the window is on: at a
ratio of 2 from the double-size art, and again from the other art after a move to a screen
of another ratio. Two screens side by side on one X display (RandR monitors), scaled 1 and
2; a skin whose caption middle is red in its 1x art and blue in its 2x art shows which art
a bar took."""

import os
import shutil
import subprocess
import threading
import unittest

from harness import EXE, OwnClientTestCase, Picture, window_geometry
from testbed import Display, temp_path, wait_until

SIZE = 1 << 20
PORTAL = ("<!DOCTYPE html><html><body style='margin:0;background:#fff'><p>portal</p><script>"
          "addEventListener('load', function () { location.href = '/big.bin'; });"
          "</script></body></html>")
RED, BLUE = (220, 20, 20), (20, 20, 220)


def skinned_copy(folder):
    """The client copied into folder beside the default skin, whose caption middle (the
    band the bars are drawn from: columns 50 to 54, rows 1 to 37) is red in the 1x art and
    blue in the 2x art."""
    exe = os.path.join(folder, "tessera")
    shutil.copy2(EXE, exe)
    skins = os.path.join(folder, "Skins")
    shutil.copytree(os.path.join(os.path.dirname(EXE), "Skins"), skins)
    dialog = os.path.join(skins, "Default", "dialog")
    for name, colour, rect in (("DialogBkg.png", RED, "50,1 54,37"), ("DialogBkg@2x.png", BLUE, "100,2 109,75")):
        path = os.path.join(dialog, name)
        subprocess.run(["convert", path, "-fill", "rgb(%d,%d,%d)" % colour, "-draw", "rectangle " + rect, path],
                       check=True)
    return exe


def near(pixel, colour):
    return all(abs(p - c) < 40 for p, c in zip(pixel, colour))


class BarScaleTest(OwnClientTestCase):
    @classmethod
    def setUpClass(cls):
        # One X screen, two monitors on it: the left at ratio 1, the right at ratio 2.
        cls.display = Display(3840, 2160).__enter__()
        for argv in (["xrandr", "--setmonitor", "left", "1920/508x2160/571+0+0", "screen"],
                     ["xrandr", "--setmonitor", "right", "1920/508x2160/571+1920+0", "none"]):
            if cls.display.run(argv).returncode != 0:
                cls.display.__exit__(None, None, None)
                raise unittest.SkipTest("no RandR monitors on this X server")

    def setUp(self):
        super().setUp()
        self.rest = threading.Event()
        self.addCleanup(self.rest.set)

        def big(_):
            def body():
                yield b"a" * (SIZE // 4)
                self.rest.wait(60)
                yield b"b" * (SIZE - SIZE // 4)
            return 200, {"Content-Type": "application/octet-stream", "Content-Length": str(SIZE),
                         "Content-Disposition": "attachment; filename=big.bin"}, body()
        self.server.routes["/big.bin"] = big
        self.folder = temp_path()
        os.unlink(self.folder)
        os.makedirs(self.folder)
        self.addCleanup(shutil.rmtree, self.folder, True)

    def colours(self, main):
        """The colour in the middle of the download bar's band and in the find bar's, in a
        screenshot: RED, BLUE or None."""
        x, y, w, h = window_geometry(self.display, main)
        shot = temp_path(".png")
        self.addCleanup(lambda: os.path.exists(shot) and os.unlink(shot))
        self.display.screenshot(shot)
        picture = Picture(shot)
        ratio = 2 if x >= 1920 else 1

        def which(samples):
            for colour in (RED, BLUE):
                if sum(near(picture.pixel(px, py), colour) for px, py in samples) > len(samples) * 3 // 4:
                    return colour
            return None
        # The download bar: a row along the bottom, above the 3-pixel border, empty in the
        # middle; the find bar: 380 wide, 18 from the right edge, its bottom margin.
        bottom = [(x + w // 2 + i * ratio, y + h - (3 + 4) * ratio) for i in range(-40, 40, 4)]
        find_left = x + w - (3 + 18 + 380) * ratio
        find = [(find_left + (12 + i) * ratio, y + (38 + 38 - 3) * ratio) for i in range(0, 160, 8)]
        return which(bottom), which(find)

    def test_the_bars_take_the_art_of_their_screens_ratio(self):
        exe = skinned_copy(self.folder)
        env = {"QT_SCREEN_SCALE_FACTORS": "left=1;right=2"}
        client, main, cwd = self.start("", args=("alice&pw",), portal=PORTAL, env=env, exe=exe)
        dialog = self.other_window(client, main)
        self.xdo("windowactivate", "--sync", dialog)
        self.xdo("key", "Return")
        partial = os.path.join(cwd, "home", "Downloads", "big.bin.download")
        self.assertTrue(wait_until(lambda: os.path.exists(partial), 20), client.log())
        # A window of its own size, wholly on one screen.
        self.xdo("windowstate", "--remove", "MAXIMIZED_VERT,MAXIMIZED_HORZ", main)
        self.xdo("windowactivate", "--sync", main)
        self.xdo("key", "ctrl+f")
        for left, colour in ((100, RED), (2020, BLUE), (150, RED)):
            self.xdo("windowmove", main, left, 100)
            seen = wait_until(lambda: (self.colours(main), colour)[0] == (colour, colour), 15)
            if os.environ.get("SHOT"):
                self.display.screenshot(os.environ["SHOT"] + "-%d.png" % left)
            self.assertTrue(seen, "at x %d: %s, not %s" % (left, self.colours(main), colour))
        helpers = client.note_helpers()
        client.terminate()
        self.assert_ends_cleanly(client, helpers)


if __name__ == "__main__":
    unittest.main()
