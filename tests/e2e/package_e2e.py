#!/usr/bin/env python3
"""End-to-end checks of `./vexa package`: the demo packaged from this build, the .deb's
fields, and the launcher of the extracted .deb and of the unpacked .tar.gz run from
folders of their own, each installing the game into its own data folder.

    package_e2e.py --tool PATH --build DIR --game DIR CASE
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_e2e import Shell, WAIT_SECONDS, Xvfb, expect, run_case  # noqa: E402

GAME_ID = 'games.vexa.PackagedDemo'
GAME_NAME = "Vexa's Packaged Demo"


def tool(ctx, *options):
    return subprocess.run([sys.executable, ctx.tool] + list(options), stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True)


def package_demo(ctx):
    # A file only its owner may read, as a game folder may hold: every player must read it once installed.
    game = os.path.join(ctx.tmp, 'game')
    shutil.copytree(ctx.game, game)
    os.chmod(os.path.join(game, 'index.html'), 0o600)
    out = os.path.join(ctx.tmp, 'packages')
    made = tool(ctx, '--build', ctx.build, '--game', game, '--name', GAME_NAME, '--id', GAME_ID,
                '--version', '2.1.0', '--maintainer', 'Demo Studio <studio@example.com>', '--out', out)
    expect(made.returncode == 0, 'packaging failed (%d): %s' % (made.returncode, made.stderr))
    files = sorted(os.listdir(out))
    debs = [f for f in files if f.endswith('.deb')]
    archives = [f for f in files if f.endswith('.tar.gz')]
    expect(len(debs) == 1 and len(archives) == 1 and len(files) == 2, 'made: %s' % files)
    return os.path.join(out, debs[0]), os.path.join(out, archives[0])


def control_fields(deb):
    info = subprocess.run(['dpkg-deb', '--info', deb], stdout=subprocess.PIPE, text=True, check=True).stdout
    fields = {}
    for line in info.splitlines():
        match = re.match(r'^ ([A-Za-z-]+): (.*)$', line)
        if match:
            fields[match.group(1)] = match.group(2)
    return fields


def vexa_shell_command(pid):
    """The command line of the vexa-shell process at pid or below it."""
    todo = [pid]
    while todo:
        current = todo.pop()
        try:
            with open('/proc/%d/cmdline' % current, 'rb') as f:
                argv = [a.decode() for a in f.read().split(b'\0') if a]
            with open('/proc/%d/task/%d/children' % (current, current)) as f:
                todo += [int(child) for child in f.read().split()]
        except OSError:
            continue
        if argv and os.path.basename(argv[0]) == 'vexa-shell':
            return argv
    return []


def run_launcher(ctx, launcher, tree, label, env=None):
    """Starts the launcher from a folder of its own with its own data home; returns the
    running shell once the game is ready, having checked where its files came from and went."""
    data_home = os.path.join(ctx.tmp, 'data-' + label)
    cwd = os.path.join(ctx.tmp, 'cwd-' + label)
    os.makedirs(cwd)
    started = time.monotonic()
    shell = Shell(launcher, None, None, env=dict({'XDG_DATA_HOME': data_home}, **(env or {})),
                  cwd=cwd)
    ctx.shells.append(shell)
    shell.wait_for(r'^game_ready:english$')
    print('%s: launcher start to game_ready %.2f s' % (label, time.monotonic() - started))
    data = os.path.join(data_home, GAME_ID)
    argv = vexa_shell_command(shell.proc.pid)
    expect(argv and os.path.realpath(argv[0]).startswith(os.path.realpath(tree) + os.sep),
           '%s: the shell run is not the packaged one: %s' % (label, argv))
    game = argv[argv.index('--game') + 1] if '--game' in argv else ''
    expect(os.path.realpath(game) == os.path.realpath(os.path.join(tree, 'share', GAME_ID, 'game')),
           '%s: the game came from %r' % (label, game))
    expect(shell.matching(r'^TRACE \S+ loadUrl file://%s/' % re.escape(data)),
           '%s: the page was not opened from %s: %s' % (label, data, shell.matching(r'loadUrl')))
    installed = [os.path.relpath(os.path.join(root, f), data) for root, _, files in os.walk(data) for f in files]
    expect(any(f.endswith('index.html') for f in installed) and any(f.endswith('js/vexa-bridge.js') for f in installed),
           '%s: installed into %s: %s' % (label, data, sorted(installed)))
    return shell


def case_package(ctx):
    """The .deb's fields, its extracted launcher offscreen, its desktop entry; the .tar.gz
    unpacked elsewhere and run on an X server, whose window bears the game's name."""
    for program in ('dpkg-deb', 'desktop-file-validate'):
        expect(shutil.which(program), '%s is not installed' % program)
    deb, archive = package_demo(ctx)

    fields = control_fields(deb)
    architecture = subprocess.run(['dpkg', '--print-architecture'], stdout=subprocess.PIPE, text=True).stdout.strip()
    expected = {'Package': GAME_ID.lower(), 'Version': '2.1.0', 'Architecture': architecture,
                'Maintainer': 'Demo Studio <studio@example.com>', 'Section': 'games'}
    for field, value in expected.items():
        expect(fields.get(field) == value, '%s is %r, not %r' % (field, fields.get(field), value))
    depends = [d.split()[0] for d in fields.get('Depends', '').split(', ')]
    for needed in ('libqt6webenginewidgets6', 'libqt6webenginecore6-bin', 'libqt6widgets6', 'libsqlite3-0'):
        expect(needed in depends, 'Depends lacks %s: %s' % (needed, fields.get('Depends')))
    expect(fields.get('Description', '').startswith(GAME_NAME), 'Description: %r' % fields.get('Description'))

    extracted = os.path.join(ctx.tmp, 'deb')
    subprocess.run(['dpkg-deb', '-x', deb, extracted], check=True)
    tree = os.path.join(extracted, 'usr')
    unreadable = [os.path.relpath(os.path.join(root, name), tree) for root, folders, files in os.walk(tree)
                  for name in folders + files if not os.stat(os.path.join(root, name)).st_mode & 0o004]
    expect(not unreadable, 'not readable by every player: %s' % unreadable)
    programs = [os.path.join('bin', GAME_ID), os.path.join('lib', GAME_ID, 'bin', 'vexa-shell')]
    expect(all(os.stat(os.path.join(tree, p)).st_mode & 0o001 for p in programs), 'not runnable by every player')
    entry = os.path.join(tree, 'share', 'applications', GAME_ID + '.desktop')
    validated = subprocess.run(['desktop-file-validate', entry], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               text=True)
    expect(validated.returncode == 0 and not validated.stdout.strip(), 'desktop entry: %s' % validated.stdout)
    with open(entry) as f:
        keys = dict(line.rstrip('\n').split('=', 1) for line in f if '=' in line)
    expect(keys.get('Name') == GAME_NAME, 'Name=%r' % keys.get('Name'))
    expect(os.access(os.path.join(tree, 'bin', keys.get('Exec', '')), os.X_OK), 'Exec=%r' % keys.get('Exec'))
    expect(os.path.isfile(os.path.join(tree, 'share', 'pixmaps', keys.get('Icon', '') + '.png')),
           'Icon=%r' % keys.get('Icon'))
    deb_shell = run_launcher(ctx, os.path.join(tree, 'bin', GAME_ID), tree, 'deb')
    deb_shell.stop()

    unpacked = os.path.join(ctx.tmp, 'elsewhere')
    with tarfile.open(archive) as tar:
        tar.extractall(unpacked)
    tops = os.listdir(unpacked)
    expect(len(tops) == 1, 'the archive holds %s at its top' % tops)
    tree = os.path.join(unpacked, tops[0])
    xwininfo = shutil.which('xwininfo')
    expect(xwininfo, 'xwininfo is not installed')
    server = Xvfb('1280x1024')
    ctx.servers.append(server)
    run_launcher(ctx, os.path.join(tree, 'bin', GAME_ID), tree, 'tar.gz', env=server.env)
    title = '"%s"' % GAME_NAME
    deadline = time.monotonic() + WAIT_SECONDS
    windows = ''
    while title not in windows:
        expect(time.monotonic() < deadline, 'no window titled %s: %s' % (title, windows))
        windows = subprocess.run([xwininfo, '-root', '-tree', '-display', server.env['DISPLAY']],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout
        time.sleep(0.2)


ERRORS = [
    # what is wrong, options replacing the good ones, the option the message must name
    ('no index.html', {'--game': 'EMPTY'}, '--game'),
    ('a link leading out of the game', {'--game': 'LEAKY'}, '--game'),
    ('one label', {'--id': 'mygame'}, '--id'),
    ('a space', {'--id': 'com.example.my game'}, '--id'),
    ('an empty label', {'--id': 'com..example'}, '--id'),
    ('a label starting with a digit', {'--id': 'com.example.2048'}, '--id'),
    ('an underscore', {'--id': 'com.example.my_game'}, '--id'),
    ('an icon that is not a PNG', {'--icon': 'TEXT'}, '--icon'),
    ('an icon that does not exist', {'--icon': 'MISSING'}, '--icon'),
]
ACCEPTED_IDS = ['com.example.mygame', 'io.Example-Studio.Game2', 'a.b']


def case_package_errors(ctx):
    """Bad options are named on standard error, the status says so, and nothing is written."""
    empty = os.path.join(ctx.tmp, 'empty-game')
    os.makedirs(empty)
    text = os.path.join(ctx.tmp, 'icon.png')
    with open(text, 'w') as f:
        f.write('not an image\n')
    leaky = os.path.join(ctx.tmp, 'leaky-game')
    shutil.copytree(ctx.game, leaky)
    os.symlink('/etc/hostname', os.path.join(leaky, 'js', 'host.txt'))
    stand_ins = {'EMPTY': empty, 'LEAKY': leaky, 'TEXT': text, 'MISSING': os.path.join(ctx.tmp, 'missing.png')}
    out = os.path.join(ctx.tmp, 'packages')
    good = {'--build': ctx.build, '--game': ctx.game, '--name': 'Demo', '--id': 'com.example.demo', '--out': out}
    for what, changes, option in ERRORS:
        options = dict(good, **{k: stand_ins.get(v, v) for k, v in changes.items()})
        done = tool(ctx, *[item for pair in options.items() for item in pair])
        expect(done.returncode == 2, '%s: status %d' % (what, done.returncode))
        expect(re.search(r'^vexa package: %s ' % re.escape(option), done.stderr, re.M),
               '%s: the error does not name %s: %s' % (what, option, done.stderr))
        expect(not os.path.exists(out), '%s: %s was written' % (what, out))
    # Good ids pass the check: with a build folder that is not one, that is the only complaint.
    for game_id in ACCEPTED_IDS:
        done = tool(ctx, *[item for pair in dict(good, **{'--id': game_id, '--build': empty}).items() for item in pair])
        complaints = [line for line in done.stderr.splitlines() if 'nothing was written' not in line]
        expect(done.returncode == 2 and len(complaints) == 1 and '--build' in complaints[0],
               '%s: %s' % (game_id, done.stderr))


CASES = {'package': case_package, 'package-errors': case_package_errors}


class Context:
    def __init__(self, args, tmp):
        self.tool, self.build, self.game = args.tool, args.build, args.game
        self.tmp = tmp
        self.shells = []
        self.servers = []


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--tool', required=True)
    parser.add_argument('--build', required=True)
    parser.add_argument('--game', required=True)
    parser.add_argument('case', choices=sorted(CASES))
    args = parser.parse_args()
    return run_case(args.case, CASES[args.case], Context(args, tempfile.mkdtemp(prefix='vexa-package-e2e-')))


if __name__ == '__main__':
    sys.exit(main())
