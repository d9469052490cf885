"""The desktop's language: under LANG=de_DE.UTF-8 and zh_CN.UTF-8 the client's own texts
(the caption buttons, the system menu, the page's context menu, the sign-in dialog) and
the toolkit's (the print dialog) are German or Chinese, read back through AT-SPI and the
window system; a language without a translation keeps English; the texts pages and the
portal rely on (the title "ORVANE", "Refresh") stay as they are."""

import json
import os
import shutil
import subprocess
import tempfile
import threading
import unittest

from harness import Client, window_geometry, work_area, work_dir
from test_accessibility import HELPER, AtspiTestCase, find
from testbed import Server, wait_until

PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>cameras</title></head>
<body style="margin:0"><h1>Front door</h1>
<input id=f value="Kamera" style="position:absolute;left:20px;top:100px;width:300px;height:30px">
</body></html>"""

LANGUAGES = [
    ("de_DE.UTF-8", {
        "buttons": ["Info", "Minimieren", "Wiederherstellen", "Schließen"],
        "system menu": ["Wiederherstellen", "Minimieren", "Automatisch starten", "Anmelden…", "Schließen"],
        "context menu": ["Refresh", "Ausschneiden", "Kopieren", "Einfügen", "Alles auswählen"],
        "print": "Drucken",
        "sign in": "Anmelden",
    }),
    ("zh_CN.UTF-8", {
        "buttons": ["关于", "最小化", "还原", "关闭"],
        "system menu": ["还原(R)", "最小化(N)", "登录时启动(L)", "登录(I)…", "关闭(C)"],
        "context menu": ["Refresh", "剪切(T)", "复制(C)", "粘贴(P)", "全选(A)"],
        "print": "打印",
        "sign in": "登录",
    }),
    ("fr_FR.UTF-8", {  # no translation of the client's: English
        "buttons": ["About", "Minimize", "Restore", "Close"],
        "system menu": ["Restore", "Minimize", "Start at login", "Sign in…", "Close"],
        "context menu": ["Refresh", "Cut", "Copy", "Paste", "Select All"],
        "print": None,
        "sign in": "Sign in",
    }),
]


class LanguageTest(AtspiTestCase):
    def setUp(self):
        self.server = Server()
        self.addCleanup(self.server.close)
        self.server.route("/probe", "ok", content_type="text/plain")
        self.cwd = work_dir({"request.html": PAGE, "offline/main.debug.htm": PAGE})
        self.addCleanup(shutil.rmtree, self.cwd, True)
        self.home = tempfile.mkdtemp(prefix="tessera-home-")
        self.addCleanup(shutil.rmtree, self.home, True)

    def start(self, lang):
        env = dict(self.bus_env, TESSERA_PROBE_URL=self.server.base + "/probe", HOME=self.home,
                   XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                   XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                   LANG=lang, LC_ALL="", LC_MESSAGES="", LANGUAGE="")
        client = Client(self.display, self.cwd, (), env)
        self.addCleanup(client.close)
        window = client.main_window()
        self.assertTrue(window, client.log())
        return client, window

    def tree(self, client):
        out = subprocess.run([self.python, HELPER, "tree", str(client.proc.pid)], env=self.bus_env,
                             capture_output=True, text=True, timeout=60)
        return json.loads(out.stdout) if out.stdout.strip() else None

    def assert_menu(self, client, click, expected):
        """The popup menu that click opens holds the enabled items expected, in this order:
        heard as the Down key reaches each, round the menu and on, the shortcut column left
        out (the first may pass before the listener hears). A click that opened no menu (the
        window still settling) is made again, three times at most."""
        heard = []
        for _ in range(3):
            click()
            wait_until(lambda: len(client.window_ids()) == 2, 5)
            heard = self.menu_items(client, 2 * len(expected) + 1)
            if heard:
                break
        self.assertGreaterEqual(len(heard), len(expected), heard)
        runs = expected * (len(heard) // len(expected) + 2)
        self.assertTrue(any(runs[k:k + len(heard)] == heard for k in range(len(expected))),
                        (heard, expected))

    def menu_items(self, client, count):
        listener = subprocess.Popen([self.python, HELPER, "focus", str(client.proc.pid)], env=self.bus_env,
                                    stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        heard = []
        reader = None
        try:
            self.assertEqual(listener.stdout.readline().strip(), "listening")
            reader = threading.Thread(target=lambda: heard.extend(json.loads(line) for line in listener.stdout),
                                      daemon=True)
            reader.start()
            for pressed in range(count):
                before = len(heard)
                self.xdo("key", "Down")
                wait_until(lambda: len(heard) > before, 5)
                if pressed >= 1 and not heard:
                    break  # no menu to go down in
        finally:
            listener.stdin.close()
            listener.wait(10)
            if reader:
                reader.join(5)
            listener.stdout.close()
        unique = []
        for name in heard:
            if not unique or unique[-1] != name:
                unique.append(name)
        return [n.split("\t")[0] for n in unique]

    def xdo(self, *args):
        return self.display.run(["xdotool", *[str(a) for a in args]])

    def close_menu(self, client, window):
        for _ in range(3):
            self.xdo("key", "Escape")
            if wait_until(lambda: client.window_ids() == [window], 5):
                return
        self.fail("the menu stays: %s" % client.window_ids())

    def test_the_clients_and_the_toolkits_texts_follow_the_desktops_language(self):
        for lang, expected in LANGUAGES:
            with self.subTest(lang=lang):
                client, window = self.start(lang)
                try:
                    self.check_texts(client, window, expected)
                finally:
                    if client.proc.poll() is None:
                        client.terminate()
                    self.assertEqual(client.wait(15), 0, client.log())

    def check_texts(self, client, window, expected):
        def buttons():
            app = self.tree(client)
            frame = app and find(app, "frame", "ORVANE")
            found = [c["name"] for c in frame["children"][:4]] if frame else None
            return found if found and find(app, "heading", "Front door") else None

        self.assertTrue(wait_until(lambda: buttons() == expected["buttons"], 30), buttons())
        self.assertTrue(wait_until(lambda: window_geometry(self.display, window)[2:] == work_area(self.display)[2:],
                                   10))
        x, y, w, h = window_geometry(self.display, window)

        # The system menu, from the caption's icon. Maximized, so Down passes over Move,
        # Size and Maximize.
        self.assert_menu(client, lambda: self.xdo("mousemove", x + 23, y + 21, "click", "1"),
                         expected["system menu"])
        self.close_menu(client, window)

        # The page's context menu in a text field whose text is selected and copied, so
        # that every edit command can be done.
        self.xdo("mousemove", x + 3 + 100, y + 38 + 115, "click", "1")
        self.xdo("key", "ctrl+a", "ctrl+c")
        self.assert_menu(client, lambda: self.xdo("mousemove", x + 3 + 100, y + 38 + 115, "click", "3"),
                         expected["context menu"])
        self.close_menu(client, window)

        # The toolkit's own dialog.
        if expected["print"]:
            self.xdo("mousemove", x + 3 + 600, y + 38 + 400, "click", "1")
            self.xdo("key", "ctrl+p")
            dialogs = wait_until(lambda: [v for v in client.window_ids() if v != window], 10)
            self.assertTrue(dialogs, "no print dialog")
            title = self.xdo("getwindowname", dialogs[0]).stdout.strip()
            self.assertIn(expected["print"], title)
            self.xdo("key", "--window", dialogs[0], "Escape")
            self.assertTrue(wait_until(lambda: client.window_ids() == [window], 10))
        # The client's own dialog: the sign-in's title.
        self.xdo("windowactivate", "--sync", window)
        self.xdo("key", "ctrl+shift+l")
        dialogs = wait_until(lambda: [v for v in client.window_ids() if v != window], 10)
        self.assertTrue(dialogs, "no sign-in dialog")
        self.assertEqual(self.xdo("getwindowname", dialogs[0]).stdout.strip(), expected["sign in"])
        for _ in range(3):
            self.xdo("windowactivate", "--sync", dialogs[0])
            self.xdo("key", "Escape")
            if wait_until(lambda: client.window_ids() == [window], 5):
                break
        self.assertEqual(client.window_ids(), [window], "the sign-in dialog stays")
        self.assertIn('"ORVANE"', self.display.run(["xprop", "-id", str(window), "_NET_WM_NAME"]).stdout)


if __name__ == "__main__":
    unittest.main()
