"""A test bed shared by the end-to-end tests and the benchmarks: a virtual display with a
window manager, a local HTTP server on 127.0.0.1, and the processes a program leaves
behind. Neither side imports the other; both find this module on PYTHONPATH (CTest and
bench/run.sh set it to scripts/)."""

import http.server
import os
import socket
import subprocess
import tempfile
import threading
import time
import urllib.parse


def wait_until(predicate, timeout=15.0, interval=0.05):
    """Polls predicate until it holds or the deadline passes; returns its last value."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(interval)


def temp_path(suffix="", prefix="tessera-"):
    """A new empty file of the caller's own (made, never only named, so no other process
    can take the name first); the caller removes it."""
    fd, path = tempfile.mkstemp(suffix=suffix, prefix=prefix)
    os.close(fd)
    return path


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
        self._start_x()
        # The window manager is ready once it has announced itself and published the work
        # area (openbox sets the second a moment after the first). One that ended before
        # (seen once on a loaded machine) is started again, three times at most.
        ready = lambda: ("window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).stdout
                         and "=" in self.run(["xprop", "-root", "_NET_WORKAREA"]).stdout)
        for _ in range(3):
            self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if wait_until(lambda: ready() or self.wm.poll() is not None, timeout=30) and ready():
                return self
            if self.wm.poll() is None:
                break
        self.__exit__()
        raise RuntimeError("openbox did not start on " + self.name)

    def _start_x(self):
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

    @property
    def client_env(self):
        """The environment of a program shown on this display."""
        return self.env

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


class WaylandDisplay(Display):
    """A Wayland compositor (weston with its X11 back end and its software renderer) inside
    Xvfb. The X screen is larger than weston's output, so the X pointer can leave weston's
    window: weston takes pointer motion as relative, and an entry into its window puts
    its pointer where the X pointer enters. wayland_env is the environment of a Wayland
    client (no DISPLAY); run and screenshot work on the X screen, where weston's output
    sits at (0, 0)."""

    def __init__(self, width=1600, height=1000):
        super().__init__(width + 100, height + 100)
        self.output = (width, height)
        self.weston = None
        self.runtime_dir = None

    def __enter__(self):
        self._start_x()
        self.runtime_dir = tempfile.mkdtemp(prefix="tessera-wayland-")
        os.chmod(self.runtime_dir, 0o700)
        socket_name = "tessera-%d" % os.getpid()
        self.weston = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman", "--socket=" + socket_name,
             "--idle-time=0", "--width=%d" % self.output[0], "--height=%d" % self.output[1]],
            env=dict(self.env, XDG_RUNTIME_DIR=self.runtime_dir),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wayland_env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime_dir, WAYLAND_DISPLAY=socket_name,
                                QT_QPA_PLATFORM="wayland")
        self.wayland_env.pop("DISPLAY", None)
        # Ready once its socket exists and its window shows; one that ended or never got
        # there fails here, not as some later test's odd failure.
        socket_path = os.path.join(self.runtime_dir, socket_name)
        up = (wait_until(lambda: os.path.exists(socket_path) or self.weston.poll() is not None, 15)
              and os.path.exists(socket_path)
              and wait_until(lambda: self.weston.poll() is not None or self.run(
                  ["xwininfo", "-name", "Weston Compositor - screen0"]).returncode == 0, 15)
              and self.weston.poll() is None)
        if not up:
            code = self.weston.poll()
            self.__exit__()
            raise RuntimeError("weston did not come up on %s (%s)" % (
                self.name, "exit status %d" % code if code is not None else "not ready in time"))
        return self

    @property
    def client_env(self):
        return self.wayland_env

    def __exit__(self, *exc):
        if self.weston and self.weston.poll() is None:
            self.weston.terminate()
            try:
                self.weston.wait(5)
            except subprocess.TimeoutExpired:
                self.weston.kill()
        super().__exit__(*exc)
        import shutil
        shutil.rmtree(self.runtime_dir, ignore_errors=True)

    def pointer(self, x, y):
        """Puts weston's pointer at (x, y) of its output, by leaving its window (straight
        down, where nothing is) and entering it there."""
        self.run(["xdotool", "mousemove", str(x), str(self.size[1] - 1)])
        self.run(["xdotool", "mousemove", str(x), str(y)])


class Server:
    """HTTP on 127.0.0.1 (on the port given, else on a free one): routes by path; every
    request line is recorded."""

    def __init__(self, port=0):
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

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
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


def pss_kib(pids):
    """The proportional set size of the processes together, in KiB."""
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/smaps_rollup" % pid) as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def stop_tree(proc, timeout=15.0):
    """Ends a program started for a measurement and every helper it started: SIGTERM, then
    SIGKILL past the deadline; helpers still there after that are killed by their ids."""
    helpers = descendants(proc.pid)
    proc.terminate()
    try:
        proc.wait(timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    wait_until(lambda: not alive(helpers), 10)
    for pid in alive(helpers):
        try:
            os.kill(pid, 9)
        except OSError:
            pass
