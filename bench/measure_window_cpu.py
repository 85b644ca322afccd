#!/usr/bin/env python3
"""CPU of the shell's main process in a real window, with the five optional buttons shown
over the page, next to another build of the shell and (--bare) the bare web view on the
same page.

Pages (--page): animated (bench/pages/animated, a canvas redrawn every animation frame)
or still (bench/pages/still, drawn once: what a game waiting for the player costs).
Each run starts an X server of its own (Xvfb, no window manager), the shell with
--gpu off on the page, waits for the page to be running with the buttons in place, lets
it settle, then reads the process's user and system time over a fixed span
(/proc/PID/stat). The bare view (bench/baseline) shows the same page at the same size
and zoom, without the shell. The programs take turns, so a change in the machine's load
touches them alike; the figures are medians, the ratios against the first one given.

    measure_window_cpu.py --shell NEW [--before OLD] [--bare BASELINE] [--page still]
                          [--runs 5] [--seconds 10]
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

PAGES = {'animated': 'ANIMATING', 'still': 'STILL'}
DEVICE, WINDOW, ZOOM = '540x960@240', '540x960', '1.5'
TICKS = os.sysconf('SC_CLK_TCK')


def cpu_seconds(pid):
    with open('/proc/%d/stat' % pid) as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def start(kind, exe, page, env, data):
    """The program showing the page, and the line that says the page is running."""
    folder = os.path.join(HERE, 'pages', page)
    if kind == 'bare':
        # Only the page's own messages reach the bare view: it is running once loaded.
        return (Shell(exe, None, None, env=env, run_for=None,
                      extra=['--page', os.path.join(folder, 'index.html'), '--size', WINDOW, '--zoom', ZOOM]),
                r'^BASELINE message .*"%s-LOADED"' % PAGES[page] if page == 'still' else r'^BASELINE first message$')
    return (Shell(exe, folder, data, env=env, extra=['--device', DEVICE, '--gpu', 'off']), r'^%s$' % PAGES[page])


def measure(kind, exe, page, seconds):
    """Share of one core the main process used while the page ran."""
    server = Xvfb('1280x1024')
    data = tempfile.mkdtemp(prefix='vexa-cpu-')
    program, running = start(kind, exe, page, server.env, data)
    try:
        program.wait_for(running)
        time.sleep(3)  # the buttons' slides over, the page's first frames drawn
        begin, begun = cpu_seconds(program.proc.pid), time.monotonic()
        time.sleep(seconds)
        return (cpu_seconds(program.proc.pid) - begin) / (time.monotonic() - begun)
    finally:
        program.stop()
        server.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--shell', required=True, help='the vexa-shell measured')
    parser.add_argument('--before', help='a vexa-shell it is compared with')
    parser.add_argument('--bare', help='the bare web view (bench/baseline/vexa-baseline) it is compared with')
    parser.add_argument('--page', choices=sorted(PAGES), default='animated')
    parser.add_argument('--runs', type=int, default=5)
    parser.add_argument('--seconds', type=float, default=10)
    args = parser.parse_args()
    programs = [(name, kind, os.path.abspath(exe)) for name, kind, exe in
                (('shell', 'shell', args.shell), ('before', 'shell', args.before), ('bare', 'bare', args.bare)) if exe]
    shares = {name: [] for name, _, _ in programs}
    for run in range(args.runs):
        for name, kind, exe in programs:
            share = measure(kind, exe, args.page, args.seconds)
            shares[name].append(share)
            print('run %d %-6s %5.1f %% of a core' % (run + 1, name, 100 * share), flush=True)
    medians = {name: statistics.median(values) for name, values in shares.items()}
    print('page %s, median: %s' % (args.page, ', '.join('%s %.2f %%' % (n, 100 * m) for n, m in medians.items())))
    for name in medians:
        if name != 'shell':
            # A share too small for the clock's ticks to see has no ratio: the difference says it.
            ratio = '%.2f' % (medians['shell'] / medians[name]) if medians[name] > 0 else 'none (%s 0)' % name
            print('shell / %s: %s; shell - %s: %+.2f %% of a core' % (name, ratio, name,
                                                                    100 * (medians['shell'] - medians[name])))


if __name__ == '__main__':
    sys.exit(main())
