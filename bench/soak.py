#!/usr/bin/env python3
"""Long runs, side by side: the client and a full browser in app mode (chromium --app), each
on a display of its own at the same time, for the given minutes on two pages in turn:
- a portal page that reloads itself every 10 s, where a click opens a window of its own
  each minute (xdotool); the memory (PSS) of the browser process and of the other processes
  (renderers, GPU, utilities) is sampled 5 s after each load;
- nine live camera tiles (the playback benchmark's streams), with the dropped frames of
  each minute and the memory sampled each minute.
Prints, per page and program, the growth of the memory as a least-squares slope in MiB/h
beside the full browser's, and for the tiles the dropped frames per minute."""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

import playback  # bench/, beside this file: the media, the player library, the servers
from testbed import Display, alive, descendants, stop_tree  # scripts/, on PYTHONPATH

HERE = os.path.dirname(os.path.abspath(__file__))
MARK_SECONDS = 5    # the reload page reports (and is sampled) this long after its load
CYCLE_SECONDS = 10  # and reloads this long after its load
POPUP_EVERY = 6     # cycles between two clicks: one a minute


def memory_by_process(root):
    """{pid: (role, PSS KiB, private KiB)} of a program's process tree. The private part
    (anonymous and shared memory, PSS) is what the program itself allocates; the rest of
    the PSS is its share of mapped files, which moves with whatever else on the machine
    maps the same libraries."""
    out = {}
    for pid in alive({root} | descendants(root)):
        fields = {}
        try:
            with open("/proc/%d/smaps_rollup" % pid) as f:
                for line in f:
                    parts = line.split()
                    if len(parts) >= 2 and parts[1].isdigit():
                        fields[parts[0].rstrip(":")] = int(parts[1])
        except OSError:
            continue
        if "Pss" not in fields:
            continue
        private = fields.get("Pss_Anon", 0) + fields.get("Pss_Shmem", 0) + fields.get("SwapPss", 0)
        out[pid] = ("browser" if pid == root else playback.kind(pid), fields["Pss"], private)
    return out


def sample(root, started):
    procs = memory_by_process(root)
    mib = lambda kib: kib / 1024.0
    browser = mib(sum(p for pid, (_, p, _) in procs.items() if pid == root))
    total = mib(sum(p for _, p, _ in procs.values()))
    private = mib(sum(a for _, _, a in procs.values()))
    browser_private = mib(sum(a for pid, (_, _, a) in procs.items() if pid == root))
    roles = {}
    for role, p, a in procs.values():
        r = roles.setdefault(role, [0.0, 0.0])
        r[0] += mib(p)
        r[1] += mib(a)
    return {"t": time.monotonic() - started, "browser": browser, "others": total - browser,
            "total": total, "private": private, "browser_private": browser_private,
            "others_private": private - browser_private, "processes": len(procs), "roles": roles}


def slope(samples, key, skip):
    """Least-squares growth of samples[key] in MiB per hour, the first skip seconds left out."""
    pts = [(s["t"], s[key]) for s in samples if s["t"] >= skip]
    if len(pts) < 3:
        return None
    mt = statistics.fmean(t for t, _ in pts)
    mv = statistics.fmean(v for _, v in pts)
    den = sum((t - mt) ** 2 for t, _ in pts)
    return sum((t - mt) * (v - mv) for t, v in pts) / den * 3600.0 if den else None


def click(env, x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)


