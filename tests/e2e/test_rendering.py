"""The rendering path the client picks at start: the software path, with no OpenGL loaded, on a
machine without a GPU device; the OpenGL path when TESSERA_RENDERING asks for it; a clear
message for a value it does not know. Video plays and the page reaches the screen (on the
software path through the view's prompt frame hand-on), WebGL is offered on the GPU path even
on a software rasterizer and not on the software path, and the password stays out of what the
client prints."""

import glob
import os
import shutil
import subprocess
import tempfile
import unittest

from harness import OwnClientTestCase, work_dir
from testbed import wait_until

# Mesa's OpenGL as it shows in a process's mappings.
MESA = ("libGLX_mesa", "libEGL_mesa", "swrast_dri", "libgallium", "libLLVM")
GREEN = "#00C864"

PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>cameras</title></head>
<body style="margin:0;background:%s"><video id=v src=/clip.mp4 muted autoplay loop width=320></video>
<script>
var gl = document.createElement('canvas').getContext('webgl');
fetch('/webgl?' + (gl ? 'yes' : 'no'));
var v = document.getElementById('v');
v.play();
var t = setInterval(function () {
  var q = v.getVideoPlaybackQuality();
  if (q.totalVideoFrames >= 20) { clearInterval(t); fetch('/played?' + q.totalVideoFrames); }
}, 100);
</script></body></html>""" % GREEN


def gpu_device():
    nodes = glob.glob("/dev/dri/renderD*") + ["/dev/nvidiactl"]
    return any(os.path.exists(n) and os.access(n, os.R_OK | os.W_OK) for n in nodes)


class RenderingTest(OwnClientTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.media = tempfile.mkdtemp(prefix="tessera-e2e-media-")
        clip = os.path.join(cls.media, "clip.mp4")
        subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc=size=320x240:rate=25", "-t", "2", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                        "-movflags", "+faststart", clip], check=True, timeout=60)
        with open(clip, "rb") as f:
            cls.clip = f.read()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.media, ignore_errors=True)
        super().tearDownClass()

    def setUp(self):
        super().setUp()
        self.server.route("/", PAGE)
        self.server.route("/clip.mp4", self.clip, content_type="video/mp4")
        self.server.route("/played", "", content_type="text/plain")
        self.server.route("/webgl", "", content_type="text/plain")
        local = PAGE.replace("/clip.mp4", self.server.base + "/clip.mp4").replace(
            "'/played?'", "'%s/played?'" % self.server.base).replace("'/webgl?'", "'%s/webgl?'" % self.server.base)
        self.cwd = work_dir({"request.html": local, "offline/main.debug.htm": local})
        self.addCleanup(shutil.rmtree, self.cwd, True)

    def start(self, args=(), env=None):
        client, _, _ = super().start("", args=args, cwd=self.cwd, env=env)
        self.assertTrue(self.server.wait_for("/played", 30), "no video frames: %s" % client.log())
        return client

    def webgl(self):
        self.assertTrue(self.server.wait_for("/webgl", 15))
        return self.server.seen("/webgl")[-1].split("?", 1)[1]

    def mesa_mapped(self, client):
        with open("/proc/%d/maps" % client.proc.pid) as f:
            return sorted({line.rsplit("/", 1)[-1] for line in f if any(m in line for m in MESA)})

    def thread_names(self, client):
        names = []
        for task in os.listdir("/proc/%d/task" % client.proc.pid):
            with open("/proc/%d/task/%s/comm" % (client.proc.pid, task)) as f:
                names.append(f.read().strip())
        return names

    def colour_at(self, x, y):
        shot = os.path.join(self.cwd, "shot.png")
        self.display.screenshot(shot)
        out = subprocess.run(["convert", shot, "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "txt:-"],
                             capture_output=True, text=True, timeout=30).stdout
        return out.split()[-2] if "#" in out else out

    @unittest.skipIf(gpu_device(), "this machine has a GPU device: its OpenGL decides the path")
    def test_without_a_gpu_device_video_plays_in_software_and_no_opengl_is_loaded(self):
        client = self.start(env={"QT_LOGGING_RULES": "tessera.rendering.info=true"})
        self.assertEqual(self.mesa_mapped(client), [])
        self.assertFalse([n for n in self.thread_names(client) if n.startswith("llvmpipe")])
        # The page is on the screen, below the caption of the maximized window, its frames
        # handed on at once.
        self.assertEqual(wait_until(lambda: self.colour_at(960, 400) == GREEN, 15), True,
                         self.colour_at(960, 400))
        self.assertIn("tessera.rendering: page frames handed on at once", client.log())
        self.assertEqual(self.webgl(), "no")

    @unittest.skipIf(gpu_device(), "this machine has a GPU device: its OpenGL decides the path")
    def test_the_toolkits_own_frame_timing_on_request_still_shows_the_page(self):
        client = self.start(env={"QT_LOGGING_RULES": "tessera.rendering.info=true",
                                 "TESSERA_FRAME_HAND_ON": "toolkit"})
        self.assertEqual(wait_until(lambda: self.colour_at(960, 400) == GREEN, 15), True,
                         self.colour_at(960, 400))
        self.assertIn("tessera.rendering: page frames handed on by the toolkit", client.log())

    def test_gpu_override_renders_through_opengl_and_offers_webgl(self):
        client = self.start(env={"TESSERA_RENDERING": "gpu"})
        self.assertTrue(self.mesa_mapped(client) or gpu_device(), client.log())
        self.assertEqual(wait_until(lambda: self.colour_at(960, 400) == GREEN, 15), True)
        self.assertEqual(self.webgl(), "yes", client.log())

    def test_unknown_value_is_named_and_the_password_stays_out_of_the_output(self):
        client = self.start(args=["alice&s3cr3t-pw"],
                            env={"TESSERA_RENDERING": "fast", "QT_LOGGING_RULES": "tessera.rendering.info=true"})
        log = client.log()
        self.assertIn('TESSERA_RENDERING="fast" is not auto, software or gpu', log)
        self.assertIn("tessera.rendering: %s path" % ("GPU" if gpu_device() else "software"), log)
        client.terminate()
        client.wait(15)
        self.assertNotIn("s3cr3t-pw", client.log())


if __name__ == "__main__":
    unittest.main()
