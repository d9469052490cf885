#!/usr/bin/env python3
"""Camera playback, side by side: grids of 1, 4 and 9 muted H.264 tiles in the client, the
bare engine and a full browser in app mode, alternately, in one maximized window on Xvfb with
openbox. Three players: plain MP4 and segmented streams played through MSE by hls.js, side
by side ("mixed"); a live HTTP-FLV stream played by mpegts.js ("flv"); a live sliding-window
HLS playlist (ffmpeg's hls muxer, 1 s segments, old ones deleted) played by hls.js in live
mode ("hls-live"). Per player, program and grid: decoded frames per second against the
streams' rate, dropped frames, live latency (the player's distance to the live edge), CPU of
the whole process tree over the window, CPU per decoded frame, PSS, and where the CPU goes by
thread."""

import argparse
import collections
import http.server
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

from testbed import Display, alive, descendants, pss_kib, stop_tree  # scripts/, on PYTHONPATH

HERE = os.path.dirname(os.path.abspath(__file__))

# Each stream: name, width, height, frames per second, bit rate. Cameras send no B-frames
# and a key frame every two seconds.
STREAMS = [("1080p30", 1920, 1080, 30, "4M"), ("720p25", 1280, 720, 25, "2M"),
           ("720p30", 1280, 720, 30, "2M"), ("1080p25", 1920, 1080, 25, "4M")]
SECONDS = 60
LIVE_SECONDS = 20   # the live sources loop, with a key frame every second
PLAYERS = ("mixed", "flv", "hls-live")
STREAM_PORTS = 9
CLK_TCK = os.sysconf("SC_CLK_TCK")


# ---------------------------------------------------------------- media and player library

def make_streams(folder):
    """Encodes each stream once as MP4 and remuxes it into two-second fMP4 segments; the
    files stay in the build tree for later runs."""
    os.makedirs(folder, exist_ok=True)
    for name, w, h, fps, rate in STREAMS:
        recipe = "%s %dx%d@%d %s %ds x264-veryfast-main-bf0 v2" % (name, w, h, fps, rate, SECONDS)
        stamp = os.path.join(folder, name + ".recipe")
        if os.path.exists(stamp) and open(stamp).read() == recipe:
            continue
        print("Encoding %s ..." % name, file=sys.stderr)
        mp4 = os.path.join(folder, name + ".mp4")
        subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc2=size=%dx%d:rate=%d" % (w, h, fps), "-t", str(SECONDS),
                        "-c:v", "libx264", "-preset", "veryfast", "-profile:v", "main", "-bf", "0",
                        "-pix_fmt", "yuv420p", "-g", str(2 * fps), "-keyint_min", str(2 * fps),
                        "-sc_threshold", "0", "-b:v", rate, "-maxrate", rate, "-bufsize", rate,
                        "-movflags", "+faststart", mp4], check=True)
        hls = os.path.join(folder, name)
        shutil.rmtree(hls, ignore_errors=True)
        os.makedirs(hls)
        subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", mp4, "-c", "copy",
                        "-f", "hls", "-hls_time", "2", "-hls_playlist_type", "vod",
                        "-hls_segment_type", "fmp4", "-hls_segment_filename", os.path.join(hls, "%03d.m4s"),
                        os.path.join(hls, "index.m3u8")], check=True)
        with open(stamp, "w") as f:
            f.write(recipe)


def make_live_sources(folder):
    """The live streams' sources: each stream encoded once more with a key frame every second
    (live HLS cuts 1 s segments at key frames), looped by the live servers."""
    os.makedirs(folder, exist_ok=True)
    for name, w, h, fps, rate in STREAMS:
        recipe = "%s %dx%d@%d %s %ds x264-veryfast-main-bf0 g1s v1" % (name, w, h, fps, rate, LIVE_SECONDS)
        stamp = os.path.join(folder, name + "-live.recipe")
        if os.path.exists(stamp) and open(stamp).read() == recipe:
            continue
        print("Encoding %s for live ..." % name, file=sys.stderr)
        subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc2=size=%dx%d:rate=%d" % (w, h, fps), "-t", str(LIVE_SECONDS),
                        "-c:v", "libx264", "-preset", "veryfast", "-profile:v", "main", "-bf", "0",
                        "-pix_fmt", "yuv420p", "-g", str(fps), "-keyint_min", str(fps),
                        "-sc_threshold", "0", "-b:v", rate, "-maxrate", rate, "-bufsize", rate,
                        os.path.join(folder, name + "-live.mp4")], check=True)
        with open(stamp, "w") as f:
            f.write(recipe)


