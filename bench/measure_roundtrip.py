#!/usr/bin/env python3
"""Page -> native -> page round trips, start-up times and peak memory of vexa-shell,
each next to a bare baseline measured in the same run.

The baseline (bench/baseline, built beside the benchmarks) is one QWebEngineView with
the shell's page channel and nothing else: it answers "get_save_data" with a fixed
"vexaToGameReceiveSaveData" call. The shell answers the same message through its whole
protocol: log lines, JSON reader, bridge, SQLite store.

The baseline is also run with the plain channel (--main-world: QWebChannel in the page's own
world), to show what the shell's isolated-world relay costs.

Round trip: the page bench/baseline/roundtrip/index.html sends 200 warm-up trips, then
10,000 measured ones, each waiting for its answer; five such runs each, the programs
taking turns, so that the machine's load falls on all alike; the figures are over all
trips of all runs. Chromium coarsens performance.now() to 100 us, so the trips are timed
on the native side: both programs print a line with a microsecond clock (--trace) for
every answer they evaluate, and one trip is the time from one answer to the next
(answer -> page -> next request -> answer). Neither writes its lines inside the trip: the
baseline writes them when its event loop is about to wait, the shell hands them to its
log-writing thread.

Start-up, each against the bare view on the same page: from the start of the process to the
first page message of the round-trip page (the shell given it as a --game folder), and to
the "game_ready" of the embedded demo game (the baseline shown the demo's folder, answering
its handshake: the preloader's start, its save request). The shell's demo is started on a
new data folder, again on the folder that launch left (saves and the page's own storage
there, as at every later start) and from the demo's folder (--game); the median of several
launches.

Memory: the peak over a run of the summed resident memory (VmRSS) of the process and
all its descendants (browser, zygotes, renderer), sampled every 20 ms; the summed
proportional set size (PSS, shared pages divided among their users) is shown beside it.

Everything runs offscreen on a 1080 x 1920 screen at 420 DPI (the shell's --device; the
baseline gets the same window size and page zoom).

Install: a game folder of 2,001 files (2,000 of 10,000 random bytes in 20 folders, and
index.html; 20 MB) is installed by vexa-shell into a fresh data folder, from its first
web-view call ("setVisible false", before the listing) to its "loadUrl" of the installed page
(the --trace clock), next to `cp -r` of the same folder in the same run, the two taking
turns; both on the system's temporary folder (a disk, where data folders live), not on a
memory file system. The shell reads a folder's files directly, index.html too, within
one frame.

    measure_roundtrip.py [--build build/release] [--trips 10000] [--rounds 5] [--launches 5]
                         [--install-rounds 9] [--install-only] [--start-only]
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
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGE_DIR = os.path.join(ROOT, 'bench', 'baseline', 'roundtrip')
DEMO_DIR = os.path.join(ROOT, 'games', 'demo')
DEVICE = '1080x1920@420'
WINDOW = '1080x1920'
ZOOM = '2.625'  # 420 / 160: a CSS pixel is 2.625 device pixels, as the shell sets it
WARMUP = 200
TIMEOUT = 180


def tree_pids(root):
    children = {}
    for entry in os.listdir('/proc'):
        if entry.isdigit():
            try:
                with open('/proc/%s/stat' % entry) as f:
                    parent = int(f.read().rsplit(')', 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            children.setdefault(parent, []).append(int(entry))
    pids, todo = [], [root]
    while todo:
        pid = todo.pop()
        pids.append(pid)
        todo.extend(children.get(pid, []))
    return pids


def memory_kib(pid):
    """(RSS, PSS) of one process in KiB; zeros once it is gone."""
    rss = pss = 0
    try:
        with open('/proc/%d/smaps_rollup' % pid) as f:
            for line in f:
                if line.startswith('Rss:'):
                    rss = int(line.split()[1])
                elif line.startswith('Pss:'):
                    pss = int(line.split()[1])
    except OSError:
        pass
    return rss, pss


class Run:
    """One launch: stdout lines with the time they arrived, and the tree's peak memory.

    With to_file, standard output goes to a file and is read as it grows, so that the
    program never waits on a pipe; the arrival times are then only as good as the
    polling (a few milliseconds), which is enough for the lines waited on here."""

    def __init__(self, command, env, to_file=None, sample_seconds=0.02):
        # sample_seconds None: no memory sampling (it takes each process's memory-map lock).
        self.lines = []  # (seconds since start, text)
        self.cond = threading.Condition()
        self.peak_rss = self.peak_pss = 0
        self.sample_seconds = sample_seconds
        self.done = False
        self.t0 = time.monotonic()
        if to_file:
            self.out = open(to_file, 'wb')
            self.proc = subprocess.Popen(command, stdout=self.out, stderr=subprocess.DEVNULL, env=env,
                                         start_new_session=True)
            threading.Thread(target=self._follow, args=(to_file,), daemon=True).start()
        else:
            self.out = None
            self.proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env,
                                         start_new_session=True, bufsize=1 << 20)
            threading.Thread(target=self._read, daemon=True).start()
        if sample_seconds:
            threading.Thread(target=self._sample, daemon=True).start()

    def _add(self, raw):
        now = time.monotonic() - self.t0
        with self.cond:
            self.lines.append((now, raw.decode('utf-8', 'replace').rstrip('\n')))
            self.cond.notify_all()

    def _finish(self):
        with self.cond:
            self.done = True
            self.cond.notify_all()

    def _read(self):
        for raw in self.proc.stdout:
            self._add(raw)
        self._finish()

    def _follow(self, path):
        with open(path, 'rb') as f:
            partial = b''
            while True:
                chunk = f.read()
                if chunk:
                    partial += chunk
                    *complete, partial = partial.split(b'\n')
                    for raw in complete:
                        self._add(raw)
                elif self.proc.poll() is not None:
                    break
                else:
                    time.sleep(0.005)
        self._finish()

    def _sample(self):
        while self.proc.poll() is None:
            rss = pss = 0
            for pid in tree_pids(self.proc.pid):
                r, p = memory_kib(pid)
                rss += r
                pss += p
            self.peak_rss = max(self.peak_rss, rss)
            self.peak_pss = max(self.peak_pss, pss)
            time.sleep(self.sample_seconds)

    def wait_for(self, pattern, timeout=TIMEOUT):
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        seen = 0
        with self.cond:
            while True:
                for stamp, text in self.lines[seen:]:
                    if regex.search(text):
                        return stamp, text
                seen = len(self.lines)
                if self.done:
                    raise RuntimeError('%s ended before printing %r' % (self.proc.args[0], pattern))
                left = deadline - time.monotonic()
                if left <= 0:
                    raise RuntimeError('%s did not print %r within %d s' % (self.proc.args[0], pattern, timeout))
                self.cond.wait(min(left, 0.5))

    def stop(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(20)
            except subprocess.TimeoutExpired:
                pass
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait()
        if self.out:
            self.out.close()


def environment(tmp):
    env = dict(os.environ)
    env['QT_QPA_PLATFORM'] = 'offscreen'
    env.setdefault('XDG_RUNTIME_DIR', os.path.join(tmp, 'xdg'))
    os.makedirs(env['XDG_RUNTIME_DIR'], exist_ok=True)
    return env


def trip_times(lines, trips):
    """Microseconds from each answer to the next, for the measured trips only."""
    stamps = []
    for _, text in lines:
        if text.startswith('TRACE ') and "evaluateJs vexaToGameReceiveSaveData(" in text and text.endswith(",'rt')"):
            stamps.append(float(text.split()[1]))
    if len(stamps) < WARMUP + trips:
        raise RuntimeError('only %d answers were traced, %d expected' % (len(stamps), WARMUP + trips))
    stamps = stamps[:WARMUP + trips]
    # Answer WARMUP-1 starts the first measured trip; answer WARMUP ends it.
    return [(b - a) * 1e6 for a, b in zip(stamps[WARMUP - 1:-1], stamps[WARMUP:])]


def percentile(values, q):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(q * len(ordered)))]


def page_figures(lines):
    for _, text in lines:
        match = re.search(r'ROUNDTRIP n=(\d+) median_us=([\d.]+) p99_us=([\d.]+) mean_us=([\d.]+)', text)
        if match:
            return {'median': float(match.group(2)), 'p99': float(match.group(3)), 'mean': float(match.group(4))}
    return None


def shell_command(build, data_dir, game=None, trace=False):
    command = [os.path.join(build, 'apps', 'vexa-shell', 'vexa-shell'), '--device', DEVICE,
               '--data-dir', data_dir, '--run-for', str(TIMEOUT)]
    if game:
        command += ['--game', game]
    if trace:
        command.append('--trace')
    return command


def baseline_command(build, trips, trace=False, main_world=False, page_dir=PAGE_DIR):
    command = [os.path.join(build, 'bench', 'baseline', 'vexa-baseline'), '--page',
               os.path.join(page_dir, 'index.html'), '--size', WINDOW, '--zoom', ZOOM, '--trips', str(trips)]
    if trace:
        command.append('--trace')
    if main_world:
        command.append('--main-world')
    return command


def measure_trips(command, env, trips, out_file):
    # Memory sampled less often here: reading a process's memory map takes its lock.
    run = Run(command, env, to_file=out_file, sample_seconds=0.1)
    try:
        run.wait_for(r'ROUNDTRIP n=')
    finally:
        run.stop()
    return {'times': trip_times(run.lines, trips), 'page': page_figures(run.lines), 'rss': run.peak_rss,
            'pss': run.peak_pss}


def pooled(runs):
    """The figures over every trip of every round; memory: the median round's peak."""
    times = [t for run in runs for t in run['times']]
    return {'median': statistics.median(times), 'p99': percentile(times, 0.99), 'mean': statistics.fmean(times),
            'rounds': [statistics.median(run['times']) for run in runs],
            'page': runs[0]['page'], 'rss': statistics.median(run['rss'] for run in runs),
            'pss': statistics.median(run['pss'] for run in runs)}


