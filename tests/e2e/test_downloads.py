"""Downloads as a user meets them: the save dialog in the download folder, a bar at the
bottom of the window with the progress while the bytes arrive, a question before the window
closes mid-download, and the partial file of a killed client removed at its next start."""

import json
import os
import signal
import subprocess
import threading
import unittest

from testbed import temp_path
from harness import OwnClientTestCase, Picture, wait_until, window_geometry

PASSWORD = "pw-d0wnl0ad"
SIZE = 1 << 20
ARRIVES_AT_ONCE = SIZE // 4

PORTAL = ("<!DOCTYPE html><html><body style='margin:0;background:#fff'><p>portal</p><script>"
          "addEventListener('load', function () { location.href = '/big.bin'; });"
          "</script></body></html>")


class DownloadsTest(OwnClientTestCase):
    def setUp(self):
        super().setUp()
        # A quarter of the file at once, the rest once the test lets it go.
        self.rest = threading.Event()
        self.addCleanup(self.rest.set)  # before the server closes: no answer left hanging

        def big(_):
            def body():
                yield b"a" * ARRIVES_AT_ONCE
                self.rest.wait(60)
                yield b"b" * (SIZE - ARRIVES_AT_ONCE)
            return 200, {"Content-Type": "application/octet-stream", "Content-Length": str(SIZE),
                         "Content-Disposition": "attachment; filename=big.bin"}, body()
        self.server.routes["/big.bin"] = big

    def start_download(self, cwd=None):
        """Signs in at the portal, whose page starts the download; the save dialog is
        accepted as it opens. Returns the client, its main window, its folder and the
        partial file once it is being written."""
        client, main, cwd = self.start("", args=("alice&" + PASSWORD,), portal=PORTAL, cwd=cwd)
        dialog = self.other_window(client, main)
        self.xdo("windowactivate", "--sync", dialog)
        self.xdo("key", "Return")  # the proposed name in the proposed folder
        partial = os.path.join(cwd, "home", "Downloads", "big.bin.download")
        self.assertTrue(wait_until(lambda: os.path.exists(partial), 20), client.log())
        return client, main, cwd, partial

    def bar_colours(self, main):
        """The number of colours in the strip along the bottom of the client area: 1 where
        only the white page shows."""
        x, y, w, h = window_geometry(self.display, main)
        shot = temp_path(".png")
        self.addCleanup(lambda: os.path.exists(shot) and os.unlink(shot))
        self.display.screenshot(shot)
        out = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (w - 20, 20, x + 10, y + h - 26),
                              "-format", "%k", "info:"], capture_output=True, text=True).stdout
        return int(out.strip() or 0)

    def row_looks(self, main):
        """(whether a progress bar's filled part shows, how many pixels of the status
        text's grey there are) in the left of the bottom strip: a running row has the
        blue of its progress and a short "9 %", a failed one no progress and a sentence."""
        x, y, w, h = window_geometry(self.display, main)
        shot = temp_path(".png")
        self.addCleanup(os.unlink, shot)
        self.display.screenshot(shot)
        strip = [p for row in Picture(shot).region(x + 10, y + h - 30, min(w - 20, 700), 24) for p in row]
        near = lambda p, c: all(abs(a - b) < 14 for a, b in zip(p, c))
        return (any(near(p, (74, 120, 194)) for p in strip),
                sum(1 for p in strip if near(p, (174, 180, 189))))

    def progress_shows(self, main):
        return self.row_looks(main)[0]

    def failed_row_shows(self, main):
        progress, text = self.row_looks(main)
        return not progress and text > 150

    def test_progress_shows_and_a_close_mid_download_asks(self):
        client, main, cwd, partial = self.start_download()
        self.assertTrue(wait_until(lambda: self.bar_colours(main) > 2, 10), "no download bar")
        self.assertTrue(wait_until(lambda: self.progress_shows(main), 10), "no progress")
        self.assertFalse(self.failed_row_shows(main), self.row_looks(main))
        if os.environ.get("SHOT"):
            self.display.screenshot(os.environ["SHOT"])
        # The record of the partial file names the file, never the address it came from.
        with open(os.path.join(cwd, "cache", "PartialDownloads.json")) as f:
            record = f.read()
        self.assertEqual([p["path"] for p in json.loads(record)["partials"]], [partial])
        self.assertNotIn(PASSWORD, record)

        # The window manager's close asks; keeping on leaves the download running.
        self.xdo("windowactivate", "--sync", main)
        self.xdo("key", "alt+F4")
        question = self.other_window(client, main)
        self.assertEqual(self.name(question), "Download in progress")
        self.xdo("windowactivate", "--sync", question)
        self.xdo("key", "Escape")  # keep downloading
        self.assertTrue(wait_until(lambda: question not in client.window_ids(), 10))
        self.assertIsNone(client.proc.poll())
        self.assertTrue(os.path.exists(partial))

        # The close button asks too; quitting anyway cancels the download and its file.
        helpers = client.note_helpers()
        self.click_close_button(main)
        question = self.other_window(client, main)
        self.xdo("windowactivate", "--sync", question)
        self.xdo("key", "alt+q")
        self.assert_ends_cleanly(client, helpers)
        self.assertEqual(os.listdir(os.path.join(cwd, "home", "Downloads")), [])
        self.assertNotIn(PASSWORD, client.log())

    def test_a_body_shorter_than_announced_is_one_download_that_failed(self):
        # A server that announces 1 MiB, sends 100 kB and closes, every time: the engine
        # tries again by itself, and all of it stays one download behind one dialog.
        def short(_):
            return 200, {"Content-Type": "application/octet-stream", "Content-Length": str(SIZE),
                         "Content-Disposition": "attachment; filename=short.bin"}, iter([b"s" * 100000])
        self.server.routes["/short.bin"] = short
        portal = PORTAL.replace("/big.bin", "/short.bin")
        client, main, cwd = self.start("", args=("alice&" + PASSWORD,), portal=portal)
        dialog = self.other_window(client, main)
        self.xdo("windowactivate", "--sync", dialog)
        self.xdo("key", "Return")
        self.assertTrue(wait_until(lambda: dialog not in client.window_ids(), 10))
        self.assertTrue(wait_until(lambda: len(self.server.seen("/short.bin")) > 1, 20), client.log())
        # The engine's attempts end with the row failed: the bar stays, its progress goes.
        self.assertTrue(wait_until(lambda: self.failed_row_shows(main), 30), self.row_looks(main))
        self.assertEqual(client.window_ids(), [main])  # no second dialog
        # A failed download is not running: the close asks nothing, and leaves no file.
        helpers = client.note_helpers()
        self.click_close_button(main)
        self.assert_ends_cleanly(client, helpers)
        self.assertEqual(os.listdir(os.path.join(cwd, "home", "Downloads")), [])

    def test_a_killed_clients_partial_file_goes_at_the_next_start(self):
        client, main, cwd, partial = self.start_download()
        downloads = os.path.dirname(partial)
        others = os.path.join(downloads, "another-program.bin.download")
        with open(others, "w") as f:
            f.write("not ours")
        # Killed once the client has recorded which file it writes.
        record = os.path.join(cwd, "cache", "PartialDownloads.json")

        def recorded():
            if not os.path.exists(record):
                return None
            with open(record) as f:
                entries = json.load(f)["partials"]
            return [(e.get("dev"), e.get("ino")) for e in entries]

        def written():
            st = os.stat(partial)
            return (str(st.st_dev), str(st.st_ino))
        self.assertTrue(wait_until(lambda: recorded() == [written()], 10), (recorded(), written()))
        client.proc.send_signal(signal.SIGKILL)
        client.wait(10)
        self.assertTrue(os.path.exists(partial))

        again, main, _ = self.start("", cwd=cwd)
        self.assertTrue(wait_until(lambda: not os.path.exists(partial), 20), again.log())
        self.assertEqual(os.listdir(downloads), ["another-program.bin.download"])
        helpers = again.note_helpers()
        again.terminate()
        self.assert_ends_cleanly(again, helpers)


if __name__ == "__main__":
    unittest.main()
