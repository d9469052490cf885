"""Other sites in the desktop's browser: a link the user clicks, or a target=_blank link,
to another origin reaches the desktop's opener (a stand-in xdg-open on PATH that notes its
argument) and the window stays on the portal; a trusted origin, a server redirect through
another origin and a script's navigation stay in the client."""

import json
import os
import shutil
import stat
import tempfile
import unittest

from harness import Client, DisplayTestCase, evaluate_in_page, window_geometry, work_dir, own_folders
from testbed import Server, closed_port, wait_until

# Links as blocks at known places of the page (CSS pixels from the client area's corner).
PORTAL_PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>portal</title>
<style>body{margin:0} a{position:absolute;left:20px;width:300px;height:40px;display:block}</style>
</head><body>
<a id=other href="%(other)s/site?q=1&amp;r=2" style="top:20px">other site</a>
<a id=blank target=_blank href="%(other)s/blank" style="top:80px">other site, new window</a>
<a id=trusted href="%(trusted)s/trusted" style="top:140px">trusted site</a>
<a id=via href="/via" style="top:200px">through another origin</a>
<a id=own target=_blank href="/own" style="top:260px">portal window</a>
</body></html>"""
PLAIN = "<!DOCTYPE html><html><body>%s</body></html>"


class OtherSitesTest(DisplayTestCase):
    def setUp(self):
        self.portal = Server()
        self.other = Server()
        self.trusted = Server()
        for s in (self.portal, self.other, self.trusted):
            self.addCleanup(s.close)
        self.portal.route("/probe", "ok", content_type="text/plain")
        self.portal.route("/", PORTAL_PAGE % {"other": self.other.base, "trusted": self.trusted.base})
        self.portal.route("/via", status=302, headers={"Location": self.other.base + "/bounce"})
        self.other.route("/bounce", status=302, headers={"Location": self.portal.base + "/back"})
        self.portal.route("/back", PLAIN % "back")
        self.portal.route("/own", PLAIN % "own window")
        self.trusted.route("/trusted", PLAIN % "trusted")
        self.other.route("/script", PLAIN % "script")
        for path in ("/site", "/blank"):
            self.other.route(path, PLAIN % "the other site")

        self.cwd = work_dir({"request.html": PLAIN % "start", "offline/main.debug.htm": PLAIN % "offline"})
        self.addCleanup(shutil.rmtree, self.cwd, True)
        # The desktop's opener: notes what it was asked to open.
        self.stub_dir = tempfile.mkdtemp(prefix="tessera-xdg-")
        self.addCleanup(shutil.rmtree, self.stub_dir, True)
        self.opened_log = os.path.join(self.stub_dir, "opened")
        stub = os.path.join(self.stub_dir, "xdg-open")
        with open(stub, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' % self.opened_log)
        os.chmod(stub, stat.S_IRWXU)
        self.debug_port = closed_port()
        env = {"TESSERA_PROBE_URL": self.portal.base + "/probe",
               "TESSERA_PORTAL_HOST": "127.0.0.1:%d" % self.portal.port,
               "TESSERA_PORTAL_SCHEME": "http",
               "TESSERA_TRUSTED_ORIGINS": "https://unused.example, " + self.trusted.base,
               "QTWEBENGINE_REMOTE_DEBUGGING": "127.0.0.1:%d" % self.debug_port,
               "PATH": self.stub_dir + os.pathsep + os.environ.get("PATH", ""),
               "BROWSER": "", **own_folders(self.cwd)}
        self.client = Client(self.display, self.cwd, ("alice&s3cr3t-Pass",), env)
        self.addCleanup(self.client.close)
        self.main = self.client.main_window()
        self.assertTrue(self.main, self.client.log())
        self.assertTrue(wait_until(lambda: self.href() and "/?user=alice" in self.href(), 20), self.client.log())
        self.assertTrue(wait_until(lambda: self.page("document.readyState") == "complete", 10))

    def page(self, expression):
        return evaluate_in_page(self.debug_port, expression)

    def href(self):
        return self.page("location.href")

    def opened(self):
        if not os.path.exists(self.opened_log):
            return []
        with open(self.opened_log) as f:
            return f.read().split()

    def click(self, element_id):
        rect = self.page("JSON.stringify(document.getElementById('%s').getBoundingClientRect())" % element_id)
        self.assertTrue(rect, element_id)
        r = json.loads(rect)
        x, y, _, _ = window_geometry(self.display, self.main)
        # The client area starts below the 38-pixel caption, inside the 3-pixel border.
        self.display.run(["xdotool", "mousemove", str(x + 3 + int(r["left"]) + 10),
                          str(y + 38 + int(r["top"]) + 10), "click", "1"])

    def test_a_clicked_link_to_another_site_opens_in_the_desktops_browser(self):
        portal = self.href()
        self.click_until("other", self.opened)
        self.assertEqual(self.opened(), [self.other.base + "/site?q=1&r=2"])
        self.assertEqual(self.href(), portal)
        self.assertEqual(self.other.seen("/site"), [])  # the client never went there

        self.click_until("blank", lambda: len(self.opened()) == 2)
        self.assertEqual(self.opened()[1], self.other.base + "/blank")
        self.assertEqual(self.client.window_ids(), [self.main])
        self.assertEqual(self.href(), portal)
        self.assertEqual(self.other.seen("/blank"), [])
        # The login stays in the window: neither the opener's arguments nor the log name it.
        with open(self.opened_log) as f:
            self.assertNotIn("s3cr3t-Pass", f.read())
        self.assertNotIn("s3cr3t-Pass", self.client.log())

    def test_trusted_sites_redirects_and_scripts_stay_in_the_client(self):
        # A script's own navigation to another site, with no click or key before it.
        self.page("location.href = '%s/script'" % self.other.base)
        self.assertTrue(wait_until(lambda: self.href() == self.other.base + "/script", 15), self.href())
        self.back_to_the_portal()

        # The server sends it on through another origin and back.
        self.click_until("via", lambda: self.portal.seen("/via"))
        self.assertTrue(wait_until(lambda: self.href() == self.portal.base + "/back", 15), self.href())
        self.assertEqual(len(self.other.seen("/bounce")), 1)
        self.back_to_the_portal()

        self.click_until("trusted", lambda: self.trusted.seen("/trusted"))
        self.assertTrue(wait_until(lambda: self.href() == self.trusted.base + "/trusted", 15), self.href())
        self.assertEqual(self.opened(), [])

    def click_until(self, element_id, taken, tries=3):
        """Clicks the element until what it does is seen: a page just shown, or brought back
        by the history, may not take input at once. A click taken is never repeated."""
        for _ in range(tries):
            self.click(element_id)
            if wait_until(taken, 8):
                return
        self.fail("%s: no click was taken" % element_id)

    def back_to_the_portal(self):
        self.page("history.back()")
        self.assertTrue(wait_until(lambda: "/?user=alice" in (self.href() or ""), 15), self.href())
        self.assertTrue(wait_until(lambda: self.page("document.readyState") == "complete", 10))

    def test_the_portals_own_window_stays_in_the_client(self):
        def others():
            return [w for w in self.client.window_ids() if w != self.main]
        self.click_until("own", lambda: self.portal.seen("/own") or others())
        self.assertTrue(wait_until(others, 15), self.client.log())
        self.assertTrue(self.portal.wait_for("/own"))
        self.assertEqual(self.opened(), [])


if __name__ == "__main__":
    unittest.main()