def measure_start(command, env, patterns):
    run = Run(command, env)
    try:
        stamps = [run.wait_for(pattern)[0] * 1000 for pattern in patterns]
        time.sleep(1.0)  # the page settles; memory is sampled until the end
    finally:
        run.stop()
    return stamps, run.peak_rss, run.peak_pss


INSTALL_FILES = 2000     # and index.html
INSTALL_FILE_BYTES = 10000


def make_install_game(folder):
    for i in range(INSTALL_FILES):
        sub = os.path.join(folder, 'assets', 'f%02d' % (i // 100))
        os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, 'file%04d.bin' % i), 'wb') as f:
            f.write(os.urandom(INSTALL_FILE_BYTES))
    with open(os.path.join(folder, 'index.html'), 'w') as f:
        f.write('<!DOCTYPE html><html><body>install</body></html>')


def measure_install(build, env, rounds):
    """Seconds of each install by vexa-shell and of each `cp -r`, taking turns."""
    work = tempfile.mkdtemp(prefix='vexa-bench-install-')
    try:
        game = os.path.join(work, 'game')
        make_install_game(game)
        shell_times, copy_times = [], []
        # Round 0 warms the caches and is not counted. Each side starts with no dirty pages
        # left by the other: a sync (the shell's web engine syncs its profile while the
        # install runs, which would make it write out whatever cp left behind).
        for round_ in range(rounds + 1):
            os.sync()
            copy = os.path.join(work, 'copy-%d' % round_)
            start = time.perf_counter()
            subprocess.run(['cp', '-r', game, copy], check=True)
            copy_times.append(time.perf_counter() - start)
            os.sync()
            # Not sampled: reading the tree's memory maps would stall the install's page faults.
            run = Run(shell_command(build, os.path.join(work, 'data-%d' % round_), game=game, trace=True), env,
                      sample_seconds=None)
            try:
                begun = run.wait_for(r'^TRACE \S+ setVisible false$')[1]
                loaded = run.wait_for(r'^TRACE \S+ loadUrl ')[1]
            finally:
                run.stop()
            shell_times.append(float(loaded.split()[1]) - float(begun.split()[1]))
            shutil.rmtree(copy, ignore_errors=True)
            shutil.rmtree(os.path.join(work, 'data-%d' % round_), ignore_errors=True)
        return shell_times[1:], copy_times[1:]
    finally:
        shutil.rmtree(work, ignore_errors=True)


