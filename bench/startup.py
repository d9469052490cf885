#!/usr/bin/env python3
"""Start-up and memory, side by side: the client, the bare engine floor, and optionally a
full browser in app mode, all on the same local page that reports its load event to a
local HTTP server. Programs run alternately; medians with min and max are printed."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from testbed import Display, Server, alive, closed_port, descendants, pss_kib, stop_tree, wait_until  # scripts/, on PYTHONPATH

PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>bench</title></head>
<body><h1>Cameras</h1><p>A small local page.</p>
<script>addEventListener('load', function () {
  fetch('%s/loaded?' + Date.now(), {mode: 'no-cors'}); });</script></body></html>"""


def one_run(display, server, argv, cwd, env, settle):
    before = len(server.seen("/loaded"))
    start = time.monotonic()
    proc = subprocess.Popen(argv, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    loaded = wait_until(lambda: len(server.seen("/loaded")) > before, 30, 0.002)
    elapsed = time.monotonic() - start
    result = None
    if loaded:
        time.sleep(settle)  # memory is read a fixed time after the load event
        pids = {proc.pid} | descendants(proc.pid)
        result = (elapsed, pss_kib(alive(pids)) / 1024.0, len(alive(pids)))
    stop_tree(proc)
    return result


def summary(values):
    return "%8.3f %8.3f %8.3f" % (statistics.median(values), min(values), max(values))


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--build", default="build")
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--settle", type=float, default=2.0, help="seconds after load before memory is read")
    ap.add_argument("--browser", action="store_true", help="add a full browser in app mode (chromium --app)")
    ap.add_argument("--probe-closed", action="store_true", help="also run the client with the probe's port closed")
    ap.add_argument("--json", help="also write the figures to this file")
    args = ap.parse_args()

    build = os.path.abspath(args.build)
    client_exe = os.path.join(build, "tessera")
    floor_exe = os.path.join(build, "bench", "bare_engine")
    server = Server()
    server.route("/probe", "ok", content_type="text/plain")
    work = tempfile.mkdtemp(prefix="tessera-bench-")
    os.makedirs(os.path.join(work, "offline"))
    for rel in ("request.html", "offline/main.debug.htm"):
        with open(os.path.join(work, rel), "w") as f:
            f.write(PAGE % server.base)
    page_url = "file://" + os.path.join(work, "request.html")

    with Display() as display:
        env = dict(display.env)
        programs = [
            ("client", [client_exe], dict(env, TESSERA_PROBE_URL=server.base + "/probe")),
            ("floor", [floor_exe, page_url], env),
        ]
        if args.probe_closed:
            programs.append(("client, probe closed", [client_exe],
                             dict(env, TESSERA_PROBE_URL="http://127.0.0.1:%d/" % closed_port())))
        if args.browser:
            chromium = shutil.which("chromium")
            if chromium is None:
                print("chromium is not installed (apt-get install chromium)", file=sys.stderr)
                return 2
            profile = tempfile.mkdtemp(prefix="tessera-bench-chromium-")
            flags = ["--app=" + page_url, "--user-data-dir=" + profile, "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--no-default-browser-check", "--password-store=basic",
                     "--allow-file-access-from-files", "--start-maximized"]
            if os.geteuid() == 0:
                flags.append("--no-sandbox")
            programs.append(("full browser (app mode)", [chromium] + flags, env))

        results = {name: [] for name, _, _ in programs}
        for name, argv, penv in programs:  # warm-up: page cache, font cache, profile folders
            one_run(display, server, argv, work, penv, 0.2)
        for _ in range(args.runs):
            for name, argv, penv in programs:
                r = one_run(display, server, argv, work, penv, args.settle)
                if r:
                    results[name].append(r)

    print("%-26s %5s | %-26s | %-26s | %s" % ("program", "runs", "start-up s (med min max)",
                                               "PSS MiB (med min max)", "processes"))
    for name, rs in results.items():
        if not rs:
            print("%-26s no run reached the load event" % name)
            continue
        times, mems, procs = zip(*rs)
        print("%-26s %5d | %s | %s | %s" % (name, len(rs), summary(times), summary(mems),
                                           int(statistics.median(procs))))
    floor = results.get("floor")
    if floor:
        ft = statistics.median(r[0] for r in floor)
        fm = statistics.median(r[1] for r in floor)
        for name, rs in results.items():
            if name != "floor" and rs:
                t = statistics.median(r[0] for r in rs)
                m = statistics.median(r[1] for r in rs)
                print("ratio %-20s / floor: start-up %.2f, memory %.2f" % (name, t / ft, m / fm))
    browser = results.get("full browser (app mode)")
    if browser and results["client"]:
        bt = statistics.median(r[0] for r in browser)
        bm = statistics.median(r[1] for r in browser)
        t = statistics.median(r[0] for r in results["client"])
        m = statistics.median(r[1] for r in results["client"])
        print("ratio client / full browser: start-up %.2f, memory %.2f" % (t / bt, m / bm))
    if args.json:
        import json
        with open(args.json, "w") as f:
            json.dump({name: [{"seconds": t, "pss_mib": m, "processes": p} for t, m, p in rs]
                       for name, rs in results.items()}, f)
    server.close()
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
