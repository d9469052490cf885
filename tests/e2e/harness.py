"""End-to-end harness: a virtual display with a window manager, a local HTTP server
playing the portal and the probe, and the built client as a user starts it."""

import http.server
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time
import urllib.parse

EXE = os.environ.get("TESSERA_EXE", "")
SOURCE_DIR = os.environ.get("TESSERA_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))


def wait_until(predicate, timeout=15.0, interval=0.05):
    """Polls predicate until it holds or the deadline passes; returns its last value."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(interval)


def closed_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Display:
    """Xvfb with openbox; DISPLAY for the processes started under it."""

    def __init__(self, width=1920, height=1080):
        self.size = (width, height)
        self.xvfb = None
        self.wm = None
        self.name = None

    def __enter__(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % self.size, "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).returncode == 0
                   and "window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).stdout)
        return self

    def __exit__(self, *exc):
        for proc in (self.wm, self.xvfb):
            if proc and proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()

    def run(self, argv, **kw):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=30, **kw)

    def screenshot(self, path):
        self.run(["import", "-window", "root", path])
        return path


class Server:
    """HTTP on 127.0.0.1: routes by path; every request line is recorded."""

    def __init__(self):
        self.routes = {}
        self.requests = []
        self.lock = threading.Lock()
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def handle_one_request(self):
                # Long request lines (a 100 kB start address) are the client's to send.
                self.raw_requestline = self.rfile.readline(1 << 20)
                if not self.raw_requestline:
                    self.close_connection = True
                    return
                if not self.parse_request():
                    return
                method = getattr(self, "do_" + self.command, None)
                if method is None:
                    self.send_error(501)
                    return
                try:
                    method()
                    self.wfile.flush()
                except (BrokenPipeError, ConnectionResetError):
                    self.close_connection = True  # the page went before the answer

            def do_GET(self):
                with outer.lock:
                    outer.requests.append(self.path)
                path = urllib.parse.urlsplit(self.path).path
                route = outer.routes.get(path)
                if route is None:
                    self.send_response(404)
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
                status, headers, body = route(self.path) if callable(route) else route
                # A body that is not bytes is a stream of chunks (its route gives the length).
                streamed = not isinstance(body, (bytes, bytearray))
                self.send_response(status)
                for k, v in headers.items():
                    self.send_header(k, v)
                if not streamed:
                    self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                for chunk in (body if streamed else [body]):
                    self.wfile.write(chunk)
                    self.wfile.flush()

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.httpd.server_address[1]
        self.base = "http://127.0.0.1:%d" % self.port
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def route(self, path, body=b"", status=200, content_type="text/html; charset=utf-8", headers=None):
        h = {"Content-Type": content_type}
        h.update(headers or {})
        self.routes[path] = (status, h, body if isinstance(body, bytes) else body.encode())

    def seen(self, path):
        with self.lock:
            return [r for r in self.requests if urllib.parse.urlsplit(r).path == path]

    def wait_for(self, path, timeout=20.0):
        return wait_until(lambda: self.seen(path), timeout)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def descendants(pid):
    """Process ids whose parent chain leads to pid."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    stat = f.read()
                parents[int(entry)] = int(stat.rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                pass
    found, frontier = set(), {pid}
    while frontier:
        frontier = {child for child, parent in parents.items() if parent in frontier} - found
        found |= frontier
    return found


def alive(pids):
    out = []
    for p in pids:
        try:
            with open("/proc/%d/stat" % p) as f:
                if f.read().rsplit(")", 1)[1].split()[0] != "Z":
                    out.append(p)
        except OSError:
            pass
    return out


class Client:
    """The built client started as a user would, from a working directory."""

    def __init__(self, display, cwd, args=(), env=None, argv=None):
        self.stderr_path = tempfile.mktemp(prefix="tessera-stderr-")
        self.stderr = open(self.stderr_path, "wb")
        full_env = dict(display.env if display else os.environ)
        full_env.update(env or {})
        self.proc = subprocess.Popen(argv or [EXE, *args], cwd=cwd, env=full_env,
                                     stdout=subprocess.DEVNULL, stderr=self.stderr)
        self.display = display
        self.helpers = set()

    def note_helpers(self):
        """Remembers the engine processes started so far, to check they go with the client."""
        self.helpers |= descendants(self.proc.pid)
        return self.helpers

    def terminate(self):
        self.proc.send_signal(signal.SIGTERM)

    def wait(self, timeout=15.0):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait(5)
            return None

    def log(self):
        self.stderr.flush()
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")

    def window_ids(self, name=None):
        argv = ["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)]
        if name:
            argv = ["xdotool", "search", "--onlyvisible", "--name", name]
        out = self.display.run(argv).stdout.split()
        return [int(w) for w in out]

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(5)
        self.stderr.close()
        os.unlink(self.stderr_path)


def work_dir(pages=None):
    """A fresh working directory with the sample pages, or with the pages given
    ({relative path: text})."""
    path = tempfile.mkdtemp(prefix="tessera-e2e-")
    if pages is None:
        shutil.copytree(os.path.join(SOURCE_DIR, "res", "pages"), path, dirs_exist_ok=True)
    else:
        for rel, text in pages.items():
            full = os.path.join(path, rel)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
    return path


def own_folders(cwd):
    """Environment giving the client a home and XDG folders of its own under cwd, so that
    concurrent runs share no settings or storage."""
    env = {"HOME": os.path.join(cwd, "home"), "XDG_CONFIG_HOME": os.path.join(cwd, "config"),
           "XDG_DATA_HOME": os.path.join(cwd, "data")}
    for path in env.values():
        os.makedirs(path, exist_ok=True)
    return env


def reporting_page(server, name, script=""):
    """A page that reports its load to the server as /<name>?<value of script>."""
    return ("<!DOCTYPE html><html><head><meta charset='utf-8'><title>t</title></head><body>%s"
            "<script>addEventListener('load', function () {"
            "var v = (function () { %s })();"
            "fetch('%s/%s?' + encodeURIComponent(v === undefined ? '' : v), {mode: 'no-cors'});"
            "});</script></body></html>" % (name, script, server.base, name))


def devtools_targets(port):
    """The pages the client shows, as its remote-debugging endpoint lists them."""
    import json
    import urllib.request
    try:
        with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port, timeout=2) as r:
            return json.loads(r.read().decode())
    except OSError:
        return []


def window_geometry(display, window):
    """(x, y, width, height) of an X window, from xdotool."""
    out = display.run(["xdotool", "getwindowgeometry", "--shell", str(window)]).stdout
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def work_area(display):
    out = display.run(["xprop", "-root", "_NET_WORKAREA"]).stdout
    numbers = [int(n.strip()) for n in out.split("=", 1)[1].split(",")[:4]]
    return tuple(numbers)


import unittest  # noqa: E402


class DisplayTestCase(unittest.TestCase):
    """Tests that share one virtual display with a window manager for the whole class."""

    @classmethod
    def setUpClass(cls):
        cls.display = Display().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.display.__exit__(None, None, None)


# Signs of a close that went wrong: the engine's warning about a page left behind, a crash.
BAD_SIGNS = ("still not deleted", "corruption", "Segmentation", "Aborted", "free()")


class OwnClientTestCase(DisplayTestCase):
    """Tests that start clients each in a working directory and home of its own, with a
    server playing the portal and the probe."""

    def setUp(self):
        self.server = Server()
        self.server.route("/probe", "ok", content_type="text/plain")
        self.addCleanup(self.server.close)

    def start(self, request_html, args=(), portal=None, cwd=None):
        """The client showing request_html (or, with args, the portal page); returns it, its
        main window and its working directory (home: cwd/home, with a Downloads folder)."""
        if cwd is None:
            cwd = work_dir({"request.html": request_html, "offline/main.debug.htm": request_html})
            self.addCleanup(shutil.rmtree, cwd, True)
        if portal is not None:
            self.server.route("/", portal)
        env = {"TESSERA_PROBE_URL": self.server.base + "/probe",
               "TESSERA_PORTAL_HOST": "127.0.0.1:%d" % self.server.port,
               "TESSERA_PORTAL_SCHEME": "http", **own_folders(cwd)}
        os.makedirs(os.path.join(cwd, "home", "Downloads"), exist_ok=True)
        client = Client(self.display, cwd, args, env)
        self.addCleanup(client.close)
        main = wait_until(lambda: [w for w in client.window_ids() if self.name(w) == "ORVANE"], 20)
        self.assertTrue(main, client.log())
        return client, main[0], cwd

    def name(self, window):
        return self.display.run(["xdotool", "getwindowname", str(window)]).stdout.strip()

    def xdo(self, *args):
        return self.display.run(["xdotool", *[str(a) for a in args]])

    def other_window(self, client, main, besides=()):
        """A window of the client's besides its main window (a dialog, a menu)."""
        found = wait_until(lambda: [w for w in client.window_ids() if w != main and w not in besides], 20)
        self.assertTrue(found, client.log())
        return found[0]

    def click_close_button(self, main):
        x, y, w, _ = window_geometry(self.display, main)
        self.xdo("mousemove", x + w - 20, y + 19)
        self.xdo("click", 1)

    def assert_ends_cleanly(self, client, helpers):
        self.assertEqual(client.wait(15), 0, client.log())
        self.assertTrue(wait_until(lambda: not alive(helpers), 10), "helpers left: %s" % alive(helpers))
        for sign in BAD_SIGNS:
            self.assertNotIn(sign, client.log())