def print_install(shell_times, copy_times):
    shell_ms = statistics.median(shell_times) * 1000
    copy_ms = statistics.median(copy_times) * 1000
    print('%-44s %12s %12s %8s  %s' % ('', 'vexa-shell', 'cp -r', 'ratio', 'aim'))
    print('%-44s %12.1f %12.1f %8s  %s' % ('install of 2,001 files, 20 MB, median (ms)', shell_ms, copy_ms,
                                           ratio(shell_ms, copy_ms), '<= 1.25x'))
    print('rounds, install (ms): shell %s; cp -r %s'
          % (' '.join('%.0f' % (v * 1000) for v in shell_times), ' '.join('%.0f' % (v * 1000) for v in copy_times)))


def print_rows(rows):
    print()
    print('%-50s %12s %12s %8s  %s' % ('', 'vexa-shell', 'baseline', 'ratio', 'aim'))
    for name, value, reference, aim in rows:
        print('%-50s %12.1f %12.1f %8s  %s' % (name, value, reference, ratio(value, reference), aim))


def ratio(value, base):
    return '%.2fx' % (value / base) if base else '-'


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--build', default=os.path.join(ROOT, 'build', 'release'))
    parser.add_argument('--trips', type=int, default=10000)
    parser.add_argument('--launches', type=int, default=5)
    parser.add_argument('--rounds', type=int, default=5,
                        help='runs of --trips trips each, baseline and shell taking turns; figures over all trips')
    parser.add_argument('--install-rounds', type=int, default=9,
                        help='installs of the 2,001-file folder, vexa-shell and cp -r taking turns')
    parser.add_argument('--install-only', action='store_true', help='only the install against cp -r')
    parser.add_argument('--start-only', action='store_true', help='only the start-up launches')
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    if args.install_only:
        tmp = tempfile.mkdtemp(prefix='vexa-bench-')
        try:
            print('measure_roundtrip: %d installs each of 2,001 files, vexa-shell and cp -r taking turns'
                  % args.install_rounds)
            install = measure_install(build, environment(tmp), args.install_rounds)
        finally:
            shutil.rmtree(tmp, ignore_errors=True)
        print()
        print_install(*install)
        return 0
    for exe in (shell_command(build, '')[0], baseline_command(build, 1)[0]):
        if not os.access(exe, os.X_OK):
            print('measure_roundtrip: %s is missing; build the release preset first' % exe, file=sys.stderr)
            return 2

    # Output files on a memory file system where there is one: a disk's write stalls are not the shell's.
    tmp = tempfile.mkdtemp(prefix='vexa-bench-', dir='/dev/shm' if os.path.isdir('/dev/shm') else None)
    env = environment(tmp)
    try:
        def data_dir():
            return tempfile.mkdtemp(dir=tmp)

        print('measure_roundtrip: %d rounds of %d trips each, %d launches each for start-up; offscreen, %s'
              % (args.rounds, args.trips, args.launches, DEVICE))
        page_dir = os.path.join(tmp, 'page')
        shutil.copytree(PAGE_DIR, page_dir)
        # Interleaved, so that a change in the machine's load touches both sides alike.
        base_first, shell_first, base_ready, shell_ready, again_ready, folder_ready = [], [], [], [], [], []
        base_start_rss, demo_rss, demo_pss, base_start_pss = [], [], [], []
        for _ in range(args.launches):
            (first,), _, _ = measure_start(baseline_command(build, args.trips), env, [r'^BASELINE first message$'])
            base_first.append(first)
            (first,), _, _ = measure_start(shell_command(build, data_dir(), game=page_dir), env, [r'^CallFromJS\['])
            shell_first.append(first)
            (ready,), rss, pss = measure_start(baseline_command(build, args.trips, page_dir=DEMO_DIR), env,
                                               [r'^BASELINE message \{"action":"game_ready"'])
            base_ready.append(ready)
            base_start_rss.append(rss)
            base_start_pss.append(pss)
            demo_data = data_dir()
            (ready,), rss, pss = measure_start(shell_command(build, demo_data), env, [r'^game_ready:'])
            shell_ready.append(ready)
            demo_rss.append(rss)
            demo_pss.append(pss)
            # As a player starts it every later time: saves and the page's storage already there.
            (ready,), _, _ = measure_start(shell_command(build, demo_data), env, [r'^game_ready:'])
            again_ready.append(ready)
            # The same demo as a plain folder (--game): its files are read, not loaded.
            (ready,), _, _ = measure_start(shell_command(build, data_dir(), game=DEMO_DIR), env, [r'^game_ready:'])
            folder_ready.append(ready)
        start_rows = [
            ('start -> first page message, same page (ms)', statistics.median(shell_first),
             statistics.median(base_first), '<= 1.10x'),
            ('start -> demo game_ready (ms) *', statistics.median(shell_ready), statistics.median(base_ready),
             '<= 1.15x'),
            ('start -> demo game_ready, data folder kept (ms) *', statistics.median(again_ready),
             statistics.median(base_ready), ''),
            ('start -> demo game_ready, --game folder (ms) *', statistics.median(folder_ready),
             statistics.median(base_ready), ''),
        ]
        launches = [
            'launches, start -> first message (ms): shell %s; baseline %s'
            % (' '.join('%.0f' % v for v in shell_first), ' '.join('%.0f' % v for v in base_first)),
            'launches, start -> game_ready (ms): shell %s; data folder kept %s; from the folder %s; baseline %s'
            % (' '.join('%.0f' % v for v in shell_ready), ' '.join('%.0f' % v for v in again_ready),
               ' '.join('%.0f' % v for v in folder_ready), ' '.join('%.0f' % v for v in base_ready)),
        ]
        if args.start_only:
            print_rows(start_rows)
            print()
            print('\n'.join(launches))
            return 0

        with open(os.path.join(page_dir, 'index.html')) as f:
            html = f.read()
        if args.trips != 10000:
            html = html.replace("query.get('trips') || '10000'", "query.get('trips') || '%d'" % args.trips)
            with open(os.path.join(page_dir, 'index.html'), 'w') as f:
                f.write(html)
        base_runs, shell_runs, plain_runs = [], [], []
        for round_ in range(args.rounds):
            base_runs.append(measure_trips(baseline_command(build, args.trips, trace=True), env, args.trips,
                                           os.path.join(tmp, 'baseline-%d.out' % round_)))
            plain_runs.append(measure_trips(baseline_command(build, args.trips, trace=True, main_world=True), env,
                                            args.trips, os.path.join(tmp, 'plain-%d.out' % round_)))
            shell_runs.append(measure_trips(shell_command(build, data_dir(), game=page_dir, trace=True), env,
                                            args.trips, os.path.join(tmp, 'shell-%d.out' % round_)))
        base, shell, plain = pooled(base_runs), pooled(shell_runs), pooled(plain_runs)
        install = measure_install(build, env, args.install_rounds)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)

    mib = 1024.0
    rows = [
        ('round trip, median (us)', shell['median'], base['median'], '<= 1.05x'),
        ('round trip, p99 (us)', shell['p99'], base['p99'], ''),
        ('round trip, mean (us)', shell['mean'], base['mean'], ''),
    ] + start_rows + [
        ('peak RSS of the tree, round trips (MiB)', shell['rss'] / mib, base['rss'] / mib, '<= 1.1x'),
        ('peak PSS of the tree, round trips (MiB)', shell['pss'] / mib, base['pss'] / mib, ''),
        ('peak RSS of the tree, demo start (MiB) **', statistics.median(demo_rss) / mib,
         statistics.median(base_start_rss) / mib, ''),
        ('peak PSS of the tree, demo start (MiB) **', statistics.median(demo_pss) / mib,
         statistics.median(base_start_pss) / mib, ''),
    ]
    print_rows(rows)
    print()
    print('The same bare view with the plain channel (QWebChannel in the page\'s own world, which any page it')
    print('shows could call claiming any address): round trip median %.1f us, p99 %.1f us, mean %.1f us;'
          % (plain['median'], plain['p99'], plain['mean']))
    print('the relay costs the bare view %s at the median; the shell, relay included, is at %s of it.'
          % (ratio(base['median'], plain['median']), ratio(shell['median'], plain['median'])))
    print()
    print('*  against the baseline showing the demo\'s folder. The shell installs the page files first: the')
    print('   embedded demo through the URL loader, as a phone\'s package is read, its loads started')
    print('   several files ahead and waited for only while not done; a --game folder with plain reads,')
    print('   all in one frame.')
    print('** the shell on its demo game, the baseline on the demo\'s folder, both up to a second after')
    print('   the last awaited line')
    for label, figures in (('vexa-shell', shell), ('baseline', base)):
        page = figures['page']
        if page:
            print('page\'s own clock (coarsened to 100 us by Chromium), %s: median %.1f, p99 %.1f, mean %.1f us'
                  % (label, page['median'], page['p99'], page['mean']))
    print('rounds, round-trip median (us): shell %s; baseline %s'
          % (' '.join('%.0f' % v for v in shell['rounds']), ' '.join('%.0f' % v for v in base['rounds'])))
    print('\n'.join(launches))
    print()
    print_install(*install)
    return 0


if __name__ == '__main__':
    sys.exit(main())