def live_source(folder, name):
    return os.path.join(folder, name + "-live.mp4")


def flv_command(folder, name):
    """A live HTTP-FLV stream from now on: the source looped in real time, remuxed to FLV."""
    return ["ffmpeg", "-hide_banner", "-loglevel", "error", "-re", "-stream_loop", "-1",
            "-i", live_source(folder, name), "-c", "copy", "-f", "flv", "-flvflags", "no_duration_filesize",
            "pipe:1"]


class LiveHls:
    """Sliding-window live HLS playlists, one per stream, written by ffmpeg's hls muxer in real
    time into a folder of their own: 1 s segments, six in the playlist, older ones deleted."""

    def __init__(self, sources, folder):
        self.folder = folder
        self.procs = []
        for name, *_ in STREAMS:
            out = os.path.join(folder, name)
            os.makedirs(out, exist_ok=True)
            self.procs.append(subprocess.Popen(
                ["ffmpeg", "-hide_banner", "-loglevel", "error", "-re", "-stream_loop", "-1",
                 "-i", live_source(sources, name), "-c", "copy", "-f", "hls", "-hls_time", "1",
                 "-hls_list_size", "6", "-hls_flags", "delete_segments+independent_segments",
                 "-hls_segment_filename", os.path.join(out, "%06d.ts"), os.path.join(out, "index.m3u8")],
                stdin=subprocess.DEVNULL))

    def wait_ready(self, timeout=20):
        """True once every playlist lists three segments: a player joining has a live edge."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            ready = 0
            for name, *_ in STREAMS:
                try:
                    with open(os.path.join(self.folder, name, "index.m3u8")) as f:
                        ready += f.read().count("#EXTINF") >= 3
                except OSError:
                    pass
            if ready == len(STREAMS):
                return True
            time.sleep(0.2)
        return False

    def close(self):
        for p in self.procs:
            p.terminate()
        for p in self.procs:
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()


def player_libraries(folder):
    """The player libraries as package-lock.json pins them, installed into the build tree:
    url path on the page server -> file (the libraries' licence files beside them)."""
    os.makedirs(folder, exist_ok=True)
    modules = os.path.join(folder, "node_modules")
    scripts = {"/hls.min.js": os.path.join(modules, "hls.js", "dist", "hls.min.js"),
               "/mpegts.js": os.path.join(modules, "mpegts.js", "dist", "mpegts.js")}
    lock = os.path.join(HERE, "playback", "package-lock.json")
    copied = os.path.join(folder, "package-lock.json")
    if (not all(os.path.exists(p) for p in scripts.values()) or not os.path.exists(copied)
            or open(lock).read() != open(copied).read()):
        for name in ("package.json", "package-lock.json"):
            shutil.copy(os.path.join(HERE, "playback", name), folder)
        subprocess.run(["npm", "ci", "--ignore-scripts", "--no-audit", "--no-fund", "--loglevel=error"],
                       cwd=folder, check=True, stdout=subprocess.DEVNULL)
    for package in ("hls.js", "mpegts.js"):
        if not os.path.exists(os.path.join(modules, package, "LICENSE")):
            raise SystemExit("%s came without its licence file" % package)
    return scripts


def player_library(folder):
    """hls.js, installed into the build tree as package-lock.json pins it."""
    return player_libraries(folder)["/hls.min.js"]


# ---------------------------------------------------------------- servers

class Files(http.server.ThreadingHTTPServer):
    """Static files on 127.0.0.1 with byte ranges (media elements ask for them) and CORS
    (the player library fetches segments from other ports); the page's reports arrive as
    POST /start, /end and /fail."""

    daemon_threads = True

    def __init__(self, files, reports=None, commands=None):
        self.files = files          # url path -> file path, or a folder for its sub-paths
        self.reports = reports
        self.commands = commands or {}   # url path -> command whose output is a live stream
        super().__init__(("127.0.0.1", 0), Handler)
        self.port = self.server_address[1]
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def handle_error(self, request, client_address):
        pass  # a program that quits resets its connections

    def resolve(self, path):
        if path in self.files:
            return self.files[path]
        prefix, _, rest = path.lstrip("/").partition("/")
        folder = self.files.get("/" + prefix + "/")
        if folder and rest and ".." not in rest.split("/"):
            return os.path.join(folder, rest)
        return None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mp4": "video/mp4",
             ".m4s": "video/iso.segment", ".m3u8": "application/vnd.apple.mpegurl",
             ".ts": "video/mp2t", ".flv": "video/x-flv"}

    def log_message(self, *args):
        pass

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        if self.server.reports is not None:
            self.server.reports.put(urllib.parse.urlsplit(self.path).path, body)
        self.send_response(204)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_OPTIONS(self):
        # The players' cross-origin requests may ask first (a Range header, for one).
        self.send_response(204)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Access-Control-Allow-Headers", "*")
        self.send_header("Access-Control-Allow-Methods", "GET")
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        path = urllib.parse.urlsplit(self.path).path
        if path in self.server.commands:
            return self.stream(self.server.commands[path])
        file = self.server.resolve(path)
        if path == "/probe":
            return self.answer(200, b"ok", "text/plain")
        if file is None or not os.path.isfile(file):
            return self.answer(404, b"", "text/plain")
        size = os.path.getsize(file)
        start, end = 0, size - 1
        ranged = re.match(r"bytes=(\d*)-(\d*)$", self.headers.get("Range", ""))
        if ranged and (ranged.group(1) or ranged.group(2)):
            if ranged.group(1):
                start = int(ranged.group(1))
                end = min(int(ranged.group(2)), size - 1) if ranged.group(2) else size - 1
            else:
                start = max(0, size - int(ranged.group(2)))
            if start > end:
                self.send_response(416)
                self.send_header("Content-Range", "bytes */%d" % size)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
        self.send_response(206 if ranged else 200)
        self.send_header("Content-Type", self.TYPES.get(os.path.splitext(file)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(end - start + 1))
        self.send_header("Accept-Ranges", "bytes")
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Cache-Control", "no-store")
        if ranged:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, end, size))
        self.end_headers()
        try:
            with open(file, "rb") as f:
                f.seek(start)
                left = end - start + 1
                while left > 0:
                    chunk = f.read(min(left, 1 << 16))
                    if not chunk:
                        break
                    self.wfile.write(chunk)
                    left -= len(chunk)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True  # the player went before the answer

    def stream(self, argv):
        """A live stream, for as long as the player reads it: the command's output, chunked."""
        proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
        self.close_connection = True
        try:
            self.send_response(200)
            self.send_header("Content-Type", self.TYPES.get(os.path.splitext(self.path)[1], "application/octet-stream"))
            self.send_header("Transfer-Encoding", "chunked")
            self.send_header("Access-Control-Allow-Origin", "*")
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            while True:
                chunk = proc.stdout.read1(1 << 16)
                if not chunk:
                    break
                self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
            self.wfile.write(b"0\r\n\r\n")
        except (BrokenPipeError, ConnectionResetError):
            pass  # the player went
        finally:
            proc.kill()
            proc.wait()

    def answer(self, status, body, content_type):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


