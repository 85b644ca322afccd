#!/usr/bin/env python3
"""What a start loads before its first page message: the shared libraries mapped in the
process when the page's first message arrives, and the time from the process's start to
that message, for vexa-shell of this build, vexa-shell of another build (--against, e.g.
one made before a change) and the bare view (bench/baseline), each on the same page
(bench/baseline/roundtrip), taking turns launch by launch so that the machine's load falls
on all alike. Offscreen, 1080 x 1920 at 420 DPI, a new data folder for every launch.

The libraries are read from /proc/PID/maps once the line is read here, a few milliseconds
after it was written: what a start maps on its own around then is counted too.

    measure_start_libraries.py [--build build/release] [--against OTHER_BUILD] [--launches 15]
"""
import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGE_DIR = os.path.join(ROOT, 'bench', 'baseline', 'roundtrip')
TIMEOUT = 120


def shell_command(build, data_dir):
    return ([os.path.join(build, 'apps', 'vexa-shell', 'vexa-shell'), '--device', '1080x1920@420',
             '--data-dir', data_dir, '--game', PAGE_DIR, '--run-for', str(TIMEOUT)], r'^CallFromJS\[')


def baseline_command(build, _data_dir):
    return ([os.path.join(build, 'bench', 'baseline', 'vexa-baseline'), '--page', os.path.join(PAGE_DIR, 'index.html'),
             '--size', '1080x1920', '--zoom', '2.625', '--trips', '10000'], r'^BASELINE first message$')


def libraries(pid):
    with open('/proc/%d/maps' % pid) as f:
        return {line.split()[-1] for line in f if re.search(r'\.so(\.[\d.]+)?$|\.so$', line.split()[-1])}


def launch(command, pattern, env):
    """(milliseconds to the first line matching pattern, the libraries mapped then)."""
    start = time.monotonic()
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env,
                            start_new_session=True)
    try:
        regex = re.compile(pattern)
        for raw in proc.stdout:
            if regex.search(raw.decode('utf-8', 'replace')):
                return (time.monotonic() - start) * 1000, libraries(proc.pid)
        raise RuntimeError('%s ended before printing %r' % (command[0], pattern))
    finally:
        os.killpg(proc.pid, signal.SIGTERM)
        try:
            proc.wait(20)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--build', default=os.path.join(ROOT, 'build', 'release'))
    parser.add_argument('--against', help='another build whose vexa-shell is measured beside')
    parser.add_argument('--launches', type=int, default=15)
    args = parser.parse_args()
    programs = [('vexa-shell', shell_command, os.path.abspath(args.build))]
    if args.against:
        programs.append(('vexa-shell (--against)', shell_command, os.path.abspath(args.against)))
    programs.append(('bare view', baseline_command, os.path.abspath(args.build)))
    for _, command, build in programs:
        if not os.access(command(build, '')[0][0], os.X_OK):
            print('measure_start_libraries: %s is missing; build the release preset' % command(build, '')[0][0],
                  file=sys.stderr)
            return 2
    tmp = tempfile.mkdtemp(prefix='vexa-bench-')
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen')
    env.setdefault('XDG_RUNTIME_DIR', os.path.join(tmp, 'xdg'))
    os.makedirs(env['XDG_RUNTIME_DIR'], exist_ok=True)
    times = {name: [] for name, _, _ in programs}
    mapped = {name: [] for name, _, _ in programs}
    try:
        print('measure_start_libraries: %d launches each, taking turns; offscreen, 1080x1920@420' % args.launches)
        for _ in range(args.launches):
            for name, command, build in programs:
                ms, libs = launch(*command(build, tempfile.mkdtemp(dir=tmp)), env)
                times[name].append(ms)
                mapped[name].append(libs)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    bare = statistics.median(times['bare view'])
    print()
    print('%-24s %14s %12s %16s' % ('', 'first message', 'ratio', 'libraries mapped'))
    for name, _, _ in programs:
        median = statistics.median(times[name])
        counts = [len(libs) for libs in mapped[name]]
        print('%-24s %11.1f ms %11.2fx %16s' % (name, median, median / bare,
                                                '%d' % statistics.median(counts) if min(counts) == max(counts)
                                                else '%d-%d' % (min(counts), max(counts))))
    shell = set.union(*mapped['vexa-shell'])
    for name, _, _ in programs[1:]:
        other = set.union(*mapped[name])
        print()
        print('mapped by vexa-shell, not by %s: %s' % (name, ' '.join(sorted(os.path.basename(f) for f in shell - other))
                                                       or '-'))
        print('mapped by %s, not by vexa-shell: %s' % (name, ' '.join(sorted(os.path.basename(f) for f in other - shell))
                                                       or '-'))
    print('launches (ms): ' + '; '.join('%s %s' % (name, ' '.join('%.0f' % t for t in times[name]))
                                        for name, _, _ in programs))
    return 0


if __name__ == '__main__':
    sys.exit(main())
