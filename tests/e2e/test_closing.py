"""Closing the client while a modal loop runs: a signal (a logout, Ctrl+C, kill) with a
page's alert, confirm or prompt, the save dialog, the print dialog or the system menu open
ends that loop first and exits 0 leaving no helper behind; the close button and the window
manager's close work while a page's dialog is up; a page that alerts in a loop is stopped
with the dialog's check box."""

import os
import signal
import unittest
import urllib.parse

from harness import OwnClientTestCase, ask_window_manager_to_close, wait_until, window_geometry

PASSWORD = "s3cr3t-pw"


def page(script):
    return ("<!DOCTYPE html><html><body style='margin:0'><p>page</p><script>%s</script>"
            "</body></html>" % script)


class ClosingTest(OwnClientTestCase):
    def setUp(self):
        super().setUp()
        self.server.route("/done", "", content_type="text/plain")
        self.server.route("/file.bin", b"x" * 1000, content_type="application/octet-stream",
                          headers={"Content-Disposition": "attachment; filename=file.bin"})

    def test_a_signal_with_any_dialog_open_ends_it_and_exits_cleanly(self):
        def by_page(script):
            return lambda client, main: None, page("setTimeout(function () { %s }, 200)" % script)

        def by_keys(*keys):
            def open_it(client, main):
                self.xdo("windowactivate", "--sync", main)
                self.xdo("key", *keys)
            return open_it, page("")

        def by_click(wx, wy):
            def open_it(client, main):
                x, y, _, _ = window_geometry(self.display, main)
                self.xdo("mousemove", x + wx, y + wy)
                self.xdo("click", 1)
            return open_it, page("")

        cases = [
            ("alert", signal.SIGTERM, by_page("alert('hello')")),
            ("confirm", signal.SIGINT, by_page("confirm('sure?')")),
            ("prompt", signal.SIGHUP, by_page("prompt('name?', 'x')")),
            ("save dialog", signal.SIGTERM,
             by_page("location.href = '%s/file.bin'" % self.server.base)),
            ("print dialog", signal.SIGINT, by_keys("ctrl+p")),
            ("system menu", signal.SIGHUP, by_click(23, 21)),
        ]
        for what, sig, (open_it, html) in cases:
            with self.subTest(what):
                client, main, cwd = self.start(html)
                self.assertTrue(wait_until(lambda: client.note_helpers(), 10))
                open_it(client, main)
                self.other_window(client, main)
                helpers = client.note_helpers()
                client.proc.send_signal(sig)
                self.assert_ends_cleanly(client, helpers)
                # The save dialog's download was cancelled with it: nothing was written.
                self.assertEqual(os.listdir(os.path.join(cwd, "home", "Downloads")), [])

    def test_the_window_closes_while_a_pages_dialog_is_up(self):
        def window_manager(main):
            # Not Alt+F4: the window manager closes whichever window has the focus, which
            # may still be the page's dialog.
            ask_window_manager_to_close(self.display.name, main)

        for what, close in [("close button", self.click_close_button),
                            ("window manager", window_manager)]:
            with self.subTest(what):
                client, main, _ = self.start(page("setTimeout(function () { alert('stuck') }, 200)"))
                self.other_window(client, main)
                helpers = client.note_helpers()
                close(main)
                self.assert_ends_cleanly(client, helpers)

    def test_an_alert_loop_is_stopped_with_the_check_box_and_the_window_closed(self):
        portal = page("for (var i = 0; i < 1000; ++i) alert('again ' + i);"
                      "fetch('/done?n=' + i);")
        client, main, _ = self.start(page(""), args=("alice&" + PASSWORD,), portal=portal)
        first = self.other_window(client, main)
        # Titled with the page's origin alone: the address's password never shows.
        self.assertEqual(self.name(first), self.server.base)
        self.xdo("windowactivate", "--sync", first)
        self.xdo("key", "Return")
        second = self.other_window(client, main, besides=(first,))
        self.assertNotIn(PASSWORD, self.name(second))
        self.xdo("windowactivate", "--sync", second)
        # Check "Prevent this page ..." (Alt+P), then OK, as a user types them.
        self.xdo("key", "--delay", 250, "alt+p", "Return")
        done = self.server.wait_for("/done", 20)
        self.assertTrue(done, client.log())
        self.assertEqual(urllib.parse.urlsplit(done[0]).query, "n=1000")
        self.assertEqual([w for w in client.window_ids() if w != main], [])

        helpers = client.note_helpers()
        self.click_close_button(main)
        self.assert_ends_cleanly(client, helpers)
        self.assertNotIn(PASSWORD, client.log())


if __name__ == "__main__":
    unittest.main()
