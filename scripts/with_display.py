#!/usr/bin/env python3
"""Runs a command on a virtual display of its own with a window manager (the test bed's
Xvfb and openbox), on the xcb platform, and exits with the command's status.

Run: scripts/with_display.py [--no-window-manager] [--platform NAME] COMMAND [ARGUMENTS...]

  --no-window-manager   Xvfb alone: a display where no window manager named its atoms
  --platform NAME       Qt's platform for the command (default xcb); DISPLAY is set either way
"""
import argparse
import subprocess
import sys

from testbed import Display


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--no-window-manager", action="store_true")
    ap.add_argument("--platform", default="xcb")
    ap.add_argument("command", nargs=argparse.REMAINDER)
    args = ap.parse_args()
    display = Display()
    if args.no_window_manager:
        display._start_x()
    else:
        display.__enter__()
    try:
        env = dict(display.env, QT_QPA_PLATFORM=args.platform)
        return subprocess.run(args.command, env=env).returncode
    finally:
        display.__exit__(None, None, None)


if __name__ == "__main__":
    sys.exit(main())
