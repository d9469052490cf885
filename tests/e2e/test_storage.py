"""A storage folder the client cannot write (read-only, or another user's): the client
still shows its pages, keeps nothing, and says so: one line on standard error and a bar
along the bottom of the window, drawn as the download bar is."""

import os
import shutil
import subprocess
import unittest

from harness import EXE, OwnClientTestCase, window_geometry
from testbed import temp_path, wait_until

PAGE = "<!DOCTYPE html><html><body style='margin:0;background:#fff'><p>start</p></body></html>"


def read_only(folder):
    """A command that runs the client with folder read-only: a read-only bind mount in a
    mount namespace of its own for root (to whom every mode is writable), the folder's
    mode for anyone else."""
    if os.geteuid() != 0:
        os.chmod(folder, 0o555)
        return ()
    script = 'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" "$0" && exec "$@"'
    return ("unshare", "--mount", "--propagation", "private", "sh", "-c", script, folder)


class ReadOnlyStorageTest(OwnClientTestCase):
    def strip_colours(self, main):
        """Colours in the strip along the bottom of the client area: 1 where only the white
        page shows."""
        x, y, w, h = window_geometry(self.display, main)
        shot = temp_path(".png")
        self.addCleanup(os.unlink, shot)
        self.display.screenshot(shot)
        out = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (w - 40, 16, x + 20, y + h - 24),
                              "-format", "%k", "info:"], capture_output=True, text=True).stdout
        return int(out.strip() or 0)

    def storage_folder(self):
        cwd = temp_path()
        os.unlink(cwd)
        os.makedirs(os.path.join(cwd, "cache"))
        self.addCleanup(shutil.rmtree, cwd, True)
        self.addCleanup(os.chmod, os.path.join(cwd, "cache"), 0o755)
        for name in ("request.html", "offline/main.debug.htm"):
            os.makedirs(os.path.dirname(os.path.join(cwd, name)), exist_ok=True)
            with open(os.path.join(cwd, name), "w") as f:
                f.write(PAGE)
        return cwd

    def test_a_read_only_storage_folder_is_said(self):
        cwd = self.storage_folder()
        cache = os.path.join(cwd, "cache")
        client, main, _ = self.start(PAGE, cwd=cwd, wrapper=read_only(cache))
        line = "the storage folder %s is read-only" % cache
        self.assertTrue(wait_until(lambda: line in client.log(), 10), client.log())
        self.assertEqual(client.log().count(line), 1)
        # The bar: the caption's band with its text, across the bottom of the page.
        shown = wait_until(lambda: self.strip_colours(main) > 3, 15)
        if os.environ.get("SHOT"):
            self.display.screenshot(os.environ["SHOT"])
        self.assertTrue(shown, "no storage bar")
        self.assertEqual(os.listdir(cache), [])  # nothing written there
        helpers = client.note_helpers()
        client.terminate()
        self.assert_ends_cleanly(client, helpers)

    def test_a_writable_storage_folder_says_nothing(self):
        cwd = self.storage_folder()
        client, main, _ = self.start(PAGE, cwd=cwd)
        self.assertTrue(wait_until(lambda: os.listdir(os.path.join(cwd, "cache")), 15))
        self.assertTrue(wait_until(lambda: self.strip_colours(main) == 1, 15), "a bar over the page")
        client.terminate()
        self.assertEqual(client.wait(15), 0, client.log())
        self.assertNotIn("read-only", client.log())


if __name__ == "__main__":
    unittest.main()
