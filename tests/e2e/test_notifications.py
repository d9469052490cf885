"""Page notifications on the desktop: a page of the portal asks for the permission, gets
it, and its notification reaches the session bus's notification service (a stand-in on a
private bus); clicking it there raises the client's window and fires the page's click
handler. Without a bus or a service the page is still granted and nothing breaks."""

import json
import os
import shutil
import struct
import subprocess
import sys
import threading
import unittest
import urllib.parse
import zlib

from harness import OwnClientTestCase, work_dir
from testbed import wait_until

HERE = os.path.dirname(os.path.abspath(__file__))

PORTAL_PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>portal</title></head>
<body><p>portal</p><script>
function report(kind, value) { fetch('/report?' + new URLSearchParams({kind: kind, value: value || ''})); }
Notification.requestPermission().then(function (permission) {
  report('permission', permission);
  var motion = new Notification('Motion', {body: 'Front door & <gate>', icon: '/icon.png', tag: 'door'});
  motion.onshow = function () { report('shown'); };
  motion.onclick = function () { report('clicked'); };
  motion.onclose = function () { report('closed'); new Notification('Still here'); };
  window.motion = motion;
  var brief = new Notification('Brief', {body: 'gone soon'});
  brief.onshow = function () { brief.close(); };
  var first = new Notification('Garage 1', {tag: 'garage'});
  first.onshow = function () { new Notification('Garage 2', {tag: 'garage'}); };
  var camera = new Notification('Camera 1', {body: 'motion'});
  camera.onshow = function () { new Notification('Camera 2', {body: 'motion'}); };
  report('made');
});
</script></body></html>"""


def png(width, height, rgb=(200, 30, 30)):
    """A plain PNG of one colour."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def dbus_python():
    """A python3 that has the D-Bus and GLib bindings (Debian's, where the one running the
    tests lacks them)."""
    for candidate in (sys.executable, "/usr/bin/python3"):
        if candidate and subprocess.run([candidate, "-c", "import dbus, gi"], capture_output=True).returncode == 0:
            return candidate
    return None


