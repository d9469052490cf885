"""Hostile pages and faults seen from outside: a file and a link dropped on the window open
nothing (the page's own drop handler still gets them), printing with Ctrl+P writes its file
and leaves the client free to end, a start without a display says so, options that are
no login are refused, the leave-page question is asked when the window or a window of the
portal's own is closed, and the portal's own window.close() leaves the window open."""

import glob
import os
import signal
import subprocess
import tempfile
import unittest
import urllib.parse

from harness import EXE, OwnClientTestCase, ask_window_manager_to_close, wait_until, window_geometry
from testbed import Server

DRAG_SOURCE = os.environ.get("TESSERA_DRAG_SOURCE", "")


def page(body, script=""):
    return ("<!DOCTYPE html><html><head><meta charset='utf-8'><title>t</title></head>"
            "<body style='margin:0;height:100vh'>%s<script>%s</script></body></html>" % (body, script))


def unused_display():
    """A display number with nobody serving it."""
    for n in range(400, 500):
        if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
            return ":%d" % n
    raise RuntimeError("no free display number")


class CommandLineTest(unittest.TestCase):
    """The client started where it cannot show a window, or with an option."""

    def run_client(self, args, env):
        cwd = tempfile.mkdtemp(prefix="tessera-e2e-cmd-")
        full = dict(os.environ, HOME=cwd, XDG_CONFIG_HOME=cwd, XDG_DATA_HOME=cwd, **env)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
            if name not in env:
                full.pop(name, None)
        return subprocess.run([EXE, *args], cwd=cwd, env=full, capture_output=True, text=True,
                              timeout=60)

    def test_a_dead_or_missing_display_is_named_and_ends_with_status_1(self):
        display = unused_display()
        for env, named in (({"DISPLAY": display}, '"%s"' % display), ({}, "(DISPLAY is not set)")):
            with self.subTest(env=env):
                done = self.run_client([], env)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn("cannot open display " + named, done.stderr)
                self.assertNotIn("Reinstalling", done.stderr)

    def test_options_that_are_no_login_are_refused_with_the_usage(self):
        for option in ("--fullscreen", "-x", "--help=1"):
            with self.subTest(option):
                done = self.run_client([option], {"DISPLAY": unused_display()})
                self.assertEqual(done.returncode, 2, done.stderr)
                first = done.stderr.splitlines()[0]
                self.assertIn('"%s"' % option, first)
                self.assertIn("Usage: tessera", done.stderr)
        done = self.run_client(["-h"], {})
        self.assertEqual(done.returncode, 0)
        self.assertTrue(done.stdout.startswith("Usage: tessera"), done.stdout)


