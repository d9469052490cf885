"""Start-up and shutdown of the client process: a clean exit, the engine's helpers gone,
the cache under the working directory, the process-type branch."""

import os
import shutil
import subprocess
import unittest

from harness import EXE, OwnClientTestCase, reporting_page, stored, work_dir
from testbed import alive, wait_until

LIVE_PAGE_WARNING = "still not deleted"


class StartupTest(OwnClientTestCase):
    def start_in(self, cwd):
        client, _, _ = self.start("", cwd=cwd)
        return client

    def page_dir(self, script=""):
        d = work_dir({"request.html": reporting_page(self.server, "loaded", script),
                      "offline/main.debug.htm": reporting_page(self.server, "loaded", script)})
        self.addCleanup(shutil.rmtree, d, True)
        return d

    def test_start_load_and_shut_down_cleanly(self):
        client = self.start_in(self.page_dir())
        self.assertTrue(self.server.wait_for("/loaded"), client.log())
        helpers = client.note_helpers()
        self.assertTrue(helpers, "the engine runs helper processes")
        client.terminate()
        self.assertEqual(client.wait(10), 0, client.log())
        self.assertNotIn(LIVE_PAGE_WARNING, client.log())
        self.assertEqual(wait_until(lambda: not alive(helpers), 10), True,
                         "helpers left: %s" % alive(helpers))

    def test_cache_follows_the_working_directory(self):
        script = ("var old = localStorage.getItem('k') || 'none';"
                  "localStorage.setItem('k', 'kept'); return old;")
        first, second = self.page_dir(script), self.page_dir(script)
        for cwd, expected in ((first, "none"), (first, "kept"), (second, "none")):
            before = len(self.server.seen("/loaded"))
            client = self.start_in(cwd)
            self.assertTrue(wait_until(lambda: len(self.server.seen("/loaded")) > before, 20), client.log())
            self.assertEqual(self.server.seen("/loaded")[-1], "/loaded?" + expected, cwd)
            self.assertTrue(stored(cwd, b"kept"), "the page's storage is not in %s" % cwd)
            client.terminate()
            self.assertEqual(client.wait(10), 0, client.log())
        self.assertTrue(os.path.isdir(os.path.join(first, "cache")))

    def test_process_type_switch_returns_at_once(self):
        cwd = self.page_dir()
        before = set(self.display.run(["xdotool", "search", "--onlyvisible", "--name", ""]).stdout.split())
        result = subprocess.run([EXE, "--type=renderer"], cwd=cwd, env=self.display.env,
                                capture_output=True, timeout=20)
        self.assertGreaterEqual(result.returncode, 0)
        self.assertEqual(result.returncode, 0)
        self.assertFalse(os.path.exists(os.path.join(cwd, "cache")))
        self.assertEqual(self.server.seen("/loaded"), [])
        after = set(self.display.run(["xdotool", "search", "--onlyvisible", "--name", ""]).stdout.split())
        self.assertEqual(after - before, set())


if __name__ == "__main__":
    unittest.main()