class Reports:
    """The page's reports, by path, as they arrive."""

    def __init__(self):
        self.lock = threading.Condition()
        self.items = []

    def put(self, path, body):
        with self.lock:
            self.items.append((path, json.loads(body or b"{}"), time.monotonic()))
            self.lock.notify_all()

    def clear(self):
        with self.lock:
            self.items = []

    def first(self, paths, timeout):
        deadline = time.monotonic() + timeout
        with self.lock:
            while True:
                for item in self.items:
                    if item[0] in paths:
                        self.items.remove(item)
                        return item
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.lock.wait(left)


# ---------------------------------------------------------------- processes

def proc_stat(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime, in clock ticks


def kind(pid):
    """A process's role: its executable's name and, for helpers, their --type."""
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            argv = f.read().split(b"\0")
    except OSError:
        return "?"
    if len([a for a in argv if a]) == 1:
        argv = argv[0].split(b" ")  # a process that rewrote its title: one string
    name = os.path.basename(argv[0].decode(errors="replace")) if argv else "?"
    for a in argv[1:]:
        if a.startswith(b"--type="):
            return "%s %s" % (name, a[7:].decode())
    return name


def threads(pid):
    """CPU ticks by thread of one process: {(thread name, tid): ticks}."""
    out = {}
    try:
        tids = os.listdir("/proc/%d/task" % pid)
    except OSError:
        return out
    for tid in tids:
        try:
            with open("/proc/%d/task/%s/stat" % (pid, tid)) as f:
                stat = f.read()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        fields = stat.rsplit(")", 1)[1].split()
        out[(name, tid)] = int(fields[11]) + int(fields[12])
    return out


def tree_sample(root):
    pids = alive({root} | descendants(root))
    sample = {}
    for pid in pids:
        try:
            sample[pid] = (proc_stat(pid), kind(pid), threads(pid))
        except OSError:
            pass
    return sample


def thread_group(name):
    """Threads of one pool share a row: 'llvmpipe-3' and 'llvmpipe-12' are 'llvmpipe-*'."""
    return re.sub(r"[-_:]?\d+$", "-*", name) if re.search(r"\d+$", name) else name


def cpu_between(before, after):
    """CPU seconds of the tree between two samples, in all and by (process kind, thread group)."""
    total = 0.0
    by_thread = collections.Counter()
    for pid, (ticks, role, tasks) in after.items():
        old = before.get(pid)
        total += (ticks - (old[0] if old else 0)) / CLK_TCK
        old_tasks = old[2] if old else {}
        for key, t in tasks.items():
            by_thread[(role, thread_group(key[0]))] += (t - old_tasks.get(key, 0)) / CLK_TCK
    return total, by_thread


# ---------------------------------------------------------------- one run

def tile_specs(count, ports, player="mixed"):
    """Tile i plays stream i mod 4 from its own port: for the mixed player alternately
    segmented (MSE) and plain MP4; else every tile live, over HTTP-FLV or live HLS."""
    specs = []
    for i in range(count):
        name = STREAMS[i % len(STREAMS)][0]
        transport = {"mixed": "hls" if i % 2 == 0 else "mp4", "flv": "flv", "hls-live": "live"}[player]
        specs.append("%s/%s@%d" % (name, transport, ports[i % len(ports)]))
    return specs


def unprivileged(argv):
    """As root, a program may raise its own threads' priority (a full browser puts its
    compositor and media threads at nice -8) where a user cannot: every program runs
    without that capability, so that none is favoured on a loaded machine."""
    if os.geteuid() == 0 and shutil.which("setpriv"):
        return ["setpriv", "--bounding-set", "-sys_nice", "--"] + argv
    return argv


def one_run(argv, cwd, env, reports, timeout, screen_updates, window):
    reports.clear()
    proc = subprocess.Popen(unprivileged(argv), cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    counter = None
    try:
        first = reports.first({"/start", "/fail"}, timeout)
        if first is None or first[0] == "/fail":
            return {"error": first[1] if first else "no report within %d s" % timeout}
        before = tree_sample(proc.pid)
        # What reaches the screen, over the same window as the page's counters.
        counter = subprocess.Popen([screen_updates, str(window)], env=env, stdout=subprocess.PIPE, text=True)
        load = os.getloadavg()[0]
        end = reports.first({"/end"}, timeout)
        if end is None:
            return {"error": "no end report"}
        after = tree_sample(proc.pid)
        cpu, by_thread = cpu_between(before, after)
        screen = json.loads(counter.communicate(timeout=window + 10)[0])
        return {"start": first[1], "end": end[1], "cpu": cpu, "seconds": end[2] - first[2],
                "pss_mib": pss_kib(after.keys()) / 1024.0, "processes": len(after), "screen": screen,
                "threads": {"%s | %s" % k: v for k, v in by_thread.items()}, "load": load}
    finally:
        if counter and counter.poll() is None:
            counter.kill()
            counter.wait()
        stop_tree(proc)


def figures(run):
    """Per-run figures from the page's two snapshots and the process tree's CPU."""
    wall = run["end"]["wall"] - run["start"]["wall"]
    decoded = dropped = expected = 0.0
    realtime = []
    latency = []
    stalls = 0
    for a, b in zip(run["start"]["tiles"], run["end"]["tiles"]):
        decoded += b["total"] - a["total"]
        dropped += b["dropped"] - a["dropped"]
        expected += b["fps"] * wall
        realtime.append((b["media"] - a["media"]) / wall)
        stalls += b["stalls"] - a["stalls"]
        if b.get("latency") is not None:
            latency.append(b["latency"])
    return {"fps": decoded / wall, "expected_fps": expected / wall,
            "dropped_pct": 100.0 * dropped / decoded if decoded else 100.0,
            "cores": run["cpu"] / run["seconds"],
            "ms_per_frame": 1000.0 * run["cpu"] / decoded if decoded else float("inf"),
            "pss_mib": run["pss_mib"], "slowest_tile": min(realtime), "stalls": stalls,
            "latency": statistics.mean(latency) if latency else None,
            "screen_fps": run["screen"]["updates"] / run["screen"]["seconds"],
            "load": run["load"], "processes": run["processes"]}


# ---------------------------------------------------------------- programs

def programs(build, work, display_env, chromium, variants=()):
    """(name, argv from url, environment) of each program measured; a variant is the client
    again with an environment of its own ("NAME:VAR=VALUE,VAR=VALUE"), measured in the same
    alternation, to compare one of its options side by side."""
    client_env = dict(display_env)
    for var in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
        client_env[var] = os.path.join(work, "home", var.lower())
        os.makedirs(client_env[var], exist_ok=True)
    out = [("client", lambda url: [os.path.join(build, "tessera")], client_env)]
    for variant in variants:
        name, _, assignments = variant.partition(":")
        env = dict(client_env)
        env.update(a.split("=", 1) for a in assignments.split(",") if "=" in a)
        out.append(("client " + name, lambda url: [os.path.join(build, "tessera")], env))
    out.append(("bare engine", lambda url: [os.path.join(build, "bench", "bare_engine"), url], display_env))
    if chromium:
        def chromium_argv(url):
            profile = tempfile.mkdtemp(prefix="profile-", dir=work)
            flags = ["--app=" + url, "--user-data-dir=" + profile, "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--no-default-browser-check", "--password-store=basic", "--start-maximized"]
            if os.geteuid() == 0:
                flags.append("--no-sandbox")
            return [chromium] + flags
        out.append(("full browser", chromium_argv, display_env))
    return out


def median_row(rows, key):
    values = [r[key] for r in rows if r.get(key) is not None]
    return statistics.median(values) if values else None


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--build", default="build")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--tiles", default="1,4,9", help="grid sizes, comma-separated")
    ap.add_argument("--players", default=",".join(PLAYERS), help="comma-separated: " + ", ".join(PLAYERS))
    ap.add_argument("--window", type=float, default=15, help="seconds measured")
    ap.add_argument("--warmup", type=float, default=3, help="seconds of playback before the window")
    ap.add_argument("--quick", action="store_true", help="one run of 8 s at 1 and 4 tiles")
    ap.add_argument("--only", help="comma-separated programs: client, bare engine, full browser")
    ap.add_argument("--no-browser", action="store_true", help="leave the full browser out")
    ap.add_argument("--engine-env", action="append", default=[], metavar="NAME=VALUE",
                    help="environment for the client and the bare engine only (repeatable)")
    ap.add_argument("--variant", action="append", default=[], metavar="NAME:VAR=VALUE[,VAR=VALUE]",
                    help="the client once more with this environment, as program 'client NAME' (repeatable)")
    ap.add_argument("--json", help="also write the figures to this file")
    args = ap.parse_args()
    if args.quick:
        args.runs, args.window, args.tiles = 1, 8, "1,4"
    build = os.path.abspath(args.build)
    grids = [int(n) for n in args.tiles.split(",")]
    players = [p for p in args.players.split(",") if p]
    unknown = [p for p in players if p not in PLAYERS]
    if unknown:
        ap.error("unknown player: %s" % ", ".join(unknown))

    media = os.path.join(build, "bench", "playback-media")
    make_streams(media)
    make_live_sources(media)
    libraries = player_libraries(os.path.join(build, "bench", "playback-npm"))
    chromium = None if args.no_browser else shutil.which("chromium")
    screen_updates = os.path.join(build, "bench", "screen_updates")

    work = tempfile.mkdtemp(prefix="tessera-playback-")
    live = LiveHls(media, os.path.join(work, "live")) if "hls-live" in players else None
    reports = Reports()
    page_server = Files(dict(libraries, **{"/grid.html": os.path.join(HERE, "playback", "grid.html")}), reports)
    files, commands = {}, {}
    for name, *_ in STREAMS:
        files["/%s.mp4" % name] = os.path.join(media, name + ".mp4")
        files["/%s/" % name] = os.path.join(media, name)
        if live:
            files["/live-%s/" % name] = os.path.join(live.folder, name)
        commands["/live/%s.flv" % name] = flv_command(media, name)
    ports = [Files(files, commands=commands).port for _ in range(STREAM_PORTS)]

    results = collections.defaultdict(list)   # (player, program, tiles) -> [figures]
    threads_by = collections.defaultdict(collections.Counter)
    errors = []
    try:
        if live and not live.wait_ready():
            raise SystemExit("the live HLS playlists never filled")
        with Display() as display:
            progs = programs(build, work, display.env, chromium, args.variant)
            if args.only:
                wanted = set(args.only.split(","))
                progs = [p for p in progs if p[0] in wanted]
            for player in players:
                for n in grids:
                    url = "http://127.0.0.1:%d/grid.html?%s" % (page_server.port, urllib.parse.urlencode(
                        {"tiles": ",".join(tile_specs(n, ports, player)), "warmup": args.warmup,
                         "window": args.window}))
                    # The client's start page sends it to the grid.
                    with open(os.path.join(work, "request.html"), "w") as f:
                        f.write("<!DOCTYPE html><script>location.replace(%s)</script>" % json.dumps(url))
                    for r in range(args.runs):
                        for name, argv, env in progs:
                            env = dict(env, TESSERA_PROBE_URL="http://127.0.0.1:%d/probe" % page_server.port)
                            if name != "full browser":
                                env.update(v.split("=", 1) for v in args.engine_env)
                            run = one_run(argv(url), work, env, reports, 60 + args.window, screen_updates,
                                          args.window)
                            key = (player, name, n)
                            if "error" in run:
                                errors.append(key + (run["error"],))
                                print("%s, %s, %d tiles: %s" % (player, name, n, run["error"]), file=sys.stderr)
                                continue
                            fig = figures(run)
                            results[key].append(fig)
                            for k, v in run["threads"].items():
                                threads_by[key][k] += v / args.runs / run["seconds"]
                            print("%-8s %-12s %d tiles run %d: %.1f/%.1f fps, %.1f%% dropped, latency %s, "
                                  "%.1f screen updates/s, %.2f cores, %.2f ms/frame, %.0f MiB, load %.1f"
                                  % (player, name, n, r + 1, fig["fps"], fig["expected_fps"], fig["dropped_pct"],
                                     "%.2f s" % fig["latency"] if fig["latency"] is not None else "-",
                                     fig["screen_fps"], fig["cores"], fig["ms_per_frame"], fig["pss_mib"],
                                     fig["load"]), file=sys.stderr)
    finally:
        if live:
            live.close()
        shutil.rmtree(work, ignore_errors=True)

    print_tables(results, threads_by, players, grids, [p[0] for p in progs])
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"runs": {"%s|%s|%d" % k: v for k, v in results.items()},
                       "threads": {"%s|%s|%d" % k: dict(v.most_common(12)) for k, v in threads_by.items()},
                       "errors": errors}, f)
    return 1 if errors and not results else 0