def run_program(name, argv, env, page_url, minutes, kind, out, log):
    """One program on its own display and its own page server, for minutes; appends its
    samples to out[name]."""
    reports = playback.Reports()
    server = playback.Files(out["files"], reports)
    url = page_url(server.port)
    work = tempfile.mkdtemp(prefix="tessera-soak-")
    # The client's start page sends it to the soak page.
    with open(os.path.join(work, "request.html"), "w") as f:
        f.write("<!DOCTYPE html><script>location.replace(%s)</script>" % json.dumps(url))
    penv = dict(env)
    for var in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
        penv[var] = os.path.join(work, "home", var.lower())
        os.makedirs(penv[var], exist_ok=True)
    samples, minutes_seen, popups, errors = [], [], 0, []
    with Display() as display:
        # The soak page is the client's portal: the windows its clicks open stay in the client
        # (another site's would go to the desktop's browser).
        penv.update(DISPLAY=display.name, TESSERA_PROBE_URL="http://127.0.0.1:%d/probe" % server.port,
                    TESSERA_PORTAL_HOST="127.0.0.1:%d" % server.port, TESSERA_PORTAL_SCHEME="http")
        proc = subprocess.Popen(playback.unprivileged(argv(url, work)), cwd=work, env=penv,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        started = time.monotonic()
        deadline = started + minutes * 60
        marks = 0
        try:
            while time.monotonic() < deadline and proc.poll() is None:
                wanted = {"/mark"} if kind == "reload" else {"/minute"}
                item = reports.first(wanted | {"/popup-open"}, min(90, deadline - time.monotonic() + 1))
                if item is None:
                    if time.monotonic() < deadline:
                        errors.append("no report for 90 s at %.0f s" % (time.monotonic() - started))
                        log("%s: %s" % (name, errors[-1]))
                    continue
                path, body, _ = item
                if path == "/popup-open":
                    popups += 1
                    continue
                s = sample(proc.pid, started)
                samples.append(s)
                if kind == "reload":
                    marks += 1
                    if out["popup_every"] and marks % out["popup_every"] == 0:
                        # Right after the sample: the window has closed itself before the next.
                        click(penv, display.size[0] // 2, display.size[1] * 2 // 3)
                else:
                    minutes_seen.append(body)
                if len(samples) % (6 if kind == "reload" else 1) == 0:
                    log("%-12s %-6s %5.1f min: PSS %.0f MiB (browser %.0f, others %.0f; private %.0f: "
                        "browser %.0f, others %.0f), %d processes"
                        % (name, kind, s["t"] / 60, s["total"], s["browser"], s["others"], s["private"],
                           s["browser_private"], s["others_private"], s["processes"]))
            if proc.poll() is not None:
                errors.append("exited with %s at %.0f s" % (proc.returncode, time.monotonic() - started))
        finally:
            stop_tree(proc)
            server.shutdown()
            shutil.rmtree(work, ignore_errors=True)
    out[name] = {"samples": samples, "minutes": minutes_seen, "popups": popups, "errors": errors}


def dropped_per_minute(minutes):
    """Per report after the first: dropped / decoded frames of all tiles in that minute, in %."""
    out = []
    for a, b in zip(minutes, minutes[1:]):
        decoded = sum(y["total"] - x["total"] for x, y in zip(a["tiles"], b["tiles"]))
        dropped = sum(y["dropped"] - x["dropped"] for x, y in zip(a["tiles"], b["tiles"]))
        out.append(100.0 * dropped / decoded if decoded > 0 else 100.0)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--build", default="build")
    ap.add_argument("--minutes", type=float, required=True, help="minutes per page and program")
    ap.add_argument("--pages", default="reload,tiles", help="reload, tiles or both, comma-separated")
    ap.add_argument("--only", help="comma-separated programs: client, full browser, bare engine")
    ap.add_argument("--skip", type=float, default=2.0, help="minutes left out of the slope at the start")
    ap.add_argument("--cycle", type=float, default=CYCLE_SECONDS,
                    help="seconds between two reloads (shorter ones for experiments)")
    ap.add_argument("--popup-every", type=int, default=POPUP_EVERY, help="reloads between two clicks (0: none)")
    ap.add_argument("--engine-env", action="append", default=[], metavar="NAME=VALUE",
                    help="environment for the client only (repeatable)")
    ap.add_argument("--json", help="also write the samples to this file")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    chromium = shutil.which("chromium")
    pages = args.pages.split(",")

    files = {"/reload.html": os.path.join(HERE, "soak", "reload.html"),
             "/popup.html": os.path.join(HERE, "soak", "popup.html"),
             "/tiles.html": os.path.join(HERE, "soak", "tiles.html")}
    ports = []
    if "tiles" in pages:
        media = os.path.join(build, "bench", "playback-media")
        playback.make_streams(media)
        files["/hls.min.js"] = playback.player_library(os.path.join(build, "bench", "playback-npm"))
        stream_files = {}
        for name, *_ in playback.STREAMS:
            stream_files["/%s.mp4" % name] = os.path.join(media, name + ".mp4")
            stream_files["/%s/" % name] = os.path.join(media, name)
        ports = [playback.Files(stream_files).port for _ in range(playback.STREAM_PORTS)]

    def page_url(kind):
        if kind == "reload":
            return lambda port: "http://127.0.0.1:%d/reload.html?mark=%g&cycle=%g" % (
                port, args.cycle * MARK_SECONDS / CYCLE_SECONDS, args.cycle)
        return lambda port: "http://127.0.0.1:%d/tiles.html?%s" % (port, urllib.parse.urlencode(
            {"tiles": ",".join(playback.tile_specs(9, ports)), "every": 60}))

    def chromium_argv(url, work):
        flags = ["--app=" + url, "--user-data-dir=" + os.path.join(work, "profile"), "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--no-default-browser-check", "--password-store=basic", "--start-maximized"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        return [chromium] + flags

    client_env = dict(os.environ)
    client_env.update(v.split("=", 1) for v in args.engine_env)
    progs = [("client", lambda url, work: [os.path.join(build, "tessera")], client_env)]
    if chromium:
        progs.append(("full browser", chromium_argv, dict(os.environ)))
    else:
        print("chromium is not installed (apt-get install chromium): the client runs alone", file=sys.stderr)
    if args.only:
        wanted = args.only.split(",")
        # The bare engine (one view of the same engine, none of the client's code) only when
        # asked for: beside the client it tells the engine's growth from the client's own.
        if "bare engine" in wanted:
            progs.append(("bare engine", lambda url, work: [os.path.join(build, "bench", "bare_engine"), url],
                          client_env))
        progs = [p for p in progs if p[0] in wanted]

    lock = threading.Lock()

    def log(line):
        with lock:
            print(line, file=sys.stderr, flush=True)

    results = {}
    for kind in pages:
        out = {"files": files, "popup_every": args.popup_every}
        workers = [threading.Thread(target=run_program,
                                    args=(name, argv, env, page_url(kind), args.minutes, kind, out, log))
                   for name, argv, env in progs]
        for w in workers:
            w.start()
        for w in workers:
            w.join()
        results[kind] = {name: out[name] for name, _, _ in progs if name in out}

    print("Soak: %g minutes per page and program, side by side; slopes over all but the first %.0f minutes."
          % (args.minutes, args.skip))
    print()
    print("| page | program | samples | PSS MiB first / last | private MiB first / last | PSS slope MiB/h: all | browser process | others | "
          "private slope MiB/h: all | browser process | others | popups | dropped % per minute (median, max) | faults |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    skip = args.skip * 60
    for kind, by_prog in results.items():
        for name, r in by_prog.items():
            s = r["samples"]
            if not s:
                print("| %s | %s | 0 | | | | | | | %s |" % (kind, name, "; ".join(r["errors"])))
                continue
            slopes = [slope(s, k, skip) for k in ("total", "browser", "others", "private", "browser_private",
                                                  "others_private")]
            drops = dropped_per_minute(r["minutes"]) if kind == "tiles" else []
            print("| %s | %s | %d | %.0f / %.0f | %.0f / %.0f | %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
                kind, name, len(s), s[0]["total"], s[-1]["total"], s[0]["private"], s[-1]["private"],
                *["%.1f" % v if v is not None else "-" for v in slopes],
                r["popups"] if kind == "reload" else "",
                "%.1f, %.1f" % (statistics.median(drops), max(drops)) if drops else "",
                "; ".join(r["errors"]) or "none"))
    print()
    print("| page | goal | measured | |")
    print("|---|---|---|---|")
    for kind, by_prog in results.items():
        c, b = by_prog.get("client"), by_prog.get("full browser")
        if c and b and c["samples"] and b["samples"]:
            for key, what in (("total", "PSS"), ("private", "private memory")):
                cs, bs = slope(c["samples"], key, skip), slope(b["samples"], key, skip)
                if cs is not None and bs is not None:
                    print("| %s | %s slope client <= full browser + 10 MiB/h | %.1f vs %.1f | %s |"
                          % (kind, what, cs, bs, "met" if cs <= bs + 10 else "missed"))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f)
    return 0


if __name__ == "__main__":
    sys.exit(main())