class HostilePagesTest(OwnClientTestCase):
    def click(self, main, wx, wy):
        x, y, _, _ = window_geometry(self.display, main)
        self.xdo("mousemove", x + wx, y + wy)
        self.xdo("click", 1)

    def click_until(self, main, path, attempts=20):
        """Clicks the page until its click reaches the server at path: a page takes input
        only once it has drawn its first frame."""
        for _ in range(attempts):
            self.click(main, 400, 300)
            if self.server.wait_for(path, 1):
                return True
        return False

    def test_as_root_one_line_says_the_renderers_run_without_a_sandbox(self):
        self.server.route("/loaded", "", content_type="text/plain")
        client, main, _ = self.start(page("<p>start</p>", "fetch('%s/loaded', {mode: 'no-cors'})" % self.server.base))
        self.assertTrue(self.server.wait_for("/loaded"), client.log())
        lines = [line for line in client.log().splitlines() if "without a sandbox" in line]
        if os.geteuid() == 0:
            self.assertEqual(lines, ["tessera: warning: running as root, the page renderers run without a sandbox"])
        else:
            self.assertEqual(lines, [])

    def test_a_login_whose_user_reads_like_a_runtime_switch_starts_the_portal(self):
        portal = page("<p>portal</p>", "fetch('/portal-loaded?' + encodeURIComponent(location.search))")
        self.server.route("/portal-loaded", "", content_type="text/plain")
        client, main, _ = self.start("", args=["--type=renderer&pw"], portal=portal)
        seen = self.server.wait_for("/portal-loaded")
        self.assertTrue(seen, client.log())
        query = urllib.parse.parse_qs(urllib.parse.unquote(seen[0].split("?", 1)[1]).lstrip("?"))
        self.assertEqual(query.get("user"), ["--type=renderer"])
        self.assertIsNone(client.proc.poll())

    def drag(self, main, urls):
        """Drags urls from the test bed's drag source onto the middle of the window."""
        source = subprocess.Popen([DRAG_SOURCE, *urls], env=self.display.client_env,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

        def stop():
            source.kill()
            source.wait(5)
            source.stdout.close()
        self.addCleanup(stop)
        self.assertEqual(source.stdout.readline().strip(), "ready")
        windows = wait_until(lambda: self.display.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^drag source$"]).stdout.split(), 15)
        self.assertTrue(windows)
        sx, sy, sw, sh = window_geometry(self.display, windows[0])
        x, y, w, h = window_geometry(self.display, main)
        self.xdo("mousemove", sx + sw // 2, sy + sh // 2)
        self.xdo("mousedown", 1)
        # Moved in steps, as a hand does: the drag starts past a threshold, and the window
        # under the pointer hears of it as the pointer enters it.
        steps = 12
        for i in range(1, steps + 1):
            tx = sx + sw // 2 + (x + w // 2 - sx - sw // 2) * i // steps
            ty = sy + sh // 2 + (y + h // 2 - sy - sh // 2) * i // steps
            self.xdo("mousemove", tx, ty)
        self.xdo("mousemove", x + w // 2 + 3, y + h // 2 + 3)
        self.xdo("mouseup", 1)
        ended = source.stdout.readline()
        self.assertTrue(ended.startswith("drag ended"), ended)

    @unittest.skipUnless(DRAG_SOURCE, "no drag source")
    def test_a_dropped_file_or_link_opens_nothing_and_the_page_still_gets_it(self):
        work = tempfile.mkdtemp(prefix="tessera-e2e-drop-")
        dropped = os.path.join(work, "dropped.html")
        with open(dropped, "w") as f:
            f.write(page("<p>dropped</p>", "fetch('%s/dropped-loaded', {mode: 'no-cors'})" % self.server.base))
        self.server.route("/dropped-loaded", "", content_type="text/plain")
        self.server.route("/link-target", page("<p>link</p>"))
        self.server.route("/dropped", "", content_type="text/plain")
        # The page takes drops over it (dragover) and hears each one, leaving its default
        # action (opening what was dropped) to the client.
        start = page("<p>drop here</p>",
                     "document.addEventListener('dragover', function (e) { e.preventDefault(); });"
                     "document.addEventListener('drop', function (e) {"
                     " var d = e.dataTransfer, what = d.files.length ? 'file:' + d.files[0].name"
                     " : d.getData('text/uri-list');"
                     " fetch('%s/dropped?' + encodeURIComponent(what), {mode: 'no-cors'}); });"
                     % self.server.base)
        client, main, _ = self.start(start)
        for what, url, heard in (("file", "file://" + dropped, "file:dropped.html"),
                                 ("link", self.server.base + "/link-target", self.server.base + "/link-target")):
            with self.subTest(what):
                before = len(self.server.seen("/dropped"))
                self.drag(main, [url])
                got = wait_until(lambda: len(self.server.seen("/dropped")) > before, 20)
                self.assertTrue(got, client.log())
                self.assertEqual(self.server.seen("/dropped")[-1], "/dropped?" + urllib.parse.quote(heard, safe=""))
        self.assertEqual(self.server.seen("/dropped-loaded"), [])
        self.assertEqual(self.server.seen("/link-target"), [])
        self.assertEqual([w for w in client.window_ids() if w != main and self.name(w) != "drag source"], [])
        self.assertIsNone(client.proc.poll())

    def test_ctrl_p_then_print_writes_the_pdf_and_sigterm_still_ends_the_client(self):
        client, main, cwd = self.start(page("<h1>Printed page</h1>"))
        home = os.path.join(cwd, "home")
        pdfs = lambda: glob.glob(os.path.join(cwd, "*.pdf")) + glob.glob(os.path.join(home, "*.pdf"))
        self.assertEqual(pdfs(), [])
        self.xdo("windowactivate", "--sync", main)
        self.click(main, 400, 300)
        self.xdo("key", "ctrl+p")
        dialog = self.other_window(client, main)
        self.xdo("windowactivate", "--sync", dialog)
        self.xdo("key", "Return")
        def whole(path):
            with open(path, "rb") as f:
                return f.read().rstrip().endswith(b"%%EOF")
        written = wait_until(lambda: [p for p in pdfs() if whole(p)], 30)
        self.assertTrue(written, client.log())
        with open(written[0], "rb") as f:
            self.assertTrue(f.read(5) == b"%PDF-")
        helpers = client.note_helpers()
        client.terminate()
        self.assert_ends_cleanly(client, helpers)

    def test_closing_asks_the_leave_page_question_and_staying_keeps_the_window(self):
        self.server.route("/touched", "", content_type="text/plain")
        client, main, _ = self.start(page(
            "<p>form</p>",
            "addEventListener('beforeunload', function (e) { e.preventDefault(); e.returnValue = ''; });"
            "document.addEventListener('click', function () { fetch('%s/touched', {mode: 'no-cors'}); });"
            % self.server.base))
        # The engine asks only a page the user has used.
        self.assertTrue(self.click_until(main, "/touched"), client.log())
        helpers = client.note_helpers()
        self.click_close_button(main)
        question = self.other_window(client, main)
        self.xdo("windowactivate", "--sync", question)
        self.xdo("key", "Escape")  # Stay
        self.assertTrue(wait_until(lambda: question not in client.window_ids(), 15))
        self.assertIsNone(client.proc.poll())
        # The window list is read from the X server, which may answer between two states of
        # the closing question's window: the main window is looked for until a deadline.
        self.assertTrue(wait_until(lambda: main in client.window_ids(), 10), client.window_ids())
        # Asked again, leaving ends the client.
        self.click_close_button(main)
        question = self.other_window(client, main)
        self.xdo("windowactivate", "--sync", question)
        self.xdo("key", "Return")  # Leave
        self.assert_ends_cleanly(client, helpers)

    def test_closing_a_portal_window_asks_its_leave_page_question(self):
        self.server.route("/touched", "", content_type="text/plain")
        self.server.route("/opened", "", content_type="text/plain")
        self.server.route("/popup", page(
            "<p>settings</p>",
            "addEventListener('beforeunload', function (e) { e.preventDefault(); e.returnValue = ''; });"
            "document.addEventListener('click', function () { fetch('/touched'); });"))
        client, main, _ = self.start(page(""), args=("alice&pw",), portal=page(
            "<p>portal</p>",
            "document.addEventListener('click', function () {"
            " window.open('/popup', 'settings', 'width=500,height=400'); fetch('/opened'); });"))
        self.assertTrue(self.click_until(main, "/opened"), client.log())
        popup = self.other_window(client, main)
        # The engine asks only a page the user has used.
        self.assertTrue(self.click_until(popup, "/touched"), client.log())

        def close_popup():  # as its close button or a task bar does
            ask_window_manager_to_close(self.display.name, popup)
            return self.other_window(client, main, besides=(popup,))

        question = close_popup()
        self.xdo("windowactivate", "--sync", question)
        self.xdo("key", "Escape")  # Stay
        self.assertTrue(wait_until(lambda: question not in client.window_ids(), 15))
        self.assertTrue(wait_until(lambda: popup in client.window_ids(), 10), client.window_ids())
        question = close_popup()
        self.xdo("windowactivate", "--sync", question)
        self.xdo("key", "Return")  # Leave
        self.assertTrue(wait_until(lambda: client.window_ids() == [main], 15), client.window_ids())
        self.assertIsNone(client.proc.poll())

    def test_a_page_busy_in_its_leave_handler_does_not_hold_the_close(self):
        self.server.route("/touched", "", content_type="text/plain")
        client, main, _ = self.start(page(
            "<p>busy</p>",
            "addEventListener('beforeunload', function (e) {"
            " var t = Date.now(); while (Date.now() - t < 120000) {} e.returnValue = ''; });"
            "document.addEventListener('click', function () { fetch('%s/touched', {mode: 'no-cors'}); });"
            % self.server.base))
        self.assertTrue(self.click_until(main, "/touched"), client.log())
        helpers = client.note_helpers()
        self.click_close_button(main)
        self.assert_ends_cleanly(client, helpers)

    def test_the_portals_own_window_close_leaves_the_main_window_open(self):
        self.server.route("/closed", "", content_type="text/plain")
        self.server.route("/still-here", "", content_type="text/plain")
        client, main, _ = self.start(page(
            "<p>portal</p>",
            "var n = 0; document.addEventListener('click', function () {"
            " if (n++ == 0) { window.close(); fetch('%s/closed', {mode: 'no-cors'}); }"
            " else fetch('%s/still-here', {mode: 'no-cors'}); });" % (self.server.base, self.server.base)))
        self.assertTrue(self.click_until(main, "/closed"), client.log())
        self.click(main, 400, 300)
        self.assertTrue(self.server.wait_for("/still-here"), client.log())
        self.assertIsNone(client.proc.poll())
        self.assertIn(main, client.window_ids())


if __name__ == "__main__":
    unittest.main()
