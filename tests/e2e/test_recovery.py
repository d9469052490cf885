"""Pages that come back by themselves, as a user meets them: a killed renderer's stopped
page and its one reload, Refresh on the error page once the portal listens, a portal that
starts listening after its error page showed, and the offline page giving way to the start
page once the probe answers."""

import os
import shutil
import signal
import time
import unittest
import urllib.parse

from harness import OwnClientTestCase, evaluate_in_page, reporting_page, window_geometry, work_dir
from testbed import Server, closed_port, wait_until

HEADING = "document.querySelector('h2') ? document.querySelector('h2').textContent : ''"

PORTAL_PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>portal</title></head>
<body><p>portal</p><script>
addEventListener('load', function () { fetch('/loaded?' + Date.now()); });
</script></body></html>"""


def serve_portal(server):
    server.route("/", PORTAL_PAGE)
    server.route("/loaded", "", content_type="text/plain")
    return server


class RecoveryTest(OwnClientTestCase):
    def setUp(self):
        # The probe, and the portal unless a test gives the portal a port of its own.
        super().setUp()
        serve_portal(self.server)
        self.cwd = work_dir({"request.html": reporting_page(self.server, "start"),
                             "offline/main.debug.htm": reporting_page(self.server, "offline")})
        self.addCleanup(shutil.rmtree, self.cwd, True)
        self.debug_port = closed_port()

    def start(self, *args, env=None):
        debugging = {"QTWEBENGINE_REMOTE_DEBUGGING": "127.0.0.1:%d" % self.debug_port}
        client, _, _ = super().start("", args=args, cwd=self.cwd, env=dict(debugging, **(env or {})))
        return client

    def heading(self):
        # Briefly: a page whose renderer has just died answers nothing.
        return evaluate_in_page(self.debug_port, HEADING, 2) or ""

    def wait_heading(self, prefix, timeout=20.0):
        return wait_until(lambda: self.heading().startswith(prefix), timeout)

    def kill_renderers(self, client, not_these=()):
        pids = wait_until(lambda: [p for p in client.renderers() if p not in not_these], 15)
        self.assertTrue(pids, "no renderer to kill")
        for pid in pids:
            os.kill(pid, signal.SIGKILL)
        return pids

    def refresh_from_the_menu(self, client):
        window = client.main_window()
        x, y, w, h = window_geometry(self.display, window)
        before = len(client.window_ids())
        self.display.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "3"])
        self.assertTrue(wait_until(lambda: len(client.window_ids()) > before, 10), "no context menu")
        self.display.run(["xdotool", "key", "Down", "Return"])

    def press_f5(self, client):
        self.display.run(["xdotool", "windowactivate", "--sync", str(client.main_window()), "key", "F5"])

    def test_a_killed_renderer_shows_the_stopped_page_then_its_page_again_once(self):
        client = self.start("alice&s3cret")
        self.assertTrue(wait_until(lambda: len(self.server.seen("/loaded")) == 1, 20), client.log())

        killed = self.kill_renderers(client)
        self.assertTrue(self.wait_heading("The page stopped"), client.log())
        self.assertEqual(self.heading(), "The page stopped at URL http://127.0.0.1:%d/?user=alice&pw=********: "
                                         "its process was killed (exit code 9)." % self.server.port)
        # Reloaded by itself: the portal is asked for the address again and shows.
        self.assertTrue(wait_until(lambda: len(self.server.seen("/loaded")) == 2, 15), "not reloaded")
        self.assertEqual(len(self.server.seen("/")), 2)

        # Killed again within the minute: the stopped page stays until the user asks.
        self.kill_renderers(client, killed)
        self.assertTrue(self.wait_heading("The page stopped"))
        self.assertFalse(wait_until(lambda: len(self.server.seen("/")) > 2, 6), "reloaded a second time")
        self.assertTrue(self.heading().startswith("The page stopped"))
        self.press_f5(client)
        self.assertTrue(wait_until(lambda: len(self.server.seen("/loaded")) == 3, 15), "F5 did not reload")

    def test_a_page_that_runs_out_of_memory_stops_and_is_reloaded_once(self):
        # The page allocates until V8 gives up, its heap capped low so that it does soon.
        self.server.route("/", PORTAL_PAGE.replace("</script>", """
