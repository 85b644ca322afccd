#!/usr/bin/env python3
"""A page floods vexa-shell with one kind of message: what each message costs the shell,
next to the bare view (bench/baseline: one QWebEngineView with the shell's page channel,
printing each message and answering "get_save_data" with a fixed call) fed the same page,
in the same run, as a ratio.

For each kind the page posts a mark, N messages of that kind, then a second mark. A mark
is a "get_save_data" whose answer both programs trace with their own clock (--trace); the
time between the two answers, over N, is the cost of one message through the whole path
(channel, relay, log lines, bridge, store). The clocks are the programs' own, so neither
the batching of their output nor the reading of it counts. The kinds and the two programs
take turns over the rounds so that the machine's load falls on all alike; the median round
is shown.

    measure_flood.py [--build build/release] [--messages 5000] [--rounds 5] [--kind NAME]
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEVICE = '1080x1920@420'
WINDOW = '1080x1920'
ZOOM = '2.625'  # 420 / 160, as the shell sets it for DEVICE
TIMEOUT = 180

# (name, message, aim against the bare view)
KINDS = [
    ('start_session', {'action': 'start_session'}, 1.2),
    ('game_init portrait', {'action': 'game_init', 'params': {'orientation': 'portrait', 'gamename': 'flood'}}, 1.2),
    ('game_init landscape', {'action': 'game_init', 'params': {'orientation': 'landscape', 'gamename': 'flood'}}, 1.2),
    ('game_init auto', {'action': 'game_init', 'params': {'orientation': 'auto', 'gamename': 'flood'}}, 1.2),
    ('set_save_data', {'action': 'set_save_data', 'key': 'flood', 'data': {'lvl': 3, 'stars': [3, 2, 1]}}, 1.5),
    # The callback is script text: a string literal, so that no answer is a syntax error in the page.
    ('get_save_data', {'action': 'get_save_data', 'key': 'flood', 'callback': "'flood'"}, 1.2),
    ('show_pause_but', {'action': 'show_pause_but'}, 1.2),
    ('trace', {'action': 'trace', 'message': 'level 3 started'}, 1.2),
]

PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><script>
(function () {
    function post(m) { window.vexaShell.postMessage(JSON.stringify(m)); }
    function mark(name) { post({action: 'get_save_data', key: 'flood-mark', callback: "'" + name + "'"}); }
    window.vexaToGameStartPreloader = function () {};
    window.vexaToGameReceiveSaveData = function () {};
    mark('flood-start');
    var message = %s;
    for (var i = 0; i < %d; ++i)
        post(message);
    mark('flood-end');
})();
</script></head><body></body></html>
"""

MARK = re.compile(r"^TRACE (\S+) evaluateJs vexaToGameReceiveSaveData\(.*,'(flood-start|flood-end)'\)$")


def shell_command(build, page, data):
    return [os.path.join(build, 'apps', 'vexa-shell', 'vexa-shell'), '--game', os.path.dirname(page),
            '--data-dir', data, '--device', DEVICE, '--run-for', str(TIMEOUT), '--trace']


def baseline_command(build, page, data):
    del data  # the bare view keeps nothing
    return [os.path.join(build, 'bench', 'baseline', 'vexa-baseline'), '--page', page, '--size', WINDOW,
            '--zoom', ZOOM, '--trace']


def flood_seconds(command, env):
    """Seconds between the two marks' answers, on the program's own clock."""
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env,
                            start_new_session=True, bufsize=1 << 20)
    stamps = {}
    try:
        for raw in proc.stdout:
            match = MARK.match(raw.decode('utf-8', 'replace').rstrip('\n'))
            if match:
                stamps[match.group(2)] = float(match.group(1))
                if 'flood-end' in stamps:
                    return stamps['flood-end'] - stamps['flood-start']
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    raise SystemExit('%s ended before the flood did' % os.path.basename(command[0]))


def load():
    return ' '.join('%.2f' % v for v in os.getloadavg())


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--build', default=os.path.join(ROOT, 'build', 'release'))
    parser.add_argument('--messages', type=int, default=5000)
    parser.add_argument('--rounds', type=int, default=5)
    parser.add_argument('--kind', action='append', help='only this kind (repeatable)')
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    kinds = [k for k in KINDS if not args.kind or k[0] in args.kind]
    programs = (('shell', shell_command), ('bare', baseline_command))
    for _, command in programs:
        exe = command(build, '', '')[0]
        if not os.access(exe, os.X_OK):
            print('measure_flood: %s is missing; build the release preset first' % exe, file=sys.stderr)
            return 2
    tmp = tempfile.mkdtemp(prefix='vexa-flood-')
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen')
    env.setdefault('XDG_RUNTIME_DIR', os.path.join(tmp, 'xdg'))
    os.makedirs(env['XDG_RUNTIME_DIR'], exist_ok=True)
    print('measure_flood: %d rounds of %d messages per kind; load %s' % (args.rounds, args.messages, load()))
    try:
        pages = {}
        for name, message, _ in kinds:
            folder = tempfile.mkdtemp(dir=tmp)
            pages[name] = os.path.join(folder, 'index.html')
            with open(pages[name], 'w') as f:
                f.write(PAGE % (json.dumps(message), args.messages))
        times = {(name, program): [] for name, _, _ in kinds for program, _ in programs}
        for round_ in range(args.rounds):
            for name, _, _ in kinds:
                # Each round the other program goes first.
                for program, command in programs[::1 if round_ % 2 == 0 else -1]:
                    seconds = flood_seconds(command(build, pages[name], tempfile.mkdtemp(dir=tmp)), env)
                    times[(name, program)].append(seconds / args.messages)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    print('%-22s %12s %12s %8s %6s' % ('message', 'shell us', 'bare us', 'ratio', 'aim'))
    for name, _, aim in kinds:
        shell = statistics.median(times[(name, 'shell')])
        bare = statistics.median(times[(name, 'bare')])
        print('%-22s %12.1f %12.1f %7.2fx %5.1fx' % (name, shell * 1e6, bare * 1e6, shell / bare, aim))
    print('load at the end %s' % load())
    return 0


if __name__ == '__main__':
    sys.exit(main())
