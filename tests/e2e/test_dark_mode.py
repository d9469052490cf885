"""Dark mode reaches the pages: with the desktop portal's color-scheme (a stand-in on a
private bus) or, without a portal, the user's GTK settings asking for dark, a page's
matchMedia('(prefers-color-scheme: dark)') matches; the portal's answer comes first."""

import os
import shutil
import subprocess
import unittest

from harness import Client, DisplayTestCase, evaluate_in_page, own_folders, work_dir
from test_notifications import dbus_python
from testbed import Server, closed_port, wait_until

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE = "<!DOCTYPE html><html><body>page</body></html>"
DARK_QUERY = ("(matchMedia('(prefers-color-scheme: dark)').matches ? 'dark' : '') + "
              "(matchMedia('(prefers-color-scheme: light)').matches ? 'light' : '')")


class DarkModeTest(DisplayTestCase):
    def setUp(self):
        self.server = Server()
        self.addCleanup(self.server.close)
        self.server.route("/probe", "ok", content_type="text/plain")

    def portal(self, bus, scheme):
        proc = subprocess.Popen([dbus_python(), os.path.join(HERE, "portal_service.py"), str(scheme)],
                                env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus),
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

        def stop():
            proc.stdin.close()
            proc.wait(5)
            proc.stdout.close()
        self.addCleanup(stop)
        self.assertEqual(proc.stdout.readline().strip(), "ready")

    def scheme_seen(self, gtk_prefers_dark, bus=None):
        cwd = work_dir({"request.html": PAGE, "offline/main.debug.htm": PAGE})
        self.addCleanup(shutil.rmtree, cwd, True)
        env = {"TESSERA_PROBE_URL": self.server.base + "/probe", **own_folders(cwd)}
        if gtk_prefers_dark is not None:
            gtk = os.path.join(env["XDG_CONFIG_HOME"], "gtk-3.0")
            os.makedirs(gtk)
            with open(os.path.join(gtk, "settings.ini"), "w") as f:
                f.write("[Settings]\ngtk-application-prefer-dark-theme=%d\n" % int(gtk_prefers_dark))
        port = closed_port()
        env["QTWEBENGINE_REMOTE_DEBUGGING"] = "127.0.0.1:%d" % port
        env["DBUS_SESSION_BUS_ADDRESS"] = bus or ""
        client = Client(self.display, cwd, (), env)
        self.addCleanup(client.close)
        self.assertTrue(client.main_window(), client.log())
        seen = wait_until(lambda: evaluate_in_page(port, DARK_QUERY), 20)
        client.terminate()
        self.assertEqual(client.wait(15), 0, client.log())
        return seen

    def test_the_gtk_settings_without_a_portal(self):
        for prefers_dark, expected in ((True, "dark"), (False, "light"), (None, "light")):
            with self.subTest(gtk_prefers_dark=prefers_dark):
                self.assertEqual(self.scheme_seen(prefers_dark), expected)

    @unittest.skipUnless(dbus_python(), "needs python3-dbus and python3-gi")
    def test_the_portals_setting_comes_first(self):
        for scheme, gtk_prefers_dark, expected in ((1, False, "dark"), (2, True, "light"), (0, True, "dark")):
            with self.subTest(portal=scheme, gtk_prefers_dark=gtk_prefers_dark):
                bus = self.private_bus()
                self.portal(bus, scheme)
                self.assertEqual(self.scheme_seen(gtk_prefers_dark, bus), expected)


if __name__ == "__main__":
    unittest.main()
