"""The login's password stays a secret: the client's error page shows it masked, and no
file the client or the engine leaves, no window title, no log line and no process's
arguments or environment holds it: after a login to a portal with a page icon, a reload,
a clean exit and a killed one, and after a refused login."""

import hashlib
import os
import secrets
import shutil
import signal
import struct
import tempfile
import unittest
import urllib.parse

from harness import Client, DisplayTestCase, evaluate_in_page, window_geometry, work_dir
from testbed import Server, alive, closed_port, descendants, wait_until

ICON = bytes.fromhex("89504e470d0a1a0a0000000d4948445200000001000000010806000000"
                     "1f15c4890000000d49444154789c63f8cfc0f00f0004850180848a8c21"
                     "0000000049454e44ae426082")

PORTAL_PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>portal</title>
<link rel="icon" href="/favicon.png"><link rel="apple-touch-icon" href="/touch.png"></head>
<body><p>portal</p><script>
window.stored = localStorage.getItem('seen') || 'nothing';
localStorage.setItem('seen', 'yes');
addEventListener('load', function () { fetch('/loaded?' + window.stored + '&' + Date.now()); });
</script></body></html>"""

HEADING = "document.querySelector('h2') ? document.querySelector('h2').textContent : ''"


def visited_link_fingerprints(path):
    """The fingerprints of an engine's visited-links table, and its salt."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 24 or data[:4] != b"VLnk":
        return set(), b""
    length = struct.unpack_from("<I", data, 8)[0]
    salt = data[16:24]
    table = struct.unpack_from("<%dQ" % length, data, 24) if len(data) >= 24 + 8 * length else ()
    return set(table) - {0}, salt


def fingerprint(salt, url):
    return struct.unpack("<Q", hashlib.md5(salt + url.encode()).digest()[:8])[0]


class PasswordSearch:
    """Where the password could be: every file a run leaves, the processes' arguments and
    environments, the window titles. Needs self.token (the password's random part),
    self.cwd, self.root (the private home and temporary folders) and self.shared_before
    (shared_entries() before the run)."""

    @staticmethod
    def shared_entries():
        entries = set()
        for d in ("/tmp", "/dev/shm"):
            try:
                entries |= {os.path.join(d, e) for e in os.listdir(d)}
            except OSError:
                pass
        return entries

    def leaked_in(self, data):
        token = self.token.encode()
        return token in data or self.token.encode("utf-16-le") in data or token.upper() in data

    def files_holding_the_password(self, login_url):
        """Every file under the working directory, the private home and temporary folders,
        and whatever the run added to /tmp and /dev/shm, that holds the password or the
        fingerprint of the login address."""
        roots = [self.cwd, self.root] + sorted(self.shared_entries() - self.shared_before)
        found = []
        for root in roots:
            paths = [root] if os.path.isfile(root) else [
                os.path.join(d, f) for d, _, files in os.walk(root) for f in files]
            for path in paths:
                if not os.path.isfile(path) or os.path.islink(path):
                    continue
                try:
                    with open(path, "rb") as f:
                        data = f.read()
                except OSError:
                    continue
                if self.leaked_in(data):
                    found.append(path)
                if os.path.basename(path) == "Visited Links":
                    table, salt = visited_link_fingerprints(path)
                    if fingerprint(salt, login_url) in table:
                        found.append(path + " (fingerprint of the login address)")
        return found

    def assert_no_file_holds_the_password(self, login_url, when):
        self.assertEqual(self.files_holding_the_password(login_url), [], when)

    def assert_no_process_holds_the_password(self, client):
        pids = [client.proc.pid] + sorted(client.note_helpers())
        self.assertGreater(len(pids), 2, "the engine's helper processes run")
        for pid in pids:
            for part in ("cmdline", "environ"):
                try:
                    with open("/proc/%d/%s" % (pid, part), "rb") as f:
                        data = f.read()
                except OSError:
                    continue
                self.assertFalse(self.leaked_in(data), "/proc/%d/%s" % (pid, part))

    def assert_no_window_title_holds_the_password(self, client):
        for window in client.window_ids():
            for prop in ("_NET_WM_NAME", "WM_NAME", "WM_ICON_NAME"):
                out = self.display.run(["xprop", "-id", str(window), prop]).stdout
                self.assertNotIn(self.token, out, (window, prop))



