"""The main window as a user meets it: the start address chosen from the command line and
the probe, the maximized skinned window with its title and icon, the browser fitted to
the client area, a clean close, bad input and printing (fullscreen: test_fullscreen)."""

import os
import shutil
import subprocess
import tempfile
import unittest
import urllib.parse

from harness import OwnClientTestCase, devtools_targets, window_geometry, work_area, work_dir
from testbed import alive, closed_port, wait_until

# The portal's page reports what it sees: its address, the bridge values, its size.
PORTAL_PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>portal</title></head>
<body style="margin:0"><p id=p>portal</p><script>
function report(kind) {
  fetch('/report?' + new URLSearchParams({kind: kind, search: location.search,
        bridge: typeof window.quillet + '|' + window.appVersion,
        w: innerWidth, h: innerHeight, sx: screenX, sy: screenY}));
}
addEventListener('load', function () { report('load'); });
addEventListener('resize', function () { report('resize'); });
</script></body></html>"""


def reports(server, kind=None):
    out = []
    for r in server.seen("/report"):
        q = dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(r).query, keep_blank_values=True))
        if kind is None or q.get("kind") == kind:
            out.append(q)
    return out


class MainWindowTest(OwnClientTestCase):
    def setUp(self):
        super().setUp()
        self.server.route("/", PORTAL_PAGE)
        self.server.route("/report", "", content_type="text/plain")
        self.debug_port = closed_port()
        page = PORTAL_PAGE.replace("'/report?'", "'%s/report?'" % self.server.base)
        self.cwd = work_dir({"request.html": page, "offline/main.debug.htm": page})
        self.addCleanup(shutil.rmtree, self.cwd, True)

    def launch(self, *args, cwd=None, env=None, home=None):
        """The client started in the test's working directory (or cwd); the tests wait
        for its window where they need it."""
        client, _, _ = self.start("", args=args, cwd=cwd or self.cwd, home=home, expect_window=False,
                                  env={"QTWEBENGINE_REMOTE_DEBUGGING": "127.0.0.1:%d" % self.debug_port,
                                       **(env or {})})
        return client

    def main_window(self, client):
        window = client.main_window()
        self.assertTrue(window, client.log())
        return window

    def close_cleanly(self, client, how="signal"):
        helpers = client.note_helpers()
        if how == "signal":
            client.terminate()
        else:
            # As a user closes it: the main window active, Alt+F4 to the window manager.
            self.display.run(["xdotool", "windowactivate", "--sync", str(self.main_window(client))])
            self.display.run(["xdotool", "key", "alt+F4"])
        self.assertEqual(client.wait(10), 0, client.log())
        self.assertTrue(wait_until(lambda: not alive(helpers), 10), "helpers left: %s" % alive(helpers))
        self.assertNotIn("still not deleted", client.log())

    # --- the start address ---------------------------------------------------------------

    def test_command_line_signs_in_at_the_portal(self):
        client = self.launch("alice&s3cr&t")
        self.assertTrue(wait_until(lambda: reports(self.server, "load"), 20), client.log())
        self.assertIn("/?user=alice&pw=s3cr%26t", self.server.requests)
        self.assertEqual(reports(self.server, "load")[0]["bridge"], "string|v5.7.2.1807251110")
        # The process list shows no password once the client runs.
        args = subprocess.run(["ps", "-o", "args=", "-p", str(client.proc.pid)], capture_output=True,
                              text=True).stdout
        self.assertNotIn("s3cr", args)
        self.assertNotIn("s3cr", client.log())
        self.close_cleanly(client)

    def test_credentials_reach_the_portal_intact(self):
        existing = os.path.join(self.cwd, "request.html")
        cases = [
            (["nopass"], ("", "nopass")),
            (["a b&c", "d"], ("a b", "c d")),
            (["\"q\"&'x'#+%=?/"], ("\"q\"", "'x'#+%=?/")),
            (["jürgen&пароль密码"], ("jürgen", "пароль密码")),
            ([existing], ("", existing)),
        ]
        for args, (user, password) in cases:
            before = len(self.server.seen("/"))
            client = self.launch(*args)
            self.assertTrue(wait_until(lambda: len(self.server.seen("/")) > before, 20), client.log())
            query = urllib.parse.urlsplit(self.server.seen("/")[-1]).query
            self.assertEqual(urllib.parse.parse_qs(query, keep_blank_values=True),
                             {"user": [user], "pw": [password]}, args)
            client.terminate()
            self.assertEqual(client.wait(10), 0)

    def test_empty_command_line_opens_the_local_pages(self):
        client = self.launch()
        self.assertTrue(wait_until(lambda: reports(self.server, "load"), 20), client.log())
        self.assertEqual(reports(self.server, "load")[0]["search"], "")
        self.assertEqual(reports(self.server, "load")[0]["bridge"], "string|v5.7.2.1807251110")
        client.terminate()
        client.wait(10)

        offline = self.launch(env={"TESSERA_PROBE_URL": "http://127.0.0.1:%d/" % closed_port()})
        self.assertTrue(wait_until(lambda: len(reports(self.server, "load")) > 1, 20), offline.log())
        self.assertEqual(reports(self.server, "load")[-1]["search"], "?pc_is_offline=1")
        offline.terminate()
        offline.wait(10)

    def test_root_working_directory_without_local_pages_uses_the_data_folder(self):
        # "/" holds no local page: the client works in its per-user data folder.
        home = tempfile.mkdtemp(prefix="tessera-home-")
        self.addCleanup(shutil.rmtree, home, True)
        client = self.launch(cwd="/", home=home, env={"XDG_DATA_HOME": ""})
        targets = wait_until(lambda: [t for t in devtools_targets(self.debug_port) if t.get("type") == "page"], 20)
        self.assertTrue(targets, client.log())
        self.assertEqual(targets[0]["url"], "file://%s/.local/share/tessera/request.html" % home)
        self.close_cleanly(client)

    # --- the window ---------------------------------------------------------------------

    def test_window_is_maximized_titled_and_has_its_icon(self):
        client = self.launch()
        window = self.main_window(client)
        area = work_area(self.display)
        self.assertTrue(wait_until(lambda: window_geometry(self.display, window)[2:] == area[2:], 10),
                        (window_geometry(self.display, window), area))
        name = self.display.run(["xprop", "-id", str(window), "_NET_WM_NAME"]).stdout
        self.assertIn('"ORVANE"', name)
        icon = self.display.run(["xprop", "-id", str(window), "_NET_WM_ICON"]).stdout
        self.assertIn("_NET_WM_ICON(CARDINAL)", icon)
        self.close_cleanly(client)

    def test_browser_covers_the_client_area_exactly(self):
        client = self.launch()
        window = self.main_window(client)
        self.assertTrue(wait_until(lambda: reports(self.server, "load"), 20), client.log())
        # The client area is the window less a 38-pixel caption and 3-pixel borders; the
        # page's viewport is that area, maximized and restored.
        # A size change: the window restored from maximized.
        x, y, w, h = window_geometry(self.display, window)
        self.assertTrue(wait_until(lambda: any(int(r["w"]) == w - 6 and int(r["h"]) == h - 41
                                               for r in reports(self.server)), 10), reports(self.server))
        self.display.run(["xdotool", "mousemove", str(x + w // 2), str(y + 19), "click", "--repeat", "2",
                          "--delay", "80", "1"])
        self.assertTrue(wait_until(lambda: window_geometry(self.display, window)[2] < w, 10))
        _, _, w, h = window_geometry(self.display, window)

        def fitted():
            r = (reports(self.server, "load") + reports(self.server, "resize"))[-1]
            return int(r["w"]) == w - 6 and int(r["h"]) == h - 41

        self.assertTrue(wait_until(fitted, 10), (w, h, reports(self.server)[-1]))
        self.close_cleanly(client)

    def test_closing_by_the_window_manager_ends_the_process(self):
        client = self.launch()
        self.main_window(client)
        self.assertTrue(wait_until(lambda: reports(self.server, "load"), 20))
        self.close_cleanly(client, how="window manager")

    def test_closing_with_tools_and_a_page_window_open_ends_the_process(self):
        os.mkdir(os.path.join(self.cwd, "debug"))  # the marker: the menu offers the tools
        self.server.route("/popup", "<html><body>popup</body></html>")
        # The page opens its window from a key (a page opens windows only from a user gesture).
        with open(os.path.join(self.cwd, "request.html"), "a") as f:
            f.write("<script>addEventListener('keydown', function () {"
                    " window.open('%s/popup', 'p', 'width=400,height=300'); });</script>" % self.server.base)
        for how in ("signal", "window manager"):
            client = self.launch()
            window = self.main_window(client)
            self.assertTrue(wait_until(lambda: reports(self.server, "load"), 20), client.log())

            popups = len(self.server.seen("/popup"))

            def popup_opened():
                self.display.run(["xdotool", "windowactivate", "--sync", str(window), "key", "o"])
                return wait_until(lambda: len(self.server.seen("/popup")) > popups, 1)
            self.assertTrue(wait_until(popup_opened, 20), client.log())
            self.assertTrue(wait_until(lambda: len(client.window_ids()) >= 2, 10))
            # The tools, from the page's own context menu.
            x, y, w, h = window_geometry(self.display, window)
            self.display.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "3"])
            wait_until(lambda: len(client.window_ids()) >= 3, 5)  # the menu
            self.display.run(["xdotool", "key", "s"])
            tools = wait_until(lambda: self.display.run(["xdotool", "search", "--onlyvisible", "--name",
                                                         "^DevTools$"]).stdout.split(), 15)
            self.assertTrue(tools, client.log())
            self.close_cleanly(client, how)

    def test_a_page_window_asked_for_beyond_the_desktop_stays_within_it(self):
        # The page asks for a huge window, then the window system for a larger one still:
        # the window keeps within the desktop (one 1920 x 1080 screen) and the client lives.
        self.server.route("/popup", "<html><body>popup</body></html>")
        with open(os.path.join(self.cwd, "request.html"), "a") as f:
            f.write("<script>addEventListener('keydown', function () {"
                    " window.open('%s/popup', 'p', 'width=30000,height=30000'); });</script>" % self.server.base)
        client = self.launch()
        window = self.main_window(client)
        self.assertTrue(wait_until(lambda: reports(self.server, "load"), 20), client.log())

        def popup():
            self.display.run(["xdotool", "windowactivate", "--sync", str(window), "key", "o"])
            return wait_until(lambda: [w for w in client.window_ids() if w != window], 2)
        opened = wait_until(popup, 20)
        self.assertTrue(opened, client.log())
        self.display.run(["xdotool", "windowsize", str(opened[0]), "32767", "32767"])
        hints = self.display.run(["xprop", "-id", str(opened[0]), "WM_NORMAL_HINTS"]).stdout
        self.assertIn("program specified maximum size: 1920 by 1080", hints)
        _, _, w, h = window_geometry(self.display, opened[0])
        self.assertLessEqual(w, 1920)
        self.assertLessEqual(h, 1080)
        # It still paints and answers: a click inside it, then a clean close.
        x, y, _, _ = window_geometry(self.display, opened[0])
        self.display.run(["xdotool", "mousemove", str(x + 50), str(y + 50), "click", "1"])
        self.assertIsNone(client.proc.poll(), client.log())
        self.close_cleanly(client)

    # --- bad input ----------------------------------------------------------------------

    def test_bad_input_never_crashes(self):
        long_dir = tempfile.mkdtemp(prefix="tessera-long-")
        self.addCleanup(shutil.rmtree, long_dir, True)
        deep = long_dir
        while len(deep) < 3900:
            deep = os.path.join(deep, "d" * 200)
        deep = deep[:4000].rstrip("/")
        os.makedirs(deep, exist_ok=True)
        shutil.copy(os.path.join(self.cwd, "request.html"), deep)
        cases = [
            ("a 100 kB command line", ["u&" + "p" * 100000], self.cwd, "/"),
            ("bytes that are not UTF-8", [b"\xff\xfe&\xc3\x28"], self.cwd, "/"),
            ("a 4000-byte working directory", [], deep, "/report"),
        ]
        for label, args, cwd, path in cases:
            before = len(self.server.seen(path))
            # A home of a short path: the case is the working directory's length alone.
            client = self.launch(*args, cwd=cwd, home=os.path.join(long_dir, "home"))
            self.assertTrue(wait_until(lambda: len(self.server.seen(path)) > before, 20), label + client.log())
            self.assertIsNone(client.proc.poll(), label)
            client.terminate()
            self.assertEqual(client.wait(10), 0, label)

    def test_a_cache_folder_that_cannot_be_made_still_shows_the_page(self):
        # A file where the cache folder would go (permissions do not stop root).
        open(os.path.join(self.cwd, "cache"), "w").close()
        client = self.launch()
        targets = wait_until(lambda: [t for t in devtools_targets(self.debug_port) if t.get("type") == "page"], 20)
        self.assertTrue(targets, client.log())
        self.assertEqual(targets[0]["url"], "file://%s/request.html" % self.cwd)
        self.assertTrue(os.path.isfile(os.path.join(self.cwd, "cache")))
        self.close_cleanly(client)

    # --- printing ---------------------------------------------------------------------------

    def test_ctrl_p_opens_the_print_dialog(self):
        client = self.launch()
        window = self.main_window(client)
        self.assertTrue(wait_until(lambda: reports(self.server, "load"), 20))
        self.display.run(["xdotool", "windowfocus", "--sync", str(window)])
        self.display.run(["xdotool", "key", "ctrl+p"])
        dialogs = wait_until(lambda: [w for w in client.window_ids() if w != window], 10)
        self.assertTrue(dialogs, "no print dialog")
        title = self.display.run(["xdotool", "getwindowname", str(dialogs[0])]).stdout
        self.assertIn("Print", title)
        self.display.run(["xdotool", "key", "--window", str(dialogs[0]), "Escape"])
        self.assertTrue(wait_until(lambda: client.window_ids() == [window], 10))
        self.close_cleanly(client)


if __name__ == "__main__":
    unittest.main()
