#!/usr/bin/env python3
"""A large game (400 MB in 200 files) under vexa-shell, next to the bare baseline view and to
`cp -r`, measured in one run, the programs taking turns.

The game is made at run time in a temporary folder on the system's disk (never committed):
200 files of 2 MiB random bytes in 10 folders, and an index.html that posts one message once
it has loaded. Everything runs offscreen on a 1080 x 1920 screen at 420 DPI.

- Relaunch: vexa-shell on the data folder its previous launch left (the game installed
  there, nothing changed), from the start of the process to the page's first message,
  against the bare view (bench/baseline) opening the same game folder's index.html, from
  the start of its process to the same message. Aim: <= 1.2x.
- Peak memory of the relaunch: the peak over the launch of the summed resident memory
  (VmRSS) of the process and all its descendants, sampled every 20 ms until a second after
  the message, against the bare view's. Aim: <= 1.2x.
- First install: vexa-shell into a fresh data folder, from its first web-view call (before
  the listing) to its loadUrl of the installed page (the --trace clock), against `cp -r` of
  the game folder; each preceded by a sync, so that neither writes out what the other left.
  Its peak memory is sampled in one more first install of its own (sampling slows page faults).

    measure_large_game.py [--build build/release] [--launches 5] [--files 200] [--file-mib 2]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from measure_roundtrip import (DEVICE, ROOT, WINDOW, ZOOM, Run, environment, measure_start, ratio,  # noqa: E402
                               shell_command)

PAGE = ('<!DOCTYPE html><html><head><meta charset="utf-8"><title>Large game</title></head><body>'
        '<script>addEventListener("load", function () {'
        ' window.vexaShell.postMessage(JSON.stringify({action: "trace", message: "LARGE loaded"})); });'
        '</script></body></html>')


def make_game(folder, files, file_bytes):
    chunk = os.urandom(file_bytes)
    for i in range(files):
        sub = os.path.join(folder, 'assets', 'part%02d' % (i % 10))
        os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, 'blob%03d.bin' % i), 'wb') as f:
            # Each file its own bytes: no file system can share one file's blocks with another's.
            f.write(i.to_bytes(4, 'little') + chunk[4:])
    with open(os.path.join(folder, 'index.html'), 'w') as f:
        f.write(PAGE)


def baseline_command(build, game):
    return [os.path.join(build, 'bench', 'baseline', 'vexa-baseline'), '--page', os.path.join(game, 'index.html'),
            '--size', WINDOW, '--zoom', ZOOM]


def first_install(build, env, game, data, sampled):
    """Seconds from the first web-view call to the loadUrl of the installed page, and the peak RSS."""
    run = Run(shell_command(build, data, game=game, trace=True), env, sample_seconds=0.02 if sampled else None)
    try:
        begun = run.wait_for(r'^TRACE \S+ setVisible false$')[1]
        loaded = run.wait_for(r'^TRACE \S+ loadUrl ')[1]
        run.wait_for(r'^CallFromJS\[')
        if sampled:
            time.sleep(1.0)
    finally:
        run.stop()
    copied = [text for _, text in run.lines if text.startswith('INSTALLED: ')]
    return float(loaded.split()[1]) - float(begun.split()[1]), run.peak_rss, copied


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--build', default=os.path.join(ROOT, 'build', 'release'))
    parser.add_argument('--launches', type=int, default=5)
    parser.add_argument('--files', type=int, default=200)
    parser.add_argument('--file-mib', type=float, default=2)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    for exe in (shell_command(build, '')[0], baseline_command(build, '')[0]):
        if not os.access(exe, os.X_OK):
            print('measure_large_game: %s is missing; build the release preset first' % exe, file=sys.stderr)
            return 2
    file_bytes = int(args.file_mib * 1024 * 1024)
    work = tempfile.mkdtemp(prefix='vexa-bench-large-')
    try:
        env = environment(work)
        game = os.path.join(work, 'game')
        make_game(game, args.files, file_bytes)
        total_mib = args.files * file_bytes / (1024.0 * 1024.0)

        install_times, copy_times, install_lines = [], [], []
        for round_ in range(args.launches + 1):  # round 0 warms the caches and is not counted
            os.sync()
            copy = os.path.join(work, 'copy')
            start = time.perf_counter()
            subprocess.run(['cp', '-r', game, copy], check=True)
            copy_times.append(time.perf_counter() - start)
            shutil.rmtree(copy)
            os.sync()
            data = os.path.join(work, 'data-first')
            seconds, _, copied = first_install(build, env, game, data, sampled=False)
            install_times.append(seconds)
            install_lines += copied
            shutil.rmtree(data)
        os.sync()
        _, install_rss, _ = first_install(build, env, game, os.path.join(work, 'data-kept'), sampled=True)

        # The kept data folder: installed above, relaunched from here on.
        kept = os.path.join(work, 'data-kept')
        shell_ms, base_ms, shell_rss, base_rss, relaunch_lines = [], [], [], [], []
        for round_ in range(args.launches + 1):
            (first,), rss, _ = measure_start(baseline_command(build, game), env, [r'^BASELINE first message$'])
            if round_:
                base_ms.append(first)
                base_rss.append(rss)
            run_lines = []
            command = shell_command(build, kept, game=game)
            run = Run(command, env)
            try:
                first = run.wait_for(r'^CallFromJS\[')[0] * 1000
                time.sleep(1.0)
            finally:
                run.stop()
            run_lines = [text for _, text in run.lines if text.startswith('INSTALL')]
            if round_:
                shell_ms.append(first)
                shell_rss.append(run.peak_rss)
                relaunch_lines += run_lines
    finally:
        shutil.rmtree(work, ignore_errors=True)

    install_times, copy_times = install_times[1:], copy_times[1:]
    mib = 1024.0
    print('measure_large_game: a game of %d files, %.0f MiB; %d launches each, taking turns; offscreen, %s'
          % (args.files, total_mib, args.launches, DEVICE))
    print()
    print('%-52s %12s %12s %8s  %s' % ('', 'vexa-shell', 'reference', 'ratio', 'aim'))
    rows = [
        ('relaunch, kept data folder: start -> page message (ms)', statistics.median(shell_ms),
         statistics.median(base_ms), '<= 1.2x', 'bare view'),
        ('relaunch: peak RSS of the tree (MiB)', statistics.median(shell_rss) / mib, statistics.median(base_rss) / mib,
         '<= 1.2x', 'bare view'),
        ('first install: setVisible -> loadUrl (ms)', statistics.median(install_times) * 1000,
         statistics.median(copy_times) * 1000, '', 'cp -r'),
    ]
    for name, value, reference, aim, against in rows:
        print('%-52s %12.1f %12.1f %8s  %s (against %s)' % (name, value, reference, ratio(value, reference), aim,
                                                            against))
    print('first install: peak RSS of the tree %.1f MiB (one sampled install)' % (install_rss / mib))
    print()
    print('launches, relaunch (ms): shell %s; bare view %s' % (' '.join('%.0f' % v for v in shell_ms),
                                                             ' '.join('%.0f' % v for v in base_ms)))
    print('launches, peak RSS (MiB): shell %s; bare view %s' % (' '.join('%.0f' % (v / mib) for v in shell_rss),
                                                              ' '.join('%.0f' % (v / mib) for v in base_rss)))
    print('rounds, first install (ms): shell %s; cp -r %s'
          % (' '.join('%.0f' % (v * 1000) for v in install_times), ' '.join('%.0f' % (v * 1000) for v in copy_times)))
    print('the shell said, first installs: %s' % sorted(set(install_lines)))
    print('the shell said, relaunches: %s' % sorted(set(relaunch_lines)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