addEventListener('load', function () { var hoard = [];
  (function grow() { for (var i = 0; i < 50; ++i) hoard.push(new Array(100000).fill(i + 0.5));
                     setTimeout(grow, 0); })(); });</script>"""))
        client = self.start("alice&s3cret", env={"QTWEBENGINE_CHROMIUM_FLAGS": "--js-flags=--max-old-space-size=96"})
        self.assertTrue(self.wait_heading("The page stopped", 60), client.log())
        self.assertIn("its process crashed", self.heading())
        self.assertTrue(wait_until(lambda: len(self.server.seen("/loaded")) == 2, 20), "not reloaded")
        # It runs out again within the minute: the stopped page stays.
        self.assertTrue(wait_until(lambda: len(self.server.seen("/loaded")) == 2 and evaluate_in_page(
            self.debug_port, "document.querySelector('p') && document.querySelector('p').textContent")
            == "Choose Refresh from the context menu or press F5 to load it again.", 60))
        self.assertFalse(wait_until(lambda: len(self.server.seen("/")) > 2, 6), "reloaded a second time")

    def test_refresh_on_the_error_page_loads_the_portal_once_it_listens(self):
        for how in (self.refresh_from_the_menu, self.press_f5):
            with self.subTest(how.__name__):
                self.refresh_the_error_page(how)

    def refresh_the_error_page(self, how):
        port = closed_port()
        client = self.start("alice&s3cret", env={"TESSERA_PORTAL_HOST": "127.0.0.1:%d" % port})
        self.assertTrue(self.wait_heading("Failed to load URL"), client.log())
        # The first retry, 5 s later, is refused too: a new error page replaces the marked
        # one. The next retry is due 10 s after it.
        evaluate_in_page(self.debug_port, "window.mark = 1")
        self.assertTrue(wait_until(lambda: evaluate_in_page(self.debug_port, "typeof window.mark") == "undefined"
                                   and self.heading().startswith("Failed to load URL"), 15), "no retry")
        retried = time.monotonic()

        portal = serve_portal(Server(port=port))
        self.addCleanup(portal.close)
        how(client)
        self.assertTrue(portal.wait_for("/loaded", 15), client.log())
        self.assertLess(time.monotonic() - retried, 8, "loaded by the next retry, not by %s" % how.__name__)
        query = urllib.parse.urlsplit(portal.seen("/")[0]).query
        self.assertEqual(urllib.parse.parse_qs(query), {"user": ["alice"], "pw": ["s3cret"]})
        client.terminate()  # the next start uses the same folder
        self.assertEqual(client.wait(15), 0, client.log())

    def test_a_portal_that_starts_listening_after_its_error_page_is_loaded_without_a_click(self):
        port = closed_port()
        client = self.start("alice&s3cret", env={"TESSERA_PORTAL_HOST": "127.0.0.1:%d" % port})
        self.assertTrue(self.wait_heading("Failed to load URL"), client.log())
        portal = serve_portal(Server(port=port))
        self.addCleanup(portal.close)
        # Retried 5 s after the error page, then after 10 s, 20 s, ...
        self.assertTrue(portal.wait_for("/loaded", 30), client.log())
        self.assertEqual(len(portal.seen("/")), 1)

    def test_the_offline_page_gives_way_to_the_start_page_once_the_probe_answers(self):
        port = closed_port()
        client = self.start(env={"TESSERA_PROBE_URL": "http://127.0.0.1:%d/probe" % port})
        self.assertTrue(self.server.wait_for("/offline"), client.log())
        self.assertFalse(self.server.seen("/start"))
        probe = Server(port=port)
        probe.route("/probe", "ok", content_type="text/plain")
        self.addCleanup(probe.close)
        # Probed again 5 s after the offline page showed, then after 10 s, 20 s, ...
        self.assertTrue(self.server.wait_for("/start", 30), client.log())
        self.assertEqual(len(self.server.seen("/offline")), 1)


if __name__ == "__main__":
    unittest.main()
