#!/usr/bin/env python3
"""Every benchmark side by side in one table: start-up and memory of the client (probe
answering and probe closed), the bare engine floor and a full browser in app mode; the
non-client paint beside the band-blit floor; mouse moves and size changes of the frame;
camera playback in grids of 1, 4 and 9 tiles beside the bare engine and the full browser."""

import argparse
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def ensure_chromium():
    if shutil.which("chromium"):
        return True
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    print("Installing chromium for the comparison ...", file=sys.stderr)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends", "chromium"],
                   env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"), check=False)
    return shutil.which("chromium") is not None


def google_benchmark(exe, repetitions):
    fd, out = tempfile.mkstemp(suffix=".json")
    os.close(fd)
    env = dict(os.environ)
    # A screen large enough for the 3840 x 2160 frame.
    env.setdefault("QT_QPA_PLATFORM", "offscreen:configfile=" + os.path.join(HERE, "..", "tests", "support", "offscreen-screen.json"))
    subprocess.run([exe, "--benchmark_repetitions=%d" % repetitions, "--benchmark_report_aggregates_only=true",
                    "--benchmark_out=" + out, "--benchmark_out_format=json"], env=env,
                   stdout=subprocess.DEVNULL, check=True)
    with open(out) as f:
        data = json.load(f)
    os.unlink(out)
    medians = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") == "median":
            # "BM_SizeChange/iterations:1000" is known as "BM_SizeChange"
            medians[b["run_name"].split("/iterations:")[0]] = b
    return medians, data["context"]


def row(name, values, unit, fmt="%.3f"):
    med, lo, hi = statistics.median(values), min(values), max(values)
    return "| %s | %s | %s | %s | %s |" % (name, fmt % med, fmt % lo, fmt % hi, unit)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--build", default="build")
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--repetitions", type=int, default=5)
    ap.add_argument("--playback-runs", type=int, default=3)
    ap.add_argument("--quick", action="store_true", help="fewer, shorter runs, for iteration")
    args = ap.parse_args()
    if args.quick:
        args.runs, args.repetitions = 3, 2
    build = os.path.abspath(args.build)

    browser = ensure_chromium()
    load_before = os.getloadavg()[0]
    fd, figures = tempfile.mkstemp(suffix=".json")
    os.close(fd)
    startup = [sys.executable, os.path.join(HERE, "startup.py"), "--build", build, "--runs", str(args.runs),
               "--probe-closed", "--json", figures] + (["--browser"] if browser else [])
    # The start-up benchmark finds the shared test bed (scripts/testbed.py) on PYTHONPATH.
    testbed = os.path.join(HERE, "..", "scripts")
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(filter(None, [testbed, os.environ.get("PYTHONPATH")])))
    subprocess.run(startup, check=True, stdout=subprocess.DEVNULL, env=env)
    with open(figures) as f:
        runs = json.load(f)
    os.unlink(figures)
    paint, context = google_benchmark(os.path.join(build, "bench", "skin_paint"), args.repetitions)
    moves, _ = google_benchmark(os.path.join(build, "bench", "skin_interaction"), args.repetitions)
    playback = [sys.executable, os.path.join(HERE, "playback.py"), "--build", build,
                "--runs", str(args.playback_runs)] + (["--quick"] if args.quick else []) + \
        ([] if browser else ["--no-browser"])
    playback_table = subprocess.run(playback, check=True, stdout=subprocess.PIPE, text=True, env=env).stdout

    cpu = context.get("mhz_per_cpu", 0)
    print("Machine: %s, %d CPUs at %d MHz, %s; Xvfb 1920x1080 with openbox; %d start-up runs each, alternating; "
          "load average (1 min) %.1f at the start, %.1f at the end."
          % (platform.platform(), context.get("num_cpus", os.cpu_count()), cpu, platform.python_version() and
             "Qt WebEngine 6.4 (Debian 12)", args.runs, load_before, os.getloadavg()[0]))
    print()
    print("| figure | median | min | max | unit |")
    print("|---|---|---|---|---|")
    names = [("client", "client"), ("client, probe closed", "client, probe closed"), ("floor", "bare engine (floor)"),
             ("full browser (app mode)", "full browser, app mode")]
    for key, label in names:
        if runs.get(key):
            print(row("start-up: " + label, [r["seconds"] for r in runs[key]], "s"))
    for key, label in names:
        if runs.get(key):
            print(row("memory (PSS, all processes): " + label, [r["pss_mib"] for r in runs[key]], "MiB", "%.1f"))
    for key, label in names:
        if runs.get(key):
            print(row("processes: " + label, [r["processes"] for r in runs[key]], "", "%d"))
    for size in ("1920/1080", "3840/2160"):
        p, b = paint.get("BM_NcPaint/" + size), paint.get("BM_BandBlitFloor/" + size)
        if p and b:
            print("| OnNcPaint %s | %.1f | | | %s |" % (size.replace("/", " x "), p["real_time"], p["time_unit"]))
            print("| band blit %s (floor) | %.1f | | | %s |" % (size.replace("/", " x "), b["real_time"], b["time_unit"]))
    sweep = moves.get("BM_CaptionSweep")
    if sweep:
        print("| 10,000 caption mouse moves | %.2f | | | %s, %d paints for %d hover changes |"
              % (sweep["real_time"], sweep["time_unit"], sweep.get("paints_per_sweep", 0), sweep.get("hover_changes", 0)))
    size_change, nc = moves.get("BM_SizeChange"), moves.get("BM_NcPaint")
    if size_change and nc:
        print("| one size change (1,000-change storm) | %.1f | | | %s (one OnNcPaint: %.1f) |"
              % (size_change["real_time"], size_change["time_unit"], nc["real_time"]))
    print()

    def med(key, field):
        return statistics.median(r[field] for r in runs[key]) if runs.get(key) else None

    goals = []
    for key in ("client", "client, probe closed"):
        if med(key, "seconds") and med("floor", "seconds"):
            goals.append(("start-up %s / floor" % key, med(key, "seconds") / med("floor", "seconds"), 1.05))
            goals.append(("memory %s / floor" % key, med(key, "pss_mib") / med("floor", "pss_mib"), 1.05))
    if med("full browser (app mode)", "seconds"):
        goals.append(("start-up client / full browser", med("client", "seconds") / med("full browser (app mode)", "seconds"), 0.90))
        goals.append(("memory client / full browser", med("client", "pss_mib") / med("full browser (app mode)", "pss_mib"), 0.75))
    for size in ("1920/1080", "3840/2160"):
        p, b = paint.get("BM_NcPaint/" + size), paint.get("BM_BandBlitFloor/" + size)
        if p and b:
            goals.append(("OnNcPaint / band blit %s" % size.replace("/", " x "), p["real_time"] / b["real_time"], 2.0))
    print("| ratio | measured | goal |")
    print("|---|---|---|")
    for name, value, goal in goals:
        print("| %s | %.2f | <= %.2f %s |" % (name, value, goal, "met" if value <= goal else "missed"))
    print()
    print("Camera playback (bench/playback.py):")
    print()
    print(playback_table, end="")
    return 0


if __name__ == "__main__":
    sys.exit(main())
