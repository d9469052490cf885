"""A monitoring station that runs itself: signing in from the client (the start page's
button, the system menu, Ctrl+Shift+L) with the login kept in a Secret Service on a
private session bus, signing out, a second start that signs the running client in (from
another runtime folder too), locks that are no files, the screen kept on while video
plays, and the station's settings (fullscreen start, screen, restored rectangle, start at
login)."""

import ctypes
import os
import secrets
import shutil
import signal
import stat
import subprocess
import tempfile
import time
import unittest
import urllib.parse

from harness import Client, DisplayTestCase, evaluate_in_page, window_geometry, work_dir
from test_secrets import PasswordSearch
from testbed import Display, Server, alive, closed_port, wait_until

SETTINGS = os.path.join("Local AppWizard-Generated Applications", "ORVANE.conf")
APP_ID = "example.orvane.Tessera"

# The portal: reports what it finds of an earlier visit (a cookie, local storage), then
# leaves both.
PORTAL_PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>portal</title></head>
<body><p>portal</p><script>
var seen = document.cookie + '|' + (localStorage.getItem('kept') || '');
document.cookie = 'session=abc; path=/; max-age=3600';
localStorage.setItem('kept', 'yes');
addEventListener('load', function () { fetch('/loaded?' + encodeURIComponent(seen)); });
</script></body></html>"""

# A playing video without a file: a canvas's stream.
VIDEO_PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>video</title></head>
<body style="margin:0"><canvas id="c" width="64" height="48"></canvas><script>
var g = document.getElementById('c').getContext('2d'), n = 0;
setInterval(function () { g.fillStyle = (n++ % 2) ? '#f00' : '#00f'; g.fillRect(0, 0, 64, 48); }, 50);
var v = document.createElement('video');
v.muted = true; v.autoplay = true; v.width = 640;
v.srcObject = document.getElementById('c').captureStream(20);
document.body.appendChild(v);
</script></body></html>"""

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class SessionBus:
    """A session bus of the test's own that starts no service on demand; with keyring,
    gnome-keyring's Secret Service on it, its login keyring (under the home's data
    folder) made and unlocked."""

    def __init__(self, root, env, keyring):
        os.makedirs(root, exist_ok=True)
        config = os.path.join(root, "bus.conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG % os.path.join(root, "bus"))
        self.daemon = subprocess.Popen(["dbus-daemon", "--config-file", config, "--nofork", "--print-address=1"],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.address = self.daemon.stdout.readline().decode().strip()
        self.env = dict(env, DBUS_SESSION_BUS_ADDRESS=self.address)
        self.keyring = None
        if keyring:
            self.keyring = subprocess.Popen(
                ["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
                stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                env=dict(os.environ, **self.env))
            self.keyring.stdin.write(b"the keyring's own password")
            self.keyring.stdin.close()
            if not wait_until(self.has_secret_service, 20):
                raise RuntimeError("gnome-keyring-daemon did not take org.freedesktop.secrets")

    def has_secret_service(self):
        out = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                              "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                              "string:org.freedesktop.secrets"],
                             env=dict(os.environ, **self.env), capture_output=True, text=True, timeout=10)
        return "boolean true" in out.stdout

    def kept(self, origin):
        """What the keyring keeps for the portal's origin, as secret-tool reads it; None."""
        out = subprocess.run(["secret-tool", "lookup", "key", origin], env=dict(os.environ, **self.env),
                             capture_output=True, text=True, timeout=20)
        return out.stdout if out.returncode == 0 else None

    def close(self):
        self.daemon.stdout.close()
        for proc in (self.keyring, self.daemon):
            if proc and proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(10)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait(5)


class _SaverInfo(ctypes.Structure):
    _fields_ = [("window", ctypes.c_ulong), ("state", ctypes.c_int), ("kind", ctypes.c_int),
                ("til_or_since", ctypes.c_ulong), ("idle", ctypes.c_ulong), ("eventMask", ctypes.c_ulong)]


def saver_on(display_name):
    """True while the display's X screensaver is on (XScreenSaverQueryInfo)."""
    x11 = ctypes.CDLL("libX11.so.6")
    xss = ctypes.CDLL("libXss.so.1")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xss.XScreenSaverAllocInfo.restype = ctypes.POINTER(_SaverInfo)
    xss.XScreenSaverQueryInfo.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_SaverInfo)]
    dpy = x11.XOpenDisplay(display_name.encode())
    if not dpy:
        raise RuntimeError("cannot open " + display_name)
    try:
        info = xss.XScreenSaverAllocInfo()
        xss.XScreenSaverQueryInfo(dpy, x11.XDefaultRootWindow(dpy), info)
        on = info.contents.state == 1  # ScreenSaverOn
        x11.XFree(info)
        return on
    finally:
        x11.XCloseDisplay(dpy)


