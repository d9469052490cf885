#!/usr/bin/env python3
"""The start-up and playback benchmarks on each supported platform, in one table with a
column per platform: here (Debian 12) and in the Debian 13 root (scripts/debian13.sh bench),
each beside the Chromium of its own release.

  bench/platforms.py --build build [--runs N] [--playback-runs N] [--quick]
  bench/platforms.py --build build --measure FIGURES.json ...   this platform only (the root
                                                                 runs this)
"""

import argparse
import ctypes
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)


def engine_versions():
    """Qt WebEngine's version and its Chromium base, as the library reports them."""
    try:
        lib = ctypes.CDLL("libQt6WebEngineCore.so.6")
        out = []
        for symbol in ("_Z17qWebEngineVersionv", "_Z25qWebEngineChromiumVersionv"):
            f = getattr(lib, symbol)
            f.restype = ctypes.c_char_p
            out.append(f().decode())
        return out
    except (OSError, AttributeError):
        return ["?", "?"]


def release():
    fields = {}
    with open("/etc/os-release") as f:
        for line in f:
            key, _, value = line.strip().partition("=")
            fields[key] = value.strip('"')
    return fields.get("PRETTY_NAME", "?")


def chromium_version():
    exe = shutil.which("chromium")
    if not exe:
        return None
    out = subprocess.run([exe, "--version"], capture_output=True, text=True, timeout=60).stdout.split()
    return next((w for w in out if w[:1].isdigit()), None)


def measure(args, path):
    """Runs both benchmarks here; writes their figures and the platform's versions to path."""
    sys.path.insert(0, HERE)
    from run_all import ensure_chromium
    browser = ensure_chromium()
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(
        filter(None, [os.path.join(SOURCE, "scripts"), os.environ.get("PYTHONPATH")])))
    work = tempfile.mkdtemp(prefix="tessera-platforms-")
    startup_json, playback_json = os.path.join(work, "startup.json"), os.path.join(work, "playback.json")
    subprocess.run([sys.executable, os.path.join(HERE, "startup.py"), "--build", args.build,
                    "--runs", str(args.runs), "--json", startup_json] + (["--browser"] if browser else []),
                   check=True, stdout=subprocess.DEVNULL, env=env)
    subprocess.run([sys.executable, os.path.join(HERE, "playback.py"), "--build", args.build,
                    "--runs", str(args.playback_runs), "--json", playback_json]
                   + (["--quick"] if args.quick else []) + ([] if browser else ["--no-browser"]),
                   check=True, stdout=subprocess.DEVNULL, env=env)
    qt, base = engine_versions()
    with open(startup_json) as s, open(playback_json) as p:
        figures = {"release": release(), "qt": qt, "chromium_base": base, "chromium": chromium_version(),
                   "load": os.getloadavg()[0], "startup": json.load(s), "playback": json.load(p)}
    shutil.rmtree(work, ignore_errors=True)
    with open(path, "w") as f:
        json.dump(figures, f)


def median(rows, key):
    values = [r[key] for r in rows or [] if r.get(key) is not None]
    return statistics.median(values) if values else None


def table(platforms):
    """One row per figure, one column per platform."""
    heads = ["%s: Qt WebEngine %s (Chromium %s base); Chromium %s"
             % (p["release"], p["qt"], p["chromium_base"], p["chromium"] or "not installed") for p in platforms]
    print("| figure | " + " | ".join(heads) + " |")
    print("|---|" + "---|" * len(platforms))

    def line(name, values, fmt):
        cells = [fmt % v if v is not None else "" for v in values]
        if any(cells):
            print("| %s | %s |" % (name, " | ".join(cells)))

    for key, label in (("client", "client"), ("floor", "bare engine"), ("full browser (app mode)", "Chromium, app mode")):
        line("start-up, %s (s, median)" % label, [median(p["startup"].get(key), "seconds") for p in platforms], "%.3f")
    for key, label in (("client", "client"), ("floor", "bare engine"), ("full browser (app mode)", "Chromium, app mode")):
        line("memory after start-up, %s (PSS MiB)" % label,
             [median(p["startup"].get(key), "pss_mib") for p in platforms], "%.0f")
    grids = sorted({int(k.split("|")[1]) for p in platforms for k in p["playback"]["runs"]})
    for n in grids:
        for prog, label in (("client", "client"), ("bare engine", "bare engine"), ("full browser", "Chromium")):
            runs = [p["playback"]["runs"].get("%s|%d" % (prog, n)) for p in platforms]
            line("%d tiles, %s: dropped frames (%%)" % (n, label), [median(r, "dropped_pct") for r in runs], "%.1f")
            line("%d tiles, %s: decoded fps" % (n, label), [median(r, "fps") for r in runs], "%.1f")
            line("%d tiles, %s: CPU ms per decoded frame" % (n, label), [median(r, "ms_per_frame") for r in runs], "%.2f")
    line("load average (1 min) at the end", [p["load"] for p in platforms], "%.1f")
    for p in platforms:
        for name, n, error in p["playback"].get("errors", []):
            print("\n%s: %s, %d tiles: %s" % (p["release"], name, n, error))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build")
    ap.add_argument("--runs", type=int, default=5, help="start-up runs per program")
    ap.add_argument("--playback-runs", type=int, default=2)
    ap.add_argument("--quick", action="store_true", help="fewer, shorter runs")
    ap.add_argument("--measure", metavar="FIGURES.json", help="measure this platform only")
    args = ap.parse_args()
    if args.quick:
        args.runs, args.playback_runs = 3, 1
    args.build = os.path.abspath(args.build)
    if args.measure:
        measure(args, args.measure)
        return 0

    work = tempfile.mkdtemp(prefix="tessera-platforms-")
    here = os.path.join(work, "here.json")
    measure(args, here)
    platforms = [json.load(open(here))]
    options = ["--runs", str(args.runs), "--playback-runs", str(args.playback_runs)] + (["--quick"] if args.quick else [])
    # The player library npm fetched here serves there too.
    env = dict(os.environ, TESSERA_PLAYER_LIBRARY=os.path.join(args.build, "bench", "playback-npm"))
    root = subprocess.run([os.path.join(SOURCE, "scripts", "debian13.sh"), "bench", work] + options, env=env)
    other = os.path.join(work, "figures.json")
    if root.returncode == 0 and os.path.exists(other):
        platforms.append(json.load(open(other)))
    elif root.returncode != 77:
        print("debian13: the benchmarks there failed (status %d)" % root.returncode, file=sys.stderr)
    print()
    table(platforms)
    shutil.rmtree(work, ignore_errors=True)
    return 0 if len(platforms) > 1 or root.returncode == 77 else 1


if __name__ == "__main__":
    sys.exit(main())
