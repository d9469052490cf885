#!/usr/bin/env python3
"""Starts the installed client as a user would: as USER (not root), from an empty folder,
on a display of its own with a window manager, no portal reachable. Checks that the
skinned frame shows with the local start or offline page, that the engine's sandbox is on
(its helpers in user namespaces of their own), saves a screenshot and closes the client.
Run as root (it switches to USER for the client).

Run: scripts/check_package.py USER SCREENSHOT.png
Exit status 0 when every check holds; each check is reported on a line of its own.
"""
import json
import os
import pwd
import subprocess
import sys
import tempfile
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from testbed import Display, closed_port, descendants, stop_tree, wait_until  # noqa: E402


def page_urls(port):
    try:
        with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port, timeout=2) as r:
            return [t.get("url", "") for t in json.loads(r.read().decode()) if t.get("type") == "page"]
    except OSError:
        return []


def user_namespace(pid):
    try:
        return os.readlink("/proc/%d/ns/user" % pid)
    except OSError:
        return None


def main():
    user, shot = sys.argv[1], sys.argv[2]
    account = pwd.getpwnam(user)
    empty = tempfile.mkdtemp(prefix="tessera-empty-")
    os.chown(empty, account.pw_uid, account.pw_gid)
    port = closed_port()
    checks = []
    with Display() as display:
        env = dict(display.env, HOME=account.pw_dir, USER=user, LOGNAME=user,
                   XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix="tessera-run-"),
                   QTWEBENGINE_REMOTE_DEBUGGING="127.0.0.1:%d" % port,
                   # No portal and no connectivity check reachable: the offline page.
                   TESSERA_PROBE_URL="http://127.0.0.1:%d/" % closed_port())
        os.chown(env["XDG_RUNTIME_DIR"], account.pw_uid, account.pw_gid)
        log = tempfile.TemporaryFile()
        client = subprocess.Popen(["runuser", "-u", user, "--", "env", *("%s=%s" % kv for kv in env.items()),
                                   "/usr/bin/tessera"], cwd=empty, stdout=log, stderr=subprocess.STDOUT)
        try:
            window = wait_until(lambda: display.run(["xdotool", "search", "--name", "^ORVANE$"]).stdout.split(), 30)
            checks.append(("a window named ORVANE", bool(window)))
            urls = wait_until(lambda: [u for u in page_urls(port) if u.startswith("file://")], 30)
            checks.append(("the local start or offline page: %s" % (urls or page_urls(port)), bool(urls)))
            own = user_namespace(client.pid)
            helpers = [p for p in descendants(client.pid) if user_namespace(p)]
            sandboxed = [p for p in helpers if user_namespace(p) != own]
            checks.append(("the engine's helpers in user namespaces of their own (%d of %d)"
                           % (len(sandboxed), len(helpers)), bool(sandboxed)))
            log.seek(0)
            text = log.read().decode(errors="replace")
            checks.append(("no 'Sandboxing disabled' in the log", "Sandboxing disabled" not in text))
            # The screenshot once the screen has settled: two in a row alike.
            frames = []

            def settled():
                display.screenshot(shot)
                with open(shot, "rb") as f:
                    frames.append(f.read())
                return len(frames) > 1 and frames[-1] == frames[-2]

            wait_until(settled, 15, interval=0.5)
            checks.append(("screenshot %s" % shot, os.path.exists(shot)))
        finally:
            stop_tree(client)
    for name, ok in checks:
        print("%s: %s" % ("ok" if ok else "FAILED", name))
    return 0 if all(ok for _, ok in checks) else 1


if __name__ == "__main__":
    sys.exit(main())
