"""The client as installed: the staged install's layout and metadata, the installed binary
started from a folder without local pages (as from a menu) and from one with them, the
Debian package, and --help / --version."""

import gzip
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest

from harness import EXE, SOURCE_DIR, OwnClientTestCase, devtools_targets, window_geometry, work_area
from testbed import WaylandDisplay, closed_port, wait_until

APP_ID = "example.orvane.Tessera"
BUILD_DIR = os.path.dirname(EXE)
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
PASSWORD = "Pw-Zq81x"


def cached(name):
    with open(os.path.join(BUILD_DIR, "CMakeCache.txt")) as f:
        return re.search(r"^%s:[A-Z]+=(.+)$" % re.escape(name), f.read(), re.M).group(1)


def project_version():
    return cached("CMAKE_PROJECT_VERSION")


def package_version():
    """The project version with the Debian release it was built on: 1.0~deb12."""
    return cached("TESSERA_PACKAGE_VERSION")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])


def pixel(image, x, y):
    """(r, g, b) of one pixel of an image file, read with ImageMagick."""
    out = subprocess.run(["convert", image, "-format", "%%[fx:int(255*p{%d,%d}.r)],%%[fx:int(255*p{%d,%d}.g)],"
                          "%%[fx:int(255*p{%d,%d}.b)]" % ((x, y) * 3), "info:"],
                         capture_output=True, text=True, check=True).stdout
    return tuple(int(v) for v in out.split(","))


def files_under(root):
    return sorted(os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs)


def run(argv, **kw):
    return subprocess.run(argv, capture_output=True, text=True, timeout=300, **kw)


