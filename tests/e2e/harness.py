"""End-to-end harness: the built client as a user starts it, its working directories and
pages, and test cases sharing one virtual display (the display, the local HTTP server and
the process helpers are the test bed's, scripts/testbed.py)."""

import ctypes
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import urllib.parse

from testbed import Display, Server, alive, descendants, wait_until

EXE = os.environ.get("TESSERA_EXE", "")
SOURCE_DIR = os.environ.get("TESSERA_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))


class Client:
    """The built client started as a user would, from a working directory."""

    def __init__(self, display, cwd, args=(), env=None, argv=None):
        fd, self.stderr_path = tempfile.mkstemp(prefix="tessera-stderr-")
        self.stderr = os.fdopen(fd, "wb")
        full_env = dict(display.client_env if display else os.environ)
        full_env.update(env or {})
        self.proc = subprocess.Popen(argv or [EXE, *args], cwd=cwd, env=full_env,
                                     stdout=subprocess.DEVNULL, stderr=self.stderr)
        self.display = display
        self.helpers = set()

    def renderers(self):
        """The client's renderer processes: forked from the engine's zygote, their command
        line reads --type=zygote like the zygote's own. They are the zygote's children
        that have none of their own (with the sandbox on, the zygote's first child is the
        one that forks them)."""
        def zygote(pid):
            try:
                with open("/proc/%d/cmdline" % pid, "rb") as f:
                    return b"--type=zygote" in f.read()
            except OSError:
                return False

        def parent(pid):
            try:
                with open("/proc/%d/stat" % pid) as f:
                    return int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                return 0
        zygotes = {p: parent(p) for p in descendants(self.proc.pid) if zygote(p)}
        forks = set(zygotes.values())
        return sorted(p for p, up in zygotes.items() if up in zygotes and p not in forks)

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

    def main_window(self, timeout=20.0):
        """The client's main window (titled ORVANE) once it shows; None after the deadline."""
        def named():
            return [w for w in self.window_ids()
                    if self.display.run(["xdotool", "getwindowname", str(w)]).stdout.strip() == "ORVANE"]
        windows = wait_until(named, timeout)
        return windows[0] if windows else None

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


def home_folders(home):
    """Environment giving the client home as its home, with its XDG folders where they
    usually are in it."""
    env = {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
           "XDG_DATA_HOME": os.path.join(home, ".local", "share")}
    for path in env.values():
        os.makedirs(path, exist_ok=True)
    return env


def stored(cwd, value, timeout=20.0):
    """Whether the engine has written value (bytes) to the page storage of the client
    started in cwd within timeout. It commits a page's storage a while after the page
    wrote it; a test that ends the client right after a write waits here first."""
    names = (b"cache", b"Local Storage") if isinstance(cwd, bytes) else ("cache", "Local Storage")
    folder = os.path.join(cwd, *names)

    def written():
        for parent, _, files in os.walk(folder):
            for file in files:
                try:
                    with open(os.path.join(parent, file), "rb") as f:
                        if value in f.read():
                            return True
                except OSError:
                    pass
        return False

    return wait_until(written, timeout)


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


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]  # an XEvent's size


def ask_window_manager_to_close(display_name, window):
    """Asks the window manager to close window, as a task bar does (_NET_CLOSE_WINDOW): the
    window manager's close of that very window, wherever the keyboard focus is."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_ClientMessage)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display_name.encode())
    if not dpy:
        raise RuntimeError("cannot open " + display_name)
    try:
        event = _ClientMessage(type=33, send_event=1, window=int(window), format=32,  # ClientMessage
                               message_type=x11.XInternAtom(dpy, b"_NET_CLOSE_WINDOW", 0))
        event.data[1] = 2  # from a pager
        substructure = (1 << 19) | (1 << 20)  # SubstructureNotifyMask | SubstructureRedirectMask
        x11.XSendEvent(dpy, x11.XDefaultRootWindow(dpy), 0, substructure, ctypes.byref(event))
        x11.XFlush(dpy)
    finally:
        x11.XCloseDisplay(dpy)


class Picture:
    """The pixels of an image file (a screenshot, a skin image), as ImageMagick reads them."""

    def __init__(self, path):
        size = subprocess.run(["identify", "-format", "%w %h", path + "[0]"], capture_output=True,
                              text=True, check=True).stdout.split()
        self.width, self.height = int(size[0]), int(size[1])
        self.data = subprocess.run(["convert", path + "[0]", "-depth", "8", "rgb:-"], capture_output=True,
                                   check=True).stdout

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def region(self, x, y, w, h):
        """Rows of pixels of the rectangle."""
        return [[self.pixel(x + i, y + j) for i in range(w)] for j in range(h)]


def skin_image(name):
    """A picture of the default skin's image of that relative name."""
    return Picture(os.path.join(SOURCE_DIR, "res", "Skins", "Default", name))


def work_area(display):
    def published():
        out = display.run(["xprop", "-root", "_NET_WORKAREA"]).stdout
        return out if "=" in out else ""
    out = wait_until(published)
    numbers = [int(n.strip()) for n in out.split("=", 1)[1].split(",")[:4]]
    return tuple(numbers)