class SecretsTest(PasswordSearch, DisplayTestCase):
    def setUp(self):
        # A password no other run uses: its random part is searched for in every encoding
        # that keeps letters and digits (UTF-8, percent-encoded, UTF-16).
        self.token = secrets.token_hex(8)
        self.password = "Q%s&t z" % self.token
        self.server = Server()
        self.server.route("/probe", "ok", content_type="text/plain")
        self.server.route("/", PORTAL_PAGE)
        self.server.route("/loaded", "", content_type="text/plain")
        for icon in ("/favicon.png", "/touch.png", "/favicon.ico"):
            self.server.route(icon, ICON, content_type="image/png")
        self.debug_port = closed_port()
        self.root = tempfile.mkdtemp(prefix="tessera-secrets-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.cwd = work_dir()
        self.addCleanup(shutil.rmtree, self.cwd, True)
        self.home = os.path.join(self.root, "home")
        self.tmp = os.path.join(self.root, "tmp")
        runtime = os.path.join(self.root, "run")
        for d in (self.home, self.tmp, runtime):
            os.makedirs(d, mode=0o700)
        self.env = {
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": runtime,
            "TMPDIR": self.tmp,
            "TESSERA_PROBE_URL": self.server.base + "/probe",
            "TESSERA_PORTAL_SCHEME": "http",
            "QTWEBENGINE_REMOTE_DEBUGGING": "127.0.0.1:%d" % self.debug_port,
        }
        self.shared_before = self.shared_entries()

    def tearDown(self):
        self.server.close()

    def start(self, portal_port):
        env = dict(self.env, TESSERA_PORTAL_HOST="127.0.0.1:%d" % portal_port)
        client = Client(self.display, self.cwd, ["alice&" + self.password], env)
        self.addCleanup(client.close)
        return client

    def login_url(self, portal_port):
        return "http://127.0.0.1:%d/?user=alice&pw=%s" % (portal_port, urllib.parse.quote(self.password, safe="-._~"))

    def reload_from_the_menu(self, client):
        window = wait_until(lambda: client.window_ids(), 20)[0]
        x, y, w, h = window_geometry(self.display, window)
        before = len(client.window_ids())
        self.display.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "3"])
        self.assertTrue(wait_until(lambda: len(client.window_ids()) > before, 10), "no context menu")
        self.display.run(["xdotool", "key", "Down", "Return"])

    def exit_leaving_nothing(self, client, login):
        """Ends the client as a logout does and finds the password nowhere it leaves."""
        client.note_helpers()
        client.terminate()
        self.assertEqual(client.wait(15), 0, client.log())
        self.assertTrue(self.wait_helpers_gone(client), "helpers left: %s" % alive(client.helpers))
        self.assert_no_file_holds_the_password(login, "after a clean exit")
        self.assertFalse(self.leaked_in(client.log().encode()), "the client's log")

    def wait_helpers_gone(self, client):
        helpers = client.note_helpers() if client.proc.poll() is None else client.helpers
        return wait_until(lambda: not alive(helpers), 15)

    # --- the runs ------------------------------------------------------------------------

    def test_login_with_a_page_icon_reload_and_exits(self):
        # Stores an earlier run left with the login in them go before the engine opens them.
        cache = os.path.join(self.cwd, "cache")
        os.makedirs(cache)
        for name in ("Favicons", "Favicons-journal", "Visited Links"):
            with open(os.path.join(cache, name), "wb") as f:
                f.write(b"left by an earlier run: pw=" + self.token.encode())
        login = self.login_url(self.server.port)

        client = self.start(self.server.port)
        self.assertTrue(self.server.wait_for("/loaded"), client.log())
        target = urllib.parse.urlsplit(login)
        self.assertIn(target.path + "?" + target.query, self.server.requests, "the portal got the login")
        self.assert_no_process_holds_the_password(client)
        self.assert_no_window_title_holds_the_password(client)
        self.assert_no_file_holds_the_password(login, "while the portal shows")

        self.reload_from_the_menu(client)
        self.assertTrue(wait_until(lambda: len(self.server.seen("/loaded")) >= 2, 20), "no reload")
        self.assert_no_file_holds_the_password(login, "after a reload")

        client.note_helpers()
        client.terminate()
        self.assertEqual(client.wait(15), 0, client.log())
        self.assertTrue(self.wait_helpers_gone(client))
        self.assert_no_file_holds_the_password(login, "after a clean exit")
        self.assertFalse(self.leaked_in(client.log().encode()), "the client's log")

        # Again, killed this time; the page's own storage was kept from the first run.
        client = self.start(self.server.port)
        self.assertTrue(wait_until(lambda: len(self.server.seen("/loaded")) >= 3, 20), client.log())
        self.assertTrue(self.server.seen("/loaded")[0].startswith("/loaded?nothing&"))
        self.assertTrue(self.server.seen("/loaded")[-1].startswith("/loaded?yes&"), self.server.seen("/loaded"))
        client.note_helpers()
        client.proc.kill()
        client.proc.wait(10)
        self.assertTrue(self.wait_helpers_gone(client), "helpers left: %s" % alive(client.helpers))
        self.assert_no_file_holds_the_password(login, "after a killed exit")

    def test_refused_login_shows_the_mask_and_leaves_nothing(self):
        port = closed_port()
        client = self.start(port)
        heading = wait_until(lambda: evaluate_in_page(self.debug_port, HEADING), 20)
        self.assertEqual(heading, "Failed to load URL http://127.0.0.1:%d/?user=alice&pw=******** "
                                  "with error net::ERR_CONNECTION_REFUSED (-102)." % port, client.log())
        login = self.login_url(port)
        self.assert_no_process_holds_the_password(client)
        self.assert_no_window_title_holds_the_password(client)
        self.assert_no_file_holds_the_password(login, "with the error page shown")

        self.reload_from_the_menu(client)
        self.assertTrue(wait_until(lambda: evaluate_in_page(self.debug_port, HEADING) == heading, 10))
        self.assert_no_window_title_holds_the_password(client)
        self.assert_no_file_holds_the_password(login, "after a reload of the error page")

        self.exit_leaving_nothing(client, login)

    def test_stopped_page_and_page_windows_show_the_password_masked(self):
        os.mkdir(os.path.join(self.cwd, "debug"))  # the tools' menu entry
        # The portal opens a window without a title, at an address with the login, on a key.
        self.server.route("/", PORTAL_PAGE.replace(
            "</script>", "addEventListener('keydown', function () {"
            " window.open(location.href.replace('/?', '/bare?'), 'p', 'width=400,height=300'); });</script>"))
        self.server.route("/bare", "<p>no title</p>")
        login = self.login_url(self.server.port)
        client = self.start(self.server.port)
        self.assertTrue(self.server.wait_for("/loaded"), client.log())

        # A dead renderer's stopped page names the address masked, then reloads it.
        for pid in wait_until(client.renderers, 10):
            os.kill(pid, signal.SIGKILL)
        stopped = wait_until(lambda: (evaluate_in_page(self.debug_port, HEADING, 2) or "").startswith(
            "The page stopped") and evaluate_in_page(self.debug_port, HEADING, 2), 20)
        masked = "http://127.0.0.1:%d/?user=alice&pw=********" % self.server.port
        self.assertEqual(stopped, "The page stopped at URL %s: its process was killed (exit code 9)." % masked)
        self.assert_no_window_title_holds_the_password(client)
        self.assertTrue(wait_until(lambda: len(self.server.seen("/loaded")) >= 2, 20), "not reloaded")
        self.assert_no_file_holds_the_password(login, "after the stopped page and its reload")

        # The page's window is titled with its address, masked; the tools' window too.
        window = client.main_window()

        def popup_opened():
            self.display.run(["xdotool", "windowactivate", "--sync", str(window), "key", "o"])
            return self.server.wait_for("/bare", 1)
        self.assertTrue(wait_until(popup_opened, 20), client.log())
        titled = wait_until(lambda: [w for w in client.window_ids() if self.display.run(
            ["xdotool", "getwindowname", str(w)]).stdout.strip().endswith("/bare?user=alice&pw=********")], 15)
        self.assertTrue(titled, [self.display.run(["xdotool", "getwindowname", str(w)]).stdout
                                 for w in client.window_ids()])
        x, y, w, h = window_geometry(self.display, window)
        self.display.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "3"])
        wait_until(lambda: len(client.window_ids()) >= 3, 5)
        self.display.run(["xdotool", "key", "s"])
        self.assertTrue(wait_until(lambda: self.display.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^DevTools"]).stdout.split(), 15), client.log())
        self.assert_no_window_title_holds_the_password(client)

        self.exit_leaving_nothing(client, login)


if __name__ == "__main__":
    unittest.main()
