#!/usr/bin/env python3
"""Runs a command on an X server of its own (Xvfb, no window manager), on Qt's X11
platform, and ends with the command's exit status:

    on_xvfb.py COMMAND [ARGUMENTS...]
"""
import os
import subprocess
import sys

from run_e2e import Failure, Xvfb


def main():
    try:
        server = Xvfb('1280x1024')
    except Failure as failure:
        print('FAIL: %s' % failure)
        return 1
    try:
        env = dict(os.environ)
        for key, value in server.env.items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value
        env['QT_QPA_PLATFORM'] = 'xcb'
        return subprocess.call(sys.argv[1:], env=env)
    finally:
        server.stop()


if __name__ == '__main__':
    sys.exit(main())
