#!/usr/bin/env python3
"""CPU of the shell's main process in a real window, on an animated page with the five
optional buttons shown over it, next to another build of the shell on the same page.

Each run starts an X server of its own (Xvfb, no window manager), the shell with
--gpu off on bench/pages/animated (a canvas redrawn every animation frame), waits for
the page to animate with the buttons in place, lets it settle, then reads the process's
user and system time over a fixed span (/proc/PID/stat). The two builds take turns, so
a change in the machine's load touches both alike; the figures are medians.

    measure_window_cpu.py --shell NEW --before OLD [--runs 5] [--seconds 10]
"""
import argparse
import os
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'tests', 'e2e'))
from run_e2e import Shell, Xvfb  # noqa: E402

PAGE = os.path.join(HERE, 'pages', 'animated')
TICKS = os.sysconf('SC_CLK_TCK')


def cpu_seconds(pid):
    with open('/proc/%d/stat' % pid) as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def measure(exe, seconds):
    """Share of one core the main process used while the page animated."""
    server = Xvfb('1280x1024')
    data = tempfile.mkdtemp(prefix='vexa-cpu-')
    shell = Shell(exe, PAGE, data, env=server.env,
                  extra=['--device', '540x960@240', '--gpu', 'off'])
    try:
        shell.wait_for(r'^ANIMATING$')
        time.sleep(3)  # the buttons' slides over, the page's first frames drawn
        start, begun = cpu_seconds(shell.proc.pid), time.monotonic()
        time.sleep(seconds)
        return (cpu_seconds(shell.proc.pid) - start) / (time.monotonic() - begun)
    finally:
        shell.stop()
        server.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--shell', required=True, help='the vexa-shell measured')
    parser.add_argument('--before', required=True, help='the vexa-shell it is compared with')
    parser.add_argument('--runs', type=int, default=5)
    parser.add_argument('--seconds', type=float, default=10)
    args = parser.parse_args()
    shares = {'shell': [], 'before': []}
    for run in range(args.runs):
        for name in ('before', 'shell'):
            share = measure(os.path.abspath(getattr(args, name)), args.seconds)
            shares[name].append(share)
            print('run %d %-6s %5.1f %% of a core' % (run + 1, name, 100 * share), flush=True)
    shell, before = statistics.median(shares['shell']), statistics.median(shares['before'])
    print('median: shell %.1f %%, before %.1f %%, ratio %.2f' % (100 * shell, 100 * before, shell / before))


if __name__ == '__main__':
    sys.exit(main())
