#!/usr/bin/env python3
"""Start-up of a packaged game next to the shell run on the same game's folder.

The demo is packaged from the build (tools/package/package_game.py) and its .tar.gz
unpacked in a temporary folder. Each launch starts from a fresh data folder and is
timed from the start of the process to the demo's "game_ready":

- packaged: the unpacked tree's launcher (a shell script that execs its own copy of
  vexa-shell on its own copy of the game, with the game's device);
- source tree: the build's vexa-shell with --game games/demo and the same device.

The two take turns, so that a change in the machine's load touches both alike; the
figures are medians. The sizes of the two packages are printed too.

    measure_launch.py [--build build/release] [--launches 7]
"""
import argparse
import os
import statistics
import subprocess
import sys
import shutil
import tarfile
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from measure_roundtrip import DEMO_DIR, ROOT, environment, measure_start, ratio, shell_command  # noqa: E402

TOOL = os.path.join(ROOT, 'tools', 'package', 'package_game.py')
GAME_ID = 'games.vexa.Demo'


def package(build, out):
    subprocess.run([sys.executable, TOOL, '--build', build, '--game', DEMO_DIR, '--name', 'Vexa Demo',
                    '--id', GAME_ID, '--out', out], check=True, stdout=subprocess.DEVNULL)
    return {('deb' if name.endswith('.deb') else 'tar.gz'): os.path.join(out, name) for name in os.listdir(out)}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--build', default=os.path.join(ROOT, 'build', 'release'))
    parser.add_argument('--launches', type=int, default=7)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    tmp = tempfile.mkdtemp(prefix='vexa-launch-', dir='/dev/shm' if os.path.isdir('/dev/shm') else None)
    try:
        packages = package(build, os.path.join(tmp, 'packages'))
        with tarfile.open(packages['tar.gz']) as tar:
            tar.extractall(os.path.join(tmp, 'unpacked'))
            top = tar.getnames()[0].split('/')[0]
        launcher = os.path.join(tmp, 'unpacked', top, 'bin', GAME_ID)
        env = environment(tmp)
        packaged, source = [], []
        for _ in range(args.launches):
            data_home = tempfile.mkdtemp(dir=tmp)
            (ready,), _, _ = measure_start([launcher, '--run-for', '180'], dict(env, XDG_DATA_HOME=data_home),
                                           [r'^game_ready:'])
            packaged.append(ready)
            (ready,), _, _ = measure_start(shell_command(build, tempfile.mkdtemp(dir=tmp), game=DEMO_DIR), env,
                                           [r'^game_ready:'])
            source.append(ready)
        sizes = {kind: os.path.getsize(path) for kind, path in packages.items()}
    finally:
        shutil.rmtree(tmp, ignore_errors=True)

    print('measure_launch: %d launches each, offscreen, taking turns' % args.launches)
    print('%-40s %10s' % ('start -> demo game_ready (ms), median', ''))
    print('%-40s %10.1f' % ('  packaged launcher (.tar.gz unpacked)', statistics.median(packaged)))
    print('%-40s %10.1f' % ('  vexa-shell --game games/demo', statistics.median(source)))
    print('%-40s %10s' % ('  packaged / source tree', ratio(statistics.median(packaged), statistics.median(source))))
    print('launches (ms): packaged %s; source tree %s' % (' '.join('%.0f' % v for v in packaged),
                                                          ' '.join('%.0f' % v for v in source)))
    print('package sizes: .deb %d KiB, .tar.gz %d KiB' % ((sizes['deb'] + 1023) // 1024,
                                                          (sizes['tar.gz'] + 1023) // 1024))
    return 0


if __name__ == '__main__':
    sys.exit(main())
