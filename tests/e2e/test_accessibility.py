"""The client as assistive technologies see it, through AT-SPI on a private session bus:
one frame named ORVANE, its four caption buttons as push buttons whose press does what a
click does, and the page's content as the engine exposes it."""

import json
import os
import subprocess
import sys
import unittest

from harness import DisplayTestCase, OwnClientTestCase
from testbed import wait_until

HELPER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_client.py")
PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>cameras</title></head>
<body><h1>Front door</h1><button>Play</button></body></html>"""


def atspi_python():
    """An interpreter that has pyatspi (Debian's, where the one running the tests has not)."""
    for candidate in (sys.executable, "/usr/bin/python3"):
        if os.path.exists(candidate) and subprocess.run([candidate, "-c", "import pyatspi"],
                                                        capture_output=True).returncode == 0:
            return candidate
    return None


def find(node, role, name=None):
    if node["role"] == role and (name is None or node["name"] == name):
        return node
    for child in node["children"]:
        found = find(child, role, name)
        if found:
            return found
    return None


class AtspiTestCase(DisplayTestCase):
    """A display and a session bus of the class's own with the accessibility bus on it."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.python = atspi_python()
        if cls.python is None:
            raise unittest.SkipTest("no interpreter with pyatspi")
        # A session bus of the test's own, and the accessibility bus on it, switched on as
        # a screen reader would switch it on.
        cls.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        cls.bus_env = dict(cls.display.env, DBUS_SESSION_BUS_ADDRESS=cls.bus.stdout.readline().strip(),
                           GSETTINGS_BACKEND="memory")
        cls.launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                        env=cls.bus_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        enable = ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                  "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                  "variant:boolean:true"]
        assert wait_until(lambda: subprocess.run(enable, env=cls.bus_env, capture_output=True).returncode == 0, 15)

    @classmethod
    def tearDownClass(cls):
        for proc in (cls.launcher, cls.bus):
            proc.terminate()
            proc.wait(5)
        super().tearDownClass()


class AccessibilityTest(AtspiTestCase, OwnClientTestCase):
    def setUp(self):
        super().setUp()
        self.client, self.window, self.cwd = self.start(PAGE, env=self.bus_env)

    def atspi(self, *args):
        out = subprocess.run([self.python, HELPER, args[0], str(self.client.proc.pid), *args[1:]],
                             env=self.bus_env, capture_output=True, text=True, timeout=60)
        return json.loads(out.stdout) if out.stdout.strip() else None

    def maximized(self):
        return "_NET_WM_STATE_MAXIMIZED_VERT" in self.display.run(
            ["xprop", "-id", str(self.window), "_NET_WM_STATE"]).stdout

    def buttons(self):
        app = self.atspi("tree")
        frame = app and find(app, "frame", "ORVANE")
        return [(c["role"], c["name"]) for c in frame["children"][:4]] if frame else None

    def test_one_frame_with_its_caption_buttons_and_the_page(self):
        def page_shown():
            app = self.atspi("tree")
            return app if app and find(app, "heading", "Front door") else None

        app = wait_until(page_shown, 30)
        self.assertTrue(app, self.atspi("tree"))
        # The application's only window: the frame, no toolkit window of its own beside it.
        self.assertEqual([(c["role"], c["name"]) for c in app["children"]], [("frame", "ORVANE")])
        self.assertTrue(wait_until(self.maximized, 10))
        self.assertEqual(self.buttons(), [("push button", "About"), ("push button", "Minimize"),
                                          ("push button", "Restore"), ("push button", "Close")])
        document = find(app, "document web")
        self.assertTrue(find(document, "push button", "Play"), document)

    def test_pressing_the_buttons_does_what_clicks_do(self):
        self.assertTrue(wait_until(lambda: self.buttons() and self.maximized(), 30), self.buttons())
        self.assertTrue(self.atspi("press", "Restore"))
        self.assertTrue(wait_until(lambda: not self.maximized(), 10))
        self.assertTrue(wait_until(lambda: (self.buttons() or [None] * 3)[2] == ("push button", "Maximize"), 10),
                        self.buttons())
        self.assertTrue(self.atspi("press", "Maximize"))
        self.assertTrue(wait_until(self.maximized, 10))
        self.assertTrue(self.atspi("press", "Close"))
        self.assertEqual(self.client.wait(15), 0, self.client.log())


if __name__ == "__main__":
    unittest.main()
