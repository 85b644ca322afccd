#!/usr/bin/env python3
"""How long vexa-shell takes to quit after a flood of ad requests, next to an ordinary quit
(the same page after one request) in the same run.

The page (tests/e2e/pages/ads-flood) sends its requests, rewarded videos and
interstitials in turn, with the test ads closing by themselves; once the shell has logged
the page's "FLOOD SENT" trace, which comes after every request, it is sent SIGTERM and
timed until it has exited. The two counts take turns over the rounds so that the
machine's load falls on both alike. Printed: each quit, the ordinary quits' band (lowest
to highest), and the median flood quit over the median ordinary one.

    measure_ad_quit.py [--build build/release] [--requests 100000] [--rounds 5]
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGE = os.path.join(ROOT, 'tests', 'e2e', 'pages', 'ads-flood')


def quit_seconds(exe, requests, tmp):
    game = tempfile.mkdtemp(dir=tmp)
    shutil.copytree(PAGE, game, dirs_exist_ok=True)
    with open(os.path.join(game, 'flood.js'), 'w') as f:
        f.write('var FLOOD_COUNT = %d;\n' % requests)
    data = tempfile.mkdtemp(dir=tmp)
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen')
    proc = subprocess.Popen([exe, '--game', game, '--data-dir', data, '--run-for', '600', '--ads-latency-ms', '0',
                             '--ads-auto-close-ms', '100'],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    sent = threading.Event()

    def read():
        for line in proc.stdout:
            if line.startswith(b'FLOOD SENT '):
                sent.set()
        sent.set()

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    try:
        sent.wait()
        if proc.poll() is not None:
            raise SystemExit('vexa-shell ended before the flood did')
        start = time.monotonic()
        proc.send_signal(signal.SIGTERM)
        proc.wait()
        return time.monotonic() - start
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        reader.join(5)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--build', default=os.path.join(ROOT, 'build', 'release'))
    parser.add_argument('--requests', type=int, default=100000)
    parser.add_argument('--rounds', type=int, default=5)
    args = parser.parse_args()
    exe = os.path.join(args.build, 'apps', 'vexa-shell', 'vexa-shell')
    tmp = tempfile.mkdtemp(prefix='vexa-ad-quit-')
    counts = [1, args.requests]
    times = {count: [] for count in counts}
    try:
        for _ in range(args.rounds):
            for count in counts:
                times[count].append(quit_seconds(exe, count, tmp))
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    for count in counts:
        print('quit after %6d requests: %s s' % (count, ' '.join('%.2f' % t for t in times[count])))
    ordinary, flooded = times[1], times[args.requests]
    print('ordinary band %.2f .. %.2f s; flood median %.2f s; ratio of medians %.2f' %
          (min(ordinary), max(ordinary), statistics.median(flooded), statistics.median(flooded) / statistics.median(ordinary)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