import unittest  # noqa: E402


class DisplayTestCase(unittest.TestCase):
    """Tests that share one virtual display with a window manager for the whole class.
    A class picks its display: DISPLAY, the kind (Display, WaylandDisplay), DISPLAY_SIZE,
    its size (else the kind's own)."""

    DISPLAY = Display
    DISPLAY_SIZE = ()

    @classmethod
    def setUpClass(cls):
        cls.display = cls.DISPLAY(*cls.DISPLAY_SIZE).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.display.__exit__(None, None, None)

    def private_bus(self):
        """A session bus of this test's own, stopped at its end; returns its address."""
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

        def stop():
            bus.terminate()
            bus.wait(5)
            bus.stdout.close()
        self.addCleanup(stop)
        return bus.stdout.readline().strip()


def evaluate_in_page(port, expression, timeout=10.0):
    """Evaluates expression in the first page the client shows, through its
    remote-debugging endpoint (a minimal WebSocket client); returns the value, or None
    (also when the page goes, or has no renderer, before it answers)."""
    try:
        return _evaluate_in_page(port, expression, timeout)
    except (OSError, ValueError):
        return None


def _evaluate_in_page(port, expression, timeout):
    import base64
    import json
    targets = [t for t in devtools_targets(port) if t.get("type") == "page"]
    if not targets:
        return None
    ws = urllib.parse.urlsplit(targets[0]["webSocketDebuggerUrl"])
    with socket.create_connection((ws.hostname, ws.port), timeout) as sock:
        key = base64.b64encode(os.urandom(16)).decode()
        sock.sendall(("GET %s HTTP/1.1\r\nHost: %s:%d\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n"
                      % (ws.path, ws.hostname, ws.port, key)).encode())
        reader = sock.makefile("rb")
        while reader.readline() not in (b"\r\n", b""):
            pass
        payload = json.dumps({"id": 1, "method": "Runtime.evaluate",
                              "params": {"expression": expression, "returnByValue": True}}).encode()
        mask = os.urandom(4)
        size = len(payload)
        header = bytes([0x81]) + (bytes([0x80 | size]) if size < 126 else bytes([0x80 | 126]) + size.to_bytes(2, "big"))
        sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))
        while True:
            first, second = reader.read(2)
            size = second & 0x7F
            if size >= 126:
                size = int.from_bytes(reader.read(2 if size == 126 else 8), "big")
            message = reader.read(size)
            if first & 0x0F == 1:
                reply = json.loads(message)
                if reply.get("id") == 1:
                    return reply.get("result", {}).get("result", {}).get("value")


# Signs of a close that went wrong: the engine's warning about a page left behind, a crash.
BAD_SIGNS = ("still not deleted", "corruption", "Segmentation", "Aborted", "free()")


class OwnClientTestCase(DisplayTestCase):
    """Tests that start clients each in a working directory and home of its own, with a
    server playing the portal and the probe. CLIENT_ENV: more environment of every client
    the class starts (QT_SCALE_FACTOR)."""

    CLIENT_ENV = {}

    def setUp(self):
        self.server = Server()
        self.server.route("/probe", "ok", content_type="text/plain")
        self.addCleanup(self.server.close)

    def start(self, request_html, args=(), portal=None, cwd=None, wrapper=(), env=None, exe=None, home=None,
              expect_window=True, display=None):
        """The client showing request_html (or, with args, the portal page); returns it, its
        main window and its working directory (home: cwd/home, with a Downloads folder).
        wrapper: a command that runs the client (it ends by executing its last argument
        with the client's arguments), env: more of the client's environment, exe: another
        build of the client (a copy beside a skin of the test's own), home: a home folder
        elsewhere (its XDG folders at their usual places in it: a working directory that
        must stay as it is, or one the test does not own), expect_window: False where the
        test does not wait for the main window (a client that may end first, one on a
        display where xdotool sees no window, a test that waits for its page instead; the
        window returned is then None), display: another display than the class's (one the
        test starts for this client alone)."""
        if cwd is None:
            cwd = work_dir({"request.html": request_html, "offline/main.debug.htm": request_html})
            self.addCleanup(shutil.rmtree, cwd, True)
        if portal is not None:
            self.server.route("/", portal)
        folders = own_folders(cwd) if home is None else home_folders(home)
        env = {"TESSERA_PROBE_URL": self.server.base + "/probe",
               "TESSERA_PORTAL_HOST": "127.0.0.1:%d" % self.server.port,
               "TESSERA_PORTAL_SCHEME": "http", **folders, **self.CLIENT_ENV, **(env or {})}
        os.makedirs(os.path.join(folders["HOME"], "Downloads"), exist_ok=True)
        argv = [*wrapper, exe or EXE, *args] if wrapper or exe else None
        client = Client(display or self.display, cwd, args, env, argv=argv)
        self.addCleanup(client.close)
        if not expect_window:
            return client, None, cwd
        main = client.main_window()
        self.assertTrue(main, client.log())
        return client, main, cwd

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