class StationTestCase(DisplayTestCase):
    """A client in a home, runtime folder and working directory of its own, with a server
    playing the portal and the probe."""

    def setUp(self):
        self.token = secrets.token_hex(8)
        self.password = "Q%s&t z" % self.token
        self.server = Server()
        self.addCleanup(self.server.close)
        self.server.route("/probe", "ok", content_type="text/plain")
        self.server.route("/", PORTAL_PAGE)
        self.server.route("/loaded", "", content_type="text/plain")
        self.root = tempfile.mkdtemp(prefix="tessera-station-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.cwd = work_dir()
        self.addCleanup(shutil.rmtree, self.cwd, True)
        self.debug_port = closed_port()
        self.env = {"TESSERA_PROBE_URL": self.server.base + "/probe",
                    "TESSERA_PORTAL_HOST": "127.0.0.1:%d" % self.server.port,
                    "TESSERA_PORTAL_SCHEME": "http",
                    "QTWEBENGINE_REMOTE_DEBUGGING": "127.0.0.1:%d" % self.debug_port}
        for name in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"):
            path = os.path.join(self.root, name.lower())
            os.makedirs(path, mode=0o700)
            self.env[name] = path
        self.shared_before = PasswordSearch.shared_entries()
        self.origin = "http://127.0.0.1:%d" % self.server.port

    def start(self, *args, env=None):
        client = Client(self.display, self.cwd, args, dict(self.env, **(env or {})))
        self.addCleanup(client.close)
        return client

    def xdo(self, *args):
        return self.display.run(["xdotool", *[str(a) for a in args]])

    def page(self, expression, timeout=10):
        return evaluate_in_page(self.debug_port, expression, timeout)

    def wait_start_page(self, client):
        self.assertTrue(wait_until(lambda: (self.page("location.href", 2) or "").endswith("/request.html"), 30),
                        client.log())

    def portal_logins(self):
        return [r for r in self.server.requests if urllib.parse.urlsplit(r).path == "/"]

    def login_request(self, user, password):
        return "/?user=%s&pw=%s" % (urllib.parse.quote(user, safe="-._~"), urllib.parse.quote(password, safe="-._~"))

    def sign_in_dialog(self, client):
        found = wait_until(lambda: self.display.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^Sign in$"]).stdout.split(), 20)
        self.assertTrue(found, client.log())
        self.xdo("windowactivate", "--sync", found[0])
        return found[0]

    def fill_in(self, user, password, stay):
        """Types into the dialog: the user, Tab, the password, and with stay Tab and Space on
        the box; Enter signs in."""
        self.xdo("type", "--delay", 20, user)
        self.xdo("key", "Tab")
        self.xdo("type", "--delay", 20, password)
        if stay:
            self.xdo("key", "Tab", "space")
        self.xdo("key", "Return")

    def system_menu(self, client, key):
        """Chooses the system menu's item of that mnemonic: a click on the icon, then the
        key once the menu shows (asked again, from where the window is then, while it does
        not)."""
        main = client.main_window()
        before = set(client.window_ids())

        def opened():
            x, y, _, _ = window_geometry(self.display, main)
            self.xdo("windowactivate", "--sync", main)
            self.xdo("mousemove", x + 20, y + 18)
            self.xdo("click", 1)
            return wait_until(lambda: set(client.window_ids()) - before, 3)
        self.assertTrue(wait_until(opened, 30), "no system menu: %s" % client.log())
        self.xdo("key", key)

    def loaded(self):
        return [urllib.parse.unquote(r.split("?", 1)[1]) for r in self.server.seen("/loaded")]


class SignInTest(PasswordSearch, StationTestCase):
    def test_the_start_pages_button_signs_in_stays_signed_in_and_signs_out(self):
        bus = SessionBus(os.path.join(self.root, "bus"), self.env, keyring=True)
        self.addCleanup(bus.close)
        self.env.update(DBUS_SESSION_BUS_ADDRESS=bus.address)
        client = self.start()
        self.wait_start_page(client)
        # The start page's button, from the keyboard (a press of the user's).
        main = client.main_window()
        x, y, w, h = window_geometry(self.display, main)
        self.xdo("windowactivate", "--sync", main)

        def button_focused():
            self.xdo("mousemove", x + 40, y + h - 40)
            self.xdo("click", 1)
            self.xdo("key", "Tab")
            return self.page("document.activeElement && document.activeElement.id", 2) == "sign-in"
        self.assertTrue(wait_until(button_focused, 20), client.log())
        self.xdo("key", "Return")
        self.sign_in_dialog(client)
        self.fill_in("alice", self.password, stay=True)
        login = self.login_request("alice", self.password)
        self.assertTrue(wait_until(lambda: login in self.server.requests, 20), (self.server.requests, client.log()))
        self.assertTrue(wait_until(lambda: self.loaded() == ["|"], 20), self.loaded())
        self.assertIsNotNone(bus.kept(self.origin), "the login is not in the keyring")
        self.assert_no_process_holds_the_password(client)
        self.assert_no_window_title_holds_the_password(client)
        self.assert_no_file_holds_the_password(self.origin + login, "signed in from the dialog")

        # The next start with an empty command line goes to the portal signed in.
        client.terminate()
        self.assertEqual(client.wait(15), 0, client.log())
        client = self.start()
        self.assertTrue(wait_until(lambda: self.portal_logins().count(login) == 2, 30), client.log())
        self.assertTrue(wait_until(lambda: self.loaded() == ["|", "session=abc|yes"], 20), self.loaded())

        # Sign out: the kept login, the portal's cookies and storage go; the start page shows.
        self.system_menu(client, "o")
        self.wait_start_page(client)
        self.assertTrue(wait_until(lambda: bus.kept(self.origin) is None, 20), "the login is still kept")
        # Signed in again (Ctrl+Shift+L), without staying: the portal finds nothing of before.
        self.xdo("windowactivate", "--sync", client.main_window())
        self.xdo("key", "ctrl+shift+l")
        self.sign_in_dialog(client)
        self.fill_in("bob", "other", stay=False)
        self.assertTrue(wait_until(lambda: len(self.loaded()) == 3, 20), self.loaded())
        self.assertEqual(self.loaded()[2], "|", "cookies or storage outlived the sign out")
        self.assertIsNone(bus.kept(self.origin))

        client.terminate()
        self.assertEqual(client.wait(15), 0, client.log())
        self.assertFalse(self.leaked_in(client.log().encode()), "the client's log")
        self.assert_no_file_holds_the_password(self.origin + login, "after the runs")
        # Nothing kept: the start page again.
        client = self.start()
        self.wait_start_page(client)
        self.assertEqual(len(self.portal_logins()), 3)

    def test_without_a_keyring_service_nothing_is_kept(self):
        bus = SessionBus(os.path.join(self.root, "bus"), self.env, keyring=False)
        self.addCleanup(bus.close)
        self.env.update(DBUS_SESSION_BUS_ADDRESS=bus.address)
        client = self.start()
        self.wait_start_page(client)
        self.xdo("windowactivate", "--sync", client.main_window())
        self.xdo("key", "ctrl+shift+l")
        self.sign_in_dialog(client)
        self.fill_in("alice", self.password, stay=True)  # the box takes no tick
        login = self.login_request("alice", self.password)
        self.assertTrue(wait_until(lambda: login in self.server.requests, 20), client.log())
        client.terminate()
        self.assertEqual(client.wait(15), 0, client.log())
        self.assertNotIn("keyring", client.log())
        self.assert_no_file_holds_the_password(self.origin + login, "without a keyring")
        client = self.start()
        self.wait_start_page(client)
        self.assertEqual(self.portal_logins(), [login])


class SecondStartTest(PasswordSearch, StationTestCase):
    def test_a_second_start_from_another_runtime_folder_signs_the_running_client_in(self):
        first = self.start()
        self.wait_start_page(first)
        window = first.main_window()
        other_runtime = os.path.join(self.root, "other-runtime")
        os.makedirs(other_runtime, mode=0o700)
        for runtime in (other_runtime, None):  # a sudo or su shell: another one, or none
            env = {"XDG_RUNTIME_DIR": runtime} if runtime else {}
            if runtime is None:
                self.env.pop("XDG_RUNTIME_DIR")
            second = self.start("bob&" + self.password, env=env)
            self.assertEqual(second.wait(30), 0, second.log())
            self.assertIn("signed it in", second.log())
            self.assertFalse(self.leaked_in(second.log().encode()), second.log())
            login = self.login_request("bob", self.password)
            self.assertTrue(wait_until(lambda: len(self.loaded()) >= (1 if runtime else 2), 20), first.log())
            self.assertEqual(first.main_window(), window)
            self.page("location.href = 'about:blank'")
        self.assertEqual(self.portal_logins(), [login, login])
        # Without a login it only comes to the front.
        third = self.start()
        self.assertEqual(third.wait(30), 0, third.log())
        self.assertIn("brought it to the front", third.log())
        self.assertEqual(len(self.portal_logins()), 2)
        self.assertIsNone(first.proc.poll())
        # The socket is the storage folder's own, in a folder nobody else enters.
        socket_folder = os.path.join(self.cwd, "cache", "instance")
        self.assertEqual(stat.S_IMODE(os.stat(socket_folder).st_mode), 0o700)
        self.assertEqual(os.listdir(socket_folder), ["socket"])
        self.assert_no_file_holds_the_password(self.origin + login, "after the hand-over")
        first.terminate()
        self.assertEqual(first.wait(15), 0, first.log())
        self.assertFalse(self.leaked_in(first.log().encode()), first.log())

    def test_a_lock_that_is_no_file_stops_every_start(self):
        outside = os.path.join(self.root, "outside")
        lock = os.path.join(self.cwd, "cache", "instance.lock")
        makers = {
            "folder": lambda: os.mkdir(lock),
            "FIFO": lambda: os.mkfifo(lock),
            "dangling link": lambda: os.symlink(outside, lock),
        }
        for what, make in makers.items():
            shutil.rmtree(os.path.join(self.cwd, "cache"), True)
            os.makedirs(os.path.join(self.cwd, "cache"))
            make()
            client = self.start()
            self.assertEqual(client.wait(30), 1, (what, client.log()))
            self.assertIn("the lock file %s is not a regular file" % lock, client.log(), what)
            self.assertFalse(os.path.lexists(outside), what)
            self.assertEqual(sorted(os.listdir(os.path.join(self.cwd, "cache"))), ["instance.lock"], what)


class ScreenTest(StationTestCase):
    def stays_off(self, seconds):
        """True when the screensaver did not come for that long."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if saver_on(self.display.name):
                return False
            time.sleep(0.2)
        return True

    def wake(self):
        # Input ends the screensaver and starts its timer over.
        self.xdo("mousemove", 3, 3)
        self.xdo("mousemove", 4, 4)
        self.assertTrue(wait_until(lambda: not saver_on(self.display.name), 5))

    def test_a_playing_video_keeps_the_screensaver_off(self):
        self.server.route("/", VIDEO_PAGE)
        self.display.run(["xset", "s", "5", "0"])
        self.addCleanup(self.display.run, ["xset", "s", "default"])
        client = self.start("alice&x")
        playing = "document.querySelector('video') && !document.querySelector('video').paused"
        self.assertTrue(wait_until(lambda: self.page(playing, 2), 30), client.log())
        self.wake()
        self.assertTrue(self.stays_off(9), "the screensaver came while the video played")
        # Paused, it comes.
        self.page("document.querySelector('video').pause()")
        self.assertTrue(wait_until(lambda: saver_on(self.display.name), 15), "it never came when paused")
        # Playing again, then minimized: it comes.
        self.page("document.querySelector('video').play()")
        self.wake()
        self.assertTrue(self.stays_off(7))
        main = client.main_window()
        self.xdo("windowminimize", main)
        self.assertTrue(wait_until(lambda: saver_on(self.display.name), 15), "held while minimized")
        # Shown again, held again; a renderer that dies lets it go.
        self.xdo("windowactivate", main)
        self.wake()
        self.assertTrue(self.stays_off(7))
        for pid in client.renderers():
            os.kill(pid, signal.SIGKILL)
        self.assertTrue(wait_until(lambda: saver_on(self.display.name), 15), "held after the renderer died")
        client.terminate()
        self.assertEqual(client.wait(15), 0, client.log())


    def test_a_portal_window_playing_video_keeps_the_screensaver_off(self):
        self.server.route("/", "<!DOCTYPE html><html><body style='margin:0;height:100vh'><script>"
                               "document.addEventListener('click', function () {"
                               " window.camera = window.open('/camera', 'camera', 'width=400,height=300');"
                               " fetch('/loaded?opened'); });</script></body></html>")
        self.server.route("/camera", VIDEO_PAGE)
        self.display.run(["xset", "s", "5", "0"])
        self.addCleanup(self.display.run, ["xset", "s", "default"])
        client = self.start("alice&x")
        main = client.main_window()
        self.assertTrue(main, client.log())
        self.assertTrue(wait_until(lambda: self.page("document.readyState", 2) == "complete", 30), client.log())
        for _ in range(20):  # a page takes input once it has drawn its first frame
            x, y, _, _ = window_geometry(self.display, main)
            self.xdo("mousemove", x + 400, y + 300)
            self.xdo("click", 1)
            if self.server.wait_for("/loaded", 1):
                break
        self.assertTrue(wait_until(lambda: [w for w in client.window_ids() if w != main], 15), client.log())
        # Asked of the first page the engine lists, which may be either window's.
        video = "(window.camera ? window.camera.document : document).querySelector('video')"
        self.assertTrue(wait_until(lambda: self.page("!!%s && !%s.paused" % (video, video), 2), 30))
        self.wake()
        self.assertTrue(self.stays_off(9), "the screensaver came while the window's video played")
        # The window closed, the main window's page plays nothing: it comes.
        self.page("(window.camera || window).close()")
        self.assertTrue(wait_until(lambda: client.window_ids() == [main], 15), client.window_ids())
        self.assertTrue(wait_until(lambda: saver_on(self.display.name), 15), "held after the window closed")
        client.terminate()
        self.assertEqual(client.wait(15), 0, client.log())


class StationSettingsTest(StationTestCase):
    def write_settings(self, **values):
        path = os.path.join(self.env["XDG_CONFIG_HOME"], SETTINGS)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write("[Workspace]\n" + "".join("%s=%s\n" % kv for kv in values.items()))

    def read_settings(self):
        with open(os.path.join(self.env["XDG_CONFIG_HOME"], SETTINGS)) as f:
            return dict(line.strip().split("=", 1) for line in f if "=" in line)

    def full_screen(self, window):
        return "_NET_WM_STATE_FULLSCREEN" in self.display.run(["xprop", "-id", str(window), "_NET_WM_STATE"]).stdout

    def test_start_fullscreen(self):
        self.write_settings(StartFullScreen="true")
        client = self.start()
        main = client.main_window()
        self.assertTrue(wait_until(lambda: self.full_screen(main), 20), client.log())
        self.assertEqual(window_geometry(self.display, main), (0, 0, 1920, 1080))
        self.xdo("windowactivate", "--sync", main)
        self.xdo("key", "F11")  # and back
        self.assertTrue(wait_until(lambda: not self.full_screen(main), 20))

    def test_bad_values_are_named_and_ignored(self):
        self.write_settings(StartFullScreen="maybe", RestoredRect="1,2")
        client = self.start()
        main = client.main_window()
        self.assertIn("Workspace/StartFullScreen", client.log())
        self.assertIn("Workspace/RestoredRect", client.log())
        self.assertTrue(wait_until(lambda: "_NET_WM_STATE_MAXIMIZED_VERT" in self.display.run(
            ["xprop", "-id", str(main), "_NET_WM_STATE"]).stdout, 20))
        self.assertFalse(self.full_screen(main))

    def restore(self, client):
        """Restores the maximized window by a double click on its caption; its geometry."""
        main = client.main_window()
        x, y, w, _ = window_geometry(self.display, main)
        start = window_geometry(self.display, main)
        self.xdo("mousemove", x + w // 2, y + 10)
        self.xdo("click", "--repeat", 2, "--delay", 80, 1)
        self.assertTrue(wait_until(lambda: window_geometry(self.display, main) != start, 20), client.log())
        return main

    def test_the_restored_rectangle_comes_back_after_a_restart(self):
        client = self.start()
        main = self.restore(client)
        self.xdo("windowsize", main, 1200, 800)
        self.xdo("windowmove", main, 300, 200)
        self.assertTrue(wait_until(lambda: window_geometry(self.display, main) == (300, 200, 1200, 800), 20),
                        window_geometry(self.display, main))
        client.terminate()
        self.assertEqual(client.wait(15), 0, client.log())
        self.assertEqual(self.read_settings().get("RestoredRect"), '"300,200,1200,800"')

        client = self.start()
        main = client.main_window()
        self.assertTrue(wait_until(lambda: window_geometry(self.display, main)[2] == 1920, 20))  # maximized
        main = self.restore(client)
        self.assertTrue(wait_until(lambda: window_geometry(self.display, main) == (300, 200, 1200, 800), 20),
                        window_geometry(self.display, main))

    def test_start_at_login_writes_and_removes_the_autostart_entry(self):
        entry = os.path.join(self.env["XDG_CONFIG_HOME"], "autostart", APP_ID + ".desktop")
        client = self.start()
        self.wait_start_page(client)
        self.system_menu(client, "l")
        self.assertTrue(wait_until(lambda: os.path.isfile(entry), 10), client.log())
        with open(entry) as f:
            text = f.read()
        self.assertIn("[Desktop Entry]", text)
        exec_line = [line for line in text.splitlines() if line.startswith("Exec=")]
        self.assertEqual(len(exec_line), 1, text)
        self.assertIn(os.path.basename(os.environ["TESSERA_EXE"]), exec_line[0])
        self.system_menu(client, "l")
        self.assertTrue(wait_until(lambda: not os.path.exists(entry), 10), client.log())


class ScreenChoiceTest(StationTestCase):
    """Two screens side by side (RandR monitors of one Xvfb screen)."""

    @classmethod
    def setUpClass(cls):
        cls.display = Display(2400, 1000).__enter__()
        for args in (("LEFT", "1200/300x1000/250+0+0", "screen"), ("RIGHT", "1200/300x1000/250+1200+0", "none")):
            cls.display.run(["xrandr", "--setmonitor", *args])

    def test_the_named_screen_and_a_missing_one(self):
        for name, left in (("RIGHT", 1200), ("LEFT", 0), ("GONE-1", 0)):
            path = os.path.join(self.env["XDG_CONFIG_HOME"], SETTINGS)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write("[Workspace]\nScreen=%s\n" % name)
            client = self.start()
            main = client.main_window()
            self.assertTrue(wait_until(lambda: window_geometry(self.display, main)[0] == left and
                                       window_geometry(self.display, main)[2] == 1200, 20),
                            (name, window_geometry(self.display, main)))
            client.terminate()
            self.assertEqual(client.wait(15), 0, client.log())


if __name__ == "__main__":
    unittest.main()