class InstallTest(OwnClientTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.version = project_version()
        cls.package_version = package_version()
        cls.tmp = tempfile.mkdtemp(prefix="tessera-install-")
        cls.stage = os.path.join(cls.tmp, "stage")
        result = run(["cmake", "--install", BUILD_DIR, "--prefix", os.path.join(cls.stage, "usr")])
        assert result.returncode == 0, result.stdout + result.stderr
        cls.usr = os.path.join(cls.stage, "usr")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)
        super().tearDownClass()

    def setUp(self):
        super().setUp()
        self.server.route("/", "<!DOCTYPE html><title>portal</title><p>portal</p>")

    def folder(self, name):
        return tempfile.mkdtemp(prefix=name + "-", dir=self.tmp)

    def start_installed(self, exe, cwd, home, *args, online=True):
        """The installed client started as a user: its own home, config and data folders."""
        self.debug_port = closed_port()
        env = {
            "XDG_CACHE_HOME": os.path.join(home, ".cache"), "XDG_DATA_HOME": "",
            "QTWEBENGINE_REMOTE_DEBUGGING": "127.0.0.1:%d" % self.debug_port,
        }
        if not online:
            env["TESSERA_PROBE_URL"] = "http://127.0.0.1:%d/" % closed_port()
        client, _, _ = self.start("", args=args, cwd=cwd, home=home, exe=exe, env=env, expect_window=False)
        return client

    def page(self, client, title):
        """The main page once it has loaded with the given title."""
        def loaded():
            return [t for t in devtools_targets(self.debug_port) if t.get("type") == "page" and t.get("title") == title]
        pages = wait_until(loaded, 30)
        self.assertTrue(pages, "%s\n%s" % (devtools_targets(self.debug_port), client.log()))
        return pages[0]

    def assert_skinned_frame(self, client, skin):
        """The maximized window's caption shows the skin's caption pixels."""
        window = wait_until(lambda: client.window_ids(), 20)
        self.assertTrue(window, client.log())
        area = work_area(self.display)
        self.assertTrue(wait_until(lambda: window_geometry(self.display, window[0])[2:] == area[2:], 10))
        x, y, _, _ = window_geometry(self.display, window[0])
        # Column 52 of the background lies in the caption's stretched middle.
        expected = pixel(os.path.join(skin, "dialog", "DialogBkg.png"), 52, 19)
        shot = os.path.join(self.tmp, "shot.png")

        def caption():
            self.display.screenshot(shot)
            return pixel(shot, x + 600, y + 19)
        self.assertTrue(wait_until(lambda: caption() == expected, 10), (caption(), expected))

    def close(self, client):
        client.terminate()
        self.assertEqual(client.wait(15), 0, client.log())

    def check_installed_client(self, usr):
        """Started from an empty folder the client works in the per-user data folder, with
        the installed skin and sample pages; from a folder with a local page, in that folder."""
        home, empty = self.folder("home"), self.folder("empty")
        data = os.path.join(home, ".local", "share", "tessera")
        exe = os.path.join(usr, "bin", "tessera")

        client = self.start_installed(exe, empty, home, online=False)
        page = self.page(client, "ORVANE")
        self.assertEqual(page["url"], "file://%s/offline/main.debug.htm?pc_is_offline=1" % data)
        self.assert_skinned_frame(client, os.path.join(usr, "share", "tessera", "Skins", "Default"))
        self.close(client)
        self.assertEqual(os.listdir(empty), [])
        self.assertTrue(os.path.isdir(os.path.join(data, "cache")))
        self.assertEqual(files_under(os.path.join(usr, "share", "tessera", "pages")),
                         [f for f in files_under(data) if not f.startswith(("cache/", "QtWebEngine/"))])

        # The data folder now exists; a start online opens its start page.
        client = self.start_installed(exe, empty, home)
        self.assertEqual(self.page(client, "ORVANE")["url"], "file://%s/request.html" % data)
        self.close(client)

        own = self.folder("own")
        with open(os.path.join(own, "request.html"), "w") as f:
            f.write("<!DOCTYPE html><title>mine</title><p>mine</p>")
        client = self.start_installed(exe, own, home)
        self.assertEqual(self.page(client, "mine")["url"], "file://%s/request.html" % own)
        self.close(client)
        self.assertTrue(os.path.isdir(os.path.join(own, "cache")))
        # No warning of the client's own, besides the one a start as root always gives.
        warnings = [line for line in client.log().splitlines()
                    if line.startswith("tessera:") and "without a sandbox" not in line]
        self.assertEqual(warnings, [], client.log())

    # --- the staged install ---------------------------------------------------------------

    def test_staged_install_has_the_layout_and_valid_metadata(self):
        usr = self.usr
        self.assertEqual(os.listdir(os.path.join(usr, "bin")), ["tessera"])
        share = os.path.join(usr, "share")
        for rel in ("tessera/Skins/Default/Button.png", "tessera/Skins/Default/dialog/DialogBkg.png",
                    "tessera/Skins/Default/dialog/dlg_close_btn.bmp", "tessera/pages/request.html",
                    "tessera/pages/offline/main.debug.htm", "icons/hicolor/scalable/apps/%s.svg" % APP_ID,
                    "tessera/translations/tessera_de.qm", "tessera/translations/tessera_zh_CN.qm",
                    "doc/tessera/copyright"):
            self.assertTrue(os.path.isfile(os.path.join(share, rel)), rel)
        for size in ICON_SIZES:
            png = os.path.join(share, "icons", "hicolor", "%dx%d" % (size, size), "apps", APP_ID + ".png")
            self.assertEqual(png_size(png), (size, size))

        desktop = os.path.join(share, "applications", APP_ID + ".desktop")
        result = run(["desktop-file-validate", desktop])
        self.assertEqual((result.returncode, result.stdout), (0, ""), result.stdout + result.stderr)
        with open(desktop) as f:
            entry = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
        self.assertEqual((entry["Exec"], entry["Icon"]), ("tessera", APP_ID))

        metainfo = os.path.join(share, "metainfo", APP_ID + ".metainfo.xml")
        result = run(["appstreamcli", "validate", "--no-net", metainfo])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        with open(metainfo) as f:
            text = f.read()
        self.assertIn("<id>%s</id>" % APP_ID, text)
        self.assertIn('<launchable type="desktop-id">%s.desktop</launchable>' % APP_ID, text)

        with gzip.open(os.path.join(share, "man", "man1", "tessera.1.gz"), "rt") as f:
            man = f.read()
        self.assertIn('.TH TESSERA "1"', man)
        self.assertIn("TESSERA_PORTAL_HOST", man)
        result = run(["man", "--warnings", "-l", "-Tutf8", os.path.join(share, "man", "man1", "tessera.1.gz")])
        self.assertEqual((result.returncode, result.stderr), (0, ""))

    def test_uninstall_removes_what_the_install_put_in_place(self):
        prefix = os.path.join(self.folder("prefix"), "usr")
        foreign = os.path.join(prefix, "share", "icons", "hicolor", "index.theme")
        os.makedirs(os.path.dirname(foreign))
        open(foreign, "w").close()
        self.assertEqual(run(["cmake", "--install", BUILD_DIR, "--prefix", prefix]).returncode, 0)
        manifest = os.path.join(self.tmp, "installed_files.txt")
        shutil.copy(os.path.join(BUILD_DIR, "install_manifest.txt"), manifest)

        result = run([os.path.join(SOURCE_DIR, "scripts", "uninstall.sh"), manifest])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(files_under(prefix), ["share/icons/hicolor/index.theme"])
        self.assertFalse(os.path.exists(os.path.join(prefix, "share", "tessera")))

    def test_one_version_everywhere(self):
        out = run([os.path.join(self.usr, "bin", "tessera"), "--version"]).stdout
        self.assertEqual(out, "tessera %s\n" % self.version)
        with open(os.path.join(self.usr, "share", "metainfo", APP_ID + ".metainfo.xml")) as f:
            self.assertIn('<release version="%s"' % self.version, f.read())
        with gzip.open(os.path.join(self.usr, "share", "doc", "tessera", "changelog.gz"), "rt") as f:
            self.assertTrue(f.readline().startswith("tessera (%s)" % self.package_version))
        release = self.package_version[len(self.version):]
        self.assertRegex(release, r"^~deb[0-9]+$")
        with open(os.path.join(SOURCE_DIR, "README.md")) as f:
            self.assertTrue("tessera_%s_" % self.package_version in f.read(), "README names another version")

    def test_staged_client_works_in_its_data_folder_from_an_empty_folder(self):
        self.check_installed_client(self.usr)

    def test_a_login_from_an_empty_folder_leaves_no_password_behind(self):
        home, empty = self.folder("home"), self.folder("empty")
        client = self.start_installed(os.path.join(self.usr, "bin", "tessera"), empty, home, "alice&" + PASSWORD)
        self.page(client, "portal")
        self.assertEqual(self.server.seen("/"), ["/?user=alice&pw=" + PASSWORD])
        self.close(client)
        self.assertEqual(os.listdir(empty), [])
        self.assertTrue(os.path.isdir(os.path.join(home, ".local", "share", "tessera", "cache")))
        self.assertNotIn(PASSWORD, client.log())
        for rel in files_under(home):
            with open(os.path.join(home, rel), "rb") as f:
                self.assertNotIn(PASSWORD.encode(), f.read(), rel)

    # --- the package ----------------------------------------------------------------------

    def test_package_installs_the_same_files_and_runs(self):
        out = self.folder("deb")
        result = run(["cpack", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"), "-B", out])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        deb = os.path.join(out, "tessera_%s_%s.deb" % (self.package_version, arch))
        self.assertTrue(os.path.isfile(deb), os.listdir(out))

        listed = run(["dpkg-deb", "-c", deb]).stdout.splitlines()
        files = sorted(line.split()[-1].lstrip(".").lstrip("/") for line in listed if not line.startswith("d"))
        self.assertEqual(files, ["usr/" + f for f in files_under(self.usr)])
        fields = run(["dpkg-deb", "-f", deb, "Version", "Depends"]).stdout
        self.assertIn("Version: %s\n" % self.package_version, fields)
        for needed in ("libqt6webenginecore6-bin", "qt6-qpa-plugins", "libqt6webenginewidgets6"):
            self.assertIn(needed, fields)
        lintian = run(["lintian", deb])
        self.assertEqual([line for line in lintian.stdout.splitlines() if line.startswith("E:")], [],
                         lintian.stdout)

        root = self.folder("root")
        self.assertEqual(run(["dpkg-deb", "-x", deb, root]).returncode, 0)
        self.check_installed_client(os.path.join(root, "usr"))

    def test_wayland_windows_carry_the_desktop_entry_id(self):
        wayland = WaylandDisplay().__enter__()
        self.addCleanup(wayland.__exit__, None, None, None)
        client, _, _ = self.start("", cwd=self.folder("empty"), home=self.folder("home"), display=wayland,
                                  exe=os.path.join(self.usr, "bin", "tessera"), expect_window=False,
                                  env={"XDG_DATA_HOME": "", "WAYLAND_DEBUG": "1"})
        self.assertTrue(wait_until(lambda: 'set_app_id("%s")' % APP_ID in client.log(), 20),
                        client.log()[-2000:])

    # --- --help and --version ------------------------------------------------------------

    def test_help_and_version_print_and_exit_without_a_window(self):
        # Run to its end by hand, not through start: start makes the home's folders, which this checks stay unmade.
        exe = os.path.join(self.usr, "bin", "tessera")
        home, empty = self.folder("home"), self.folder("empty")
        env = dict(self.display.env, HOME=home, XDG_DATA_HOME="", XDG_CONFIG_HOME=os.path.join(home, "config"),
                   TESSERA_PROBE_URL=self.server.base + "/probe",
                   TESSERA_PORTAL_HOST="127.0.0.1:%d" % self.server.port, TESSERA_PORTAL_SCHEME="http")
        windows = lambda: self.display.run(["xdotool", "search", "--onlyvisible", "--name", ""]).stdout.split()
        before = set(windows())
        for option, expected in (("--help", "Usage: tessera [USER&PASSWORD]\n"),
                                 ("--version", "tessera %s\n" % self.version)):
            result = subprocess.run([exe, option], cwd=empty, env=env, capture_output=True, text=True, timeout=10)
            self.assertEqual(result.returncode, 0, option)
            self.assertTrue(result.stdout.startswith(expected), result.stdout)
            self.assertEqual(result.stderr, "", option)
        self.assertEqual(set(windows()) - before, set())
        self.assertEqual(self.server.requests, [])
        # No engine started and no folder made: nothing in the home folder or the folder it ran in.
        self.assertEqual((os.listdir(home), os.listdir(empty)), ([], []))


if __name__ == "__main__":
    unittest.main()
