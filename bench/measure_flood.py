#!/usr/bin/env python3
"""A page floods vexa-shell with one kind of message: what each message costs the shell,
from the page's first message to the answer of its last, next to a flood of
"start_session" (the cheapest action) in the same run, as a ratio.

For each kind a page posts a trace, N messages of that kind, then a trace; the time
between the shell logging the two traces, over N, is the cost of one message through
the whole path (channel, log lines, bridge, platform). The kinds take turns over the
rounds so that the machine's load falls on all alike; the median round is shown.

    measure_flood.py [--build build/release] [--messages 5000] [--rounds 5]
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

KINDS = [
    ('start_session', {'action': 'start_session'}),
    ('game_init portrait', {'action': 'game_init', 'params': {'orientation': 'portrait', 'gamename': 'flood'}}),
    ('game_init landscape', {'action': 'game_init', 'params': {'orientation': 'landscape', 'gamename': 'flood'}}),
    ('game_init auto', {'action': 'game_init', 'params': {'orientation': 'auto', 'gamename': 'flood'}}),
    ('set_save_data', {'action': 'set_save_data', 'key': 'flood', 'data': {'lvl': 3, 'stars': [3, 2, 1]}}),
    ('get_save_data', {'action': 'get_save_data', 'key': 'flood', 'callback': 'void'}),
    ('show_pause_but', {'action': 'show_pause_but'}),
    ('trace', {'action': 'trace', 'message': 'level 3 started'}),
]

PAGE = '''<!DOCTYPE html><html><head><meta charset="utf-8"><script>
(function () {
    function post(m) { window.vexaShell.postMessage(JSON.stringify(m)); }
    window.vexaToGameStartPreloader = function () {};
    window.vexaToGameReceiveSaveData = function () {};
    post({action: 'trace', message: 'FLOOD START'});
    var message = %s;
    for (var i = 0; i < %d; ++i)
        post(message);
    post({action: 'trace', message: 'FLOOD END'});
})();
</script></head><body></body></html>
'''


def flood_seconds(exe, message, count, tmp):
    game = tempfile.mkdtemp(dir=tmp)
    with open(os.path.join(game, 'index.html'), 'w') as f:
        f.write(PAGE % (json.dumps(message), count))
    data = tempfile.mkdtemp(dir=tmp)
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen')
    proc = subprocess.Popen([exe, '--game', game, '--data-dir', data, '--run-for', '120'],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    start = None
    try:
        for line in proc.stdout:
            if line.startswith(b'FLOOD START'):
                start = time.monotonic()
            elif line.startswith(b'FLOOD END'):
                return time.monotonic() - start
    finally:
        proc.terminate()
        proc.wait()
    raise SystemExit('vexa-shell ended before the flood did')


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--build', default=os.path.join(ROOT, 'build', 'release'))
    parser.add_argument('--messages', type=int, default=5000)
    parser.add_argument('--rounds', type=int, default=5)
    args = parser.parse_args()
    exe = os.path.join(args.build, 'apps', 'vexa-shell', 'vexa-shell')
    tmp = tempfile.mkdtemp(prefix='vexa-flood-')
    try:
        times = {name: [] for name, _ in KINDS}
        for _ in range(args.rounds):
            for name, message in KINDS:
                times[name].append(flood_seconds(exe, message, args.messages, tmp) / args.messages)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    base = statistics.median(times['start_session'])
    print('%-22s %12s %10s' % ('message', 'us each', 'ratio'))
    for name, _ in KINDS:
        each = statistics.median(times[name])
        print('%-22s %12.1f %10.2f' % (name, each * 1e6, each / base))
    return 0


if __name__ == '__main__':
    sys.exit(main())