def goals(results, players, grids):
    """(name, measured, limit, op) of each playback goal that both sides were measured for."""
    out = []

    def med(player, prog, n, key):
        rows = results.get((player, prog, n))
        return median_row(rows, key) if rows else None

    for player in players:
        for n in grids:
            what = "%s, %d tiles" % (player, n)
            c, b = med(player, "client", n, "ms_per_frame"), med(player, "full browser", n, "ms_per_frame")
            if c and b:
                out.append(("CPU per frame client / full browser, " + what, c / b, 1.0, "<="))
            d, bd = med(player, "client", n, "dropped_pct"), med(player, "full browser", n, "dropped_pct")
            if d is not None and bd is not None:
                out.append(("dropped client - full browser, %s (points)" % what, d - bd, 2.0, "<="))
            rt = med(player, "client", n, "slowest_tile")
            if rt is not None:
                out.append(("slowest tile's media time / wall time, client, " + what, rt, 0.97, ">="))
            p, bp = med(player, "client", n, "pss_mib"), med(player, "full browser", n, "pss_mib")
            if p and bp:
                out.append(("PSS client / full browser, " + what, p / bp, 0.8, "<="))
        if 1 in grids:
            c, f = med(player, "client", 1, "ms_per_frame"), med(player, "bare engine", 1, "ms_per_frame")
            if c and f:
                out.append(("CPU per frame client / bare engine, %s, 1 tile" % player, c / f, 0.5, "<="))
    return out


