#!/usr/bin/env python3
"""Runs a command on an X server of its own (Xvfb, no window manager), on Qt's X11
platform, and ends with the command's exit status:

    on_xvfb.py COMMAND [ARGUMENTS...]
"""
import subprocess
import sys

from run_e2e import Failure, Xvfb, environment


def main():
    try:
        server = Xvfb('1280x1024')
    except Failure as failure:
        print('FAIL: %s' % failure)
        return 1
    try:
        return subprocess.call(sys.argv[1:], env=environment(dict(server.env, QT_QPA_PLATFORM='xcb')))
    finally:
        server.stop()


if __name__ == '__main__':
    sys.exit(main())
