"""Start-up in a hostile environment: a second start in the same storage folder, a killed
client's lock, FIFOs where files are read, a signal before the window shows, a working
directory whose name is not UTF-8, and a probe that must go through a proxy."""

import http.client
import http.server
import os
import shutil
import signal
import socket
import stat
import tempfile
import threading
import unittest
import urllib.parse

from harness import EXE, Client, DisplayTestCase, reporting_page, stored
from testbed import Server, alive, wait_until

SETTINGS_FOLDER = "Local AppWizard-Generated Applications"


class HoldingServer:
    """Accepts connections on 127.0.0.1 and never answers them."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(8)
        self.url = "http://127.0.0.1:%d/probe" % self.sock.getsockname()[1]
        self.held = []
        self.thread = threading.Thread(target=self._accept, daemon=True)
        self.thread.start()

    def _accept(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            self.held.append(conn)

    def close(self):
        self.sock.close()
        for conn in self.held:
            conn.close()


class StandInProxy:
    """An HTTP proxy on 127.0.0.1 that knows some host names nobody else can resolve and
    forwards requests for them to local servers; every other host gets a 502."""

    def __init__(self, hosts):
        self.hosts = hosts  # name -> (address, port)
        self.requests = []
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def forward(self):
                outer.requests.append("%s %s" % (self.command, self.path))
                target = urllib.parse.urlsplit(self.path)
                if target.hostname not in outer.hosts:
                    self.send_error(502)
                    return
                conn = http.client.HTTPConnection(*outer.hosts[target.hostname], timeout=5)
                conn.request(self.command, urllib.parse.urlunsplit(("", "", target.path, target.query, "")))
                answer = conn.getresponse()
                body = answer.read()
                self.send_response(answer.status)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                if self.command != "HEAD":
                    self.wfile.write(body)
                conn.close()

            do_GET = do_HEAD = forward

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = "http://127.0.0.1:%d" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class HostileStartTest(DisplayTestCase):
    def setUp(self):
        self.server = Server()
        self.addCleanup(self.server.close)
        self.server.route("/probe", "ok", content_type="text/plain")
        self.root = tempfile.mkdtemp(prefix="tessera-hostile-")
        self.addCleanup(shutil.rmtree, self.root, True)
        # Settings, data and the runtime folder of this test alone.
        self.env = {"TESSERA_PROBE_URL": self.server.base + "/probe"}
        for name in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"):
            path = os.path.join(self.root, name.lower())
            os.makedirs(path, mode=0o700)
            self.env[name] = path

    def start(self, cwd, *args, env=None, argv=None):
        client = Client(self.display, cwd, args, dict(self.env, **(env or {})), argv=argv)
        self.addCleanup(client.close)
        return client

    def page_dir(self, name="work", script="return 'online';", offline_script="return 'offline';"):
        path = os.path.join(self.root.encode(), name if isinstance(name, bytes) else name.encode())
        for rel, text in (("request.html", reporting_page(self.server, "loaded", script)),
                          ("offline/main.debug.htm", reporting_page(self.server, "loaded", offline_script))):
            full = os.path.join(path, rel.encode())
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        return path

    def wait_loads(self, count, timeout=20):
        return wait_until(lambda: len(self.server.seen("/loaded")) >= count, timeout)

    def files_containing(self, text, *places):
        """The regular files under the places (folders or files) whose bytes hold text."""
        found = []
        for place in places:
            walk = os.walk(place) if os.path.isdir(place) else [(os.path.dirname(place), [], [os.path.basename(place)])]
            for dirpath, _, names in walk:
                for name in names:
                    path = os.path.join(dirpath, name)
                    try:
                        if not stat.S_ISREG(os.lstat(path).st_mode):
                            continue
                        with open(path, "rb") as f:
                            if text.encode() in f.read():
                                found.append(path)
                    except OSError:
                        pass
        return found

    def test_a_second_start_in_the_same_folder_raises_and_signs_in_the_first_and_exits_0(self):
        # Both starts sign in: neither password may reach what the lock writes or sends.
        self.server.route("/", reporting_page(self.server, "loaded", "return 'portal';"))
        portal = {"TESSERA_PORTAL_HOST": "127.0.0.1:%d" % self.server.port, "TESSERA_PORTAL_SCHEME": "http"}
        cwd = self.page_dir()
        first = self.start(cwd, "alice&first-secret", env=portal)
        self.assertTrue(self.wait_loads(1), first.log())
        window = wait_until(first.window_ids, 10)
        self.assertTrue(window, first.log())
        self.display.run(["xdotool", "windowminimize", str(window[0])])
        self.assertTrue(wait_until(lambda: not first.window_ids(), 20), "the window did not minimize")

        second = self.start(cwd, "bob&second-secret", env=portal)
        self.assertEqual(second.wait(30), 0, second.log())
        self.assertIn("already running", second.log())
        self.assertTrue(wait_until(lambda: first.window_ids() == window, 20), "the first window stayed minimized")
        active = lambda: self.display.run(["xdotool", "getactivewindow"]).stdout.strip()
        self.assertTrue(wait_until(lambda: active() == str(window[0]), 20), "the first window is not active")
        self.assertIsNone(first.proc.poll())
        # The second start's login signs the first in; it travels to the portal alone.
        self.assertTrue(self.wait_loads(2), first.log())
        self.assertEqual([r for r in self.server.requests if "second-secret" in r],
                         ["/?user=bob&pw=second-secret"])

        self.assertNotIn("second-secret", second.log())
        self.assertNotIn("second-secret", first.log())
        self.assertEqual(self.files_containing("second-secret", cwd, self.root), [])
        lock = os.path.join(cwd, b"cache", b"instance.lock")
        self.assertTrue(os.path.isfile(lock))
        self.assertEqual(self.files_containing("first-secret", lock, self.env["XDG_RUNTIME_DIR"]), [])

        first.terminate()
        self.assertEqual(first.wait(10), 0, first.log())

    def test_another_folder_runs_a_client_of_its_own(self):
        one, two = self.page_dir("one"), self.page_dir("two")
        first = self.start(one)
        self.assertTrue(self.wait_loads(1), first.log())
        second = self.start(two)
        self.assertTrue(self.wait_loads(2), second.log())
        self.assertTrue(wait_until(lambda: first.window_ids() and second.window_ids(), 10))
        for client, folder in ((first, one), (second, two)):
            self.assertTrue(os.path.isfile(os.path.join(folder, b"cache", b"instance.lock")))
            client.terminate()
            self.assertEqual(client.wait(10), 0, client.log())

    def test_a_killed_clients_lock_is_taken_over(self):
        cwd = self.page_dir()
        killed = self.start(cwd)
        self.assertTrue(self.wait_loads(1), killed.log())
        helpers = killed.note_helpers()
        killed.proc.kill()
        killed.proc.wait(5)
        wait_until(lambda: not alive(helpers), 10)
        self.assertTrue(os.path.exists(os.path.join(cwd, b"cache", b"instance.lock")))

        again = self.start(cwd)
        self.assertTrue(self.wait_loads(2), again.log())
        self.assertTrue(wait_until(again.window_ids, 10), again.log())
        again.terminate()
        self.assertEqual(again.wait(10), 0, again.log())

    def test_fifos_as_settings_file_and_as_skin_image_the_window_appears(self):
        # A copy of the client with its own skin folder, one image of it a FIFO.
        install = os.path.join(self.root, "install")
        os.makedirs(install)
        exe = shutil.copy2(EXE, install)
        shutil.copytree(os.path.join(os.path.dirname(EXE), "Skins"), os.path.join(install, "Skins"))
        image = os.path.join(install, "Skins", "Default", "dialog", "DialogBkg.png")
        os.unlink(image)
        os.mkfifo(image)
        settings = os.path.join(self.env["XDG_CONFIG_HOME"], SETTINGS_FOLDER)
        os.makedirs(settings)
        os.mkfifo(os.path.join(settings, "ORVANE.conf"))

        client = self.start(self.page_dir(), argv=[exe])
        self.assertTrue(wait_until(client.window_ids, 20), client.log())
        self.assertTrue(self.wait_loads(1), client.log())
        log = client.log()
        self.assertIn("ORVANE.conf is not a regular file", log)
        self.assertIn("DialogBkg.png is not a regular file", log)
        client.terminate()
        self.assertEqual(client.wait(10), 0, client.log())
        self.assertTrue(stat.S_ISFIFO(os.stat(os.path.join(settings, "ORVANE.conf")).st_mode))

    def test_a_signal_during_start_up_ends_the_process(self):
        cwd = self.page_dir()
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            # The probe's peer never answers: the client is creating its window meanwhile.
            holding = HoldingServer()
            self.addCleanup(holding.close)
            client = self.start(cwd, env={"TESSERA_PROBE_URL": holding.url})
            self.assertTrue(wait_until(lambda: holding.held, 20), client.log())
            helpers = client.note_helpers()
            client.proc.send_signal(sig)
            # Ended by the signal itself, not by a close once start-up had finished.
            self.assertEqual(client.wait(10), -sig, client.log())
            self.assertEqual(wait_until(lambda: not alive(helpers), 10), True, alive(helpers))
        self.assertEqual(self.server.seen("/loaded"), [])

    def test_a_working_directory_named_with_a_latin1_byte_shows_its_start_page(self):
        script = ("var old = localStorage.getItem('k') || 'none';"
                  "localStorage.setItem('k', 'kept'); return old + ' ' + location.pathname;")
        cwd = self.page_dir(b"caf\xe9", script=script)
        for count, expected in ((1, "none"), (2, "kept")):
            client = self.start(cwd)
            self.assertTrue(self.wait_loads(count), client.log())
            value = urllib.parse.unquote(urllib.parse.urlsplit(self.server.seen("/loaded")[-1]).query)
            self.assertEqual(value, "%s %s/caf%%E9/request.html" % (expected, self.root))
            self.assertTrue(stored(cwd, b"kept"), client.log())
            client.terminate()
            self.assertEqual(client.wait(10), 0, client.log())
        # The storage folder is the directory's own, not one spelled with U+FFFD beside it.
        self.assertTrue(os.path.isdir(os.path.join(cwd, b"cache", b"Local Storage")))
        self.assertNotIn(b"caf\xef\xbf\xbd", os.listdir(self.root.encode()))

    def test_the_probe_asks_through_the_environments_proxy(self):
        proxy = StandInProxy({"probe.tessera.invalid": ("127.0.0.1", self.server.port)})
        self.addCleanup(proxy.close)
        client = self.start(self.page_dir(), env={
            "TESSERA_PROBE_URL": "http://probe.tessera.invalid/probe",
            "http_proxy": proxy.url, "no_proxy": ""})
        self.assertTrue(self.wait_loads(1), client.log())
        self.assertEqual(self.server.seen("/loaded"), ["/loaded?online"])
        self.assertIn("HEAD http://probe.tessera.invalid/probe", proxy.requests)
        client.terminate()
        self.assertEqual(client.wait(10), 0, client.log())


if __name__ == "__main__":
    unittest.main()