def print_tables(results, threads_by, players, grids, names):
    print("| player | tiles | program | decoded fps (expected) | dropped | live latency s | screen updates / s | "
          "CPU cores | CPU ms / frame | PSS MiB | slowest tile | load |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    for player in players:
        for n in grids:
            for name in names:
                rows = results.get((player, name, n))
                if not rows:
                    continue
                latency = median_row(rows, "latency")
                print("| %s | %d | %s | %.1f (%.0f) | %.1f %% | %s | %.1f | %.2f | %.2f | %.0f | %.2f | %.1f |" % (
                    player, n, name, median_row(rows, "fps"), median_row(rows, "expected_fps"),
                    median_row(rows, "dropped_pct"), "%.2f" % latency if latency is not None else "-",
                    median_row(rows, "screen_fps"), median_row(rows, "cores"), median_row(rows, "ms_per_frame"),
                    median_row(rows, "pss_mib"), median_row(rows, "slowest_tile"), median_row(rows, "load")))
    print()
    print("| ratio | measured | goal |")
    print("|---|---|---|")
    for name, value, limit, op in goals(results, players, grids):
        met = value <= limit if op == "<=" else value >= limit
        print("| %s | %.2f | %s %.2f %s |" % (name, value, op, limit, "met" if met else "missed"))
    print()
    print("Where the CPU goes (cores, mean over the window; process | thread):")
    for (player, name, n), counter in sorted(threads_by.items(), key=lambda kv: (kv[0][0], kv[0][2], kv[0][1])):
        top = ", ".join("%s %.2f" % (k, v) for k, v in counter.most_common(12) if v >= 0.01)
        print("- %s, %s, %d tiles: %s" % (player, name, n, top))


if __name__ == "__main__":
    sys.exit(main())