class StandIn:
    """The stand-in notification service, its records read as they come."""

    def __init__(self, bus_address):
        self.records = []
        self.proc = subprocess.Popen([dbus_python(), os.path.join(HERE, "notification_service.py")],
                                     env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus_address),
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        for line in self.proc.stdout:
            self.records.append(json.loads(line))

    def wait_for(self, test, timeout=20.0):
        found = wait_until(lambda: [r for r in self.records if test(r)], timeout)
        return found[0] if found else None

    def send(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()

    def close(self):
        self.proc.stdin.close()  # the service ends with its input
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait(5)
        self.reader.join(5)
        self.proc.stdout.close()


@unittest.skipUnless(dbus_python(), "needs python3-dbus and python3-gi")
class NotificationTest(OwnClientTestCase):
    def setUp(self):
        super().setUp()
        self.server.route("/", PORTAL_PAGE)
        self.server.route("/report", "", content_type="text/plain")
        self.server.route("/icon.png", png(16, 16), content_type="image/png")
        self.cwd = work_dir()
        self.addCleanup(shutil.rmtree, self.cwd, True)

    def reports(self, kind):
        out = []
        for r in self.server.seen("/report"):
            q = dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(r).query, keep_blank_values=True))
            if q.get("kind") == kind:
                out.append(q.get("value", ""))
        return out

    def private_bus(self):
        address = super().private_bus()
        self.assertTrue(address.startswith("unix:"), address)
        return address

    def start(self, bus_address):
        client, _, _ = super().start("", args=("alice&secret",), cwd=self.cwd,
                                     env={"DBUS_SESSION_BUS_ADDRESS": bus_address})
        return client

    def hidden(self, window):
        return "_NET_WM_STATE_HIDDEN" in self.display.run(["xprop", "-id", str(window), "_NET_WM_STATE"]).stdout

    def active(self):
        out = self.display.run(["xdotool", "getactivewindow"]).stdout.strip()
        return int(out) if out.isdigit() else None

    def test_a_notification_reaches_the_desktop_and_its_click_raises_the_window(self):
        bus = self.private_bus()
        service = StandIn(bus)
        self.addCleanup(service.close)
        self.assertTrue(service.wait_for(lambda r: r["event"] == "ready"))
        client = self.start(bus)
        window = client.main_window()
        self.assertTrue(window, client.log())

        motion = service.wait_for(lambda r: r["event"] == "notify" and r["summary"] == "Motion")
        self.assertTrue(motion, client.log())
        self.assertEqual(self.reports("permission"), ["granted"])
        # The origin first, then the page's text, which arrives as text where the service
        # shows markup.
        self.assertEqual(motion["body"], "127.0.0.1:%d\nFront door &amp; &lt;gate&gt;" % self.server.port)
        self.assertNotIn("secret", json.dumps(service.records))  # the origin, never the login
        self.assertIn("default", motion["actions"])
        self.assertEqual(motion["image"], [16, 16, 16 * 16 * 4])
        self.assertEqual(motion["desktop-entry"], "example.orvane.Tessera")
        self.assertEqual(motion["app-icon"], "example.orvane.Tessera")
        self.assertTrue(wait_until(lambda: self.reports("shown"), 10))
        # A notification the page closes goes from the desktop too.
        brief = service.wait_for(lambda r: r["event"] == "notify" and r["summary"] == "Brief")
        self.assertTrue(brief)
        self.assertTrue(service.wait_for(lambda r: r["event"] == "closed by the client" and r["id"] == brief["id"]))

        # A notification with the tag of one on screen takes its place.
        first = service.wait_for(lambda r: r["event"] == "notify" and r["summary"] == "Garage 1")
        second = service.wait_for(lambda r: r["event"] == "notify" and r["summary"] == "Garage 2")
        self.assertTrue(first and second)
        self.assertEqual((first["replaces"], second["replaces"], second["id"]), (0, first["id"], first["id"]))
        # Without a tag each is one of its own, with the application's icon where the page
        # gives none.
        cameras = [service.wait_for(lambda r, n=n: r["event"] == "notify" and r["summary"] == n)
                   for n in ("Camera 1", "Camera 2")]
        self.assertTrue(all(cameras), client.log())
        self.assertEqual([c["replaces"] for c in cameras], [0, 0])
        self.assertNotEqual(cameras[0]["id"], cameras[1]["id"])
        self.assertIsNotNone(cameras[0]["image"])
        self.assertEqual(cameras[0]["image"][0], cameras[0]["image"][1])

        # The window out of sight; the click brings it back and reaches the page.
        self.display.run(["xdotool", "windowminimize", "--sync", str(window)])
        self.assertTrue(wait_until(lambda: self.hidden(window), 10))
        service.send("click %d" % motion["id"])
        self.assertTrue(wait_until(lambda: self.reports("clicked"), 10), client.log())
        self.assertTrue(wait_until(lambda: not self.hidden(window) and self.active() == window, 10),
                        (self.hidden(window), self.active(), window))
        self.assertTrue(wait_until(lambda: self.reports("closed"), 10))
        self.assertEqual(len(self.reports("clicked")), 1)

        # At exit nothing could answer a click any more: what is shown goes.
        still = service.wait_for(lambda r: r["event"] == "notify" and r["summary"] == "Still here")
        self.assertTrue(still)
        client.terminate()
        self.assertEqual(client.wait(15), 0, client.log())
        self.assertTrue(service.wait_for(lambda r: r["event"] == "closed by the client" and r["id"] == still["id"]))

    def test_without_a_service_or_a_bus_the_page_is_granted_and_goes_on(self):
        for label, bus in (("no service", self.private_bus()), ("no bus", "unix:path=/nonexistent/bus")):
            before = len(self.reports("made"))
            client = self.start(bus)
            self.assertTrue(wait_until(lambda: len(self.reports("made")) > before, 20), label + client.log())
            self.assertEqual(self.reports("permission")[-1], "granted", label)
            self.assertIsNone(client.proc.poll(), label)
            client.terminate()
            self.assertEqual(client.wait(15), 0, label + client.log())
            self.assertEqual(self.reports("shown"), [], label)


if __name__ == "__main__":
    unittest.main()
