#!/usr/bin/env python3
"""Runs a command on a virtual display of its own with a window manager (the test bed's
Xvfb and openbox), on the xcb platform, and exits with the command's status.

Run: scripts/with_display.py COMMAND [ARGUMENTS...]
"""
import subprocess
import sys

from testbed import Display


def main():
    with Display() as display:
        env = dict(display.env, QT_QPA_PLATFORM="xcb")
        return subprocess.run(sys.argv[1:], env=env).returncode


if __name__ == "__main__":
    sys.exit(main())
