#!/usr/bin/env python3
"""Builds the application of one game: a Debian package and a portable .tar.gz of one tree.

    package_game.py --build BUILD --game DIR --name NAME --id ID [--version V] [--icon PNG]
                    [--orientation portrait|landscape] [--device WxH@DPI]
                    [--maintainer "NAME <MAIL>"] [--description TEXT] [--out DIR]
    package_game.py --check-only --game DIR --name NAME --id ID [...]   (checks, makes nothing)

The tree, under /usr in the .deb and under the archive's top folder in the .tar.gz:

    bin/ID                         the launcher: finds everything below from where it lies
    lib/ID/                        the shell as `cmake --install` lays it out
                                   (bin/vexa-shell, share/vexa-shell/assets and home)
    share/ID/game/                 the game's page files, a plain folder
    share/applications/ID.desktop  the desktop entry
    share/pixmaps/ID.png           its icon

The launcher keeps the game's data in $XDG_DATA_HOME/ID (~/.local/share/ID).
Every option is checked before anything is written, and the packages reach the
output folder only once both are made.
"""
import argparse
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DEFAULT_ICON = os.path.join(ROOT, 'assets', 'sprites', 'app_icon.png')
DEVICE_OF_ORIENTATION = {'portrait': '1080x1920@420', 'landscape': '1920x1080@420'}
PNG_SIGNATURE = b'\x89PNG\r\n\x1a\n'

# Reverse-domain: two labels or more, each starting with a letter.
ID_PATTERN = re.compile(r'^[A-Za-z][A-Za-z0-9-]*(\.[A-Za-z][A-Za-z0-9-]*)+$')
VERSION_PATTERN = re.compile(r'^[0-9][A-Za-z0-9.+~]*$')
DEVICE_PATTERN = re.compile(r'^([1-9][0-9]*)x([1-9][0-9]*)@([1-9][0-9]*(\.[0-9]+)?)$')
MAINTAINER_PATTERN = re.compile(r'^[^<>]+ <[^<>@\s]+@[^<>\s]+>$')


class PackageError(Exception):
    pass


def has_control_characters(text):
    return any(ord(c) < 0x20 or ord(c) == 0x7f for c in text)


def links_leaving(folder):
    """Links below folder that lead outside it, as the shell refuses them when it installs."""
    root = os.path.realpath(folder)
    leaving = []
    for current, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(current, name)
            if os.path.islink(path) and not os.path.realpath(path).startswith(root + os.sep):
                leaving.append(os.path.relpath(path, folder))
    return sorted(leaving)


def check(args):
    """Every problem with the options, as lines for the user; empty when there is none."""
    problems = []
    if not os.path.isfile(os.path.join(args.game, 'index.html')):
        problems.append('--game %s: not a game folder (no index.html in it)' % args.game)
    elif links_leaving(args.game):
        problems.append('--game %s: links that lead outside the folder: %s'
                        % (args.game, ', '.join(links_leaving(args.game))))
    if not ID_PATTERN.match(args.id):
        problems.append('--id %s: not a reverse-domain name such as com.example.mygame '
                        '(letters, digits and hyphens in two or more parts joined by dots, '
                        'each part starting with a letter)' % args.id)
    if not args.name.strip() or has_control_characters(args.name):
        problems.append('--name: a name on one line, not empty')
    if not VERSION_PATTERN.match(args.version):
        problems.append('--version %s: digits first, then letters, digits, ".", "+" or "~"' % args.version)
    if args.icon is not None:
        try:
            with open(args.icon, 'rb') as icon:
                head = icon.read(len(PNG_SIGNATURE))
        except OSError as error:
            problems.append('--icon %s: cannot be read (%s)' % (args.icon, error.strerror))
        else:
            if head != PNG_SIGNATURE:
                problems.append('--icon %s: not a PNG image' % args.icon)
    if args.device is not None:
        size = DEVICE_PATTERN.match(args.device)
        if not size:
            problems.append('--device %s: WIDTHxHEIGHT@DPI, e.g. 1080x1920@420' % args.device)
        elif args.orientation is not None and (int(size.group(1)) > int(size.group(2))) != (
                args.orientation == 'landscape'):
            problems.append('--device %s is not %s' % (args.device, args.orientation))
    if not MAINTAINER_PATTERN.match(args.maintainer) or has_control_characters(args.maintainer):
        problems.append('--maintainer %s: "Full Name <address@example.com>"' % args.maintainer)
    if has_control_characters(args.description):
        problems.append('--description: one line')
    if not args.check_only and not os.path.isfile(os.path.join(args.build, 'cmake_install.cmake')):
        problems.append('--build %s: not a build of the shell (run ./vexa package, which builds it)' % args.build)
    return problems


def launcher(args, device):
    quoted_id = shlex.quote(args.id)
    return '\n'.join([
        '#!/bin/sh',
        '# Starts %s. The shell, its assets and the game are found from where this file lies,'
        % args.name,
        '# so the tree runs from any folder.',
        'here=$(dirname "$(readlink -f "$0")")',
        'data="${XDG_DATA_HOME:-$HOME/.local/share}"/%s' % quoted_id,
        'exec "$here"/../lib/%s/bin/vexa-shell --game "$here"/../share/%s/game --data-dir "$data" \\'
        % (quoted_id, quoted_id),
        '    --window-title %s --device %s "$@"' % (shlex.quote(args.name), device),
        '',
    ])


def desktop_entry(args):
    def value(text):
        return text.replace('\\', '\\\\')
    return '\n'.join([
        '[Desktop Entry]',
        'Type=Application',
        'Name=%s' % value(args.name),
        'Comment=%s' % value(args.description),
        'Exec=%s' % args.id,
        'Icon=%s' % args.id,
        'Terminal=false',
        'Categories=Game;',
        '',
    ])


def run(command, what):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if done.returncode != 0:
        raise PackageError('%s failed (status %d):\n%s' % (what, done.returncode, done.stdout.strip()))
    return done.stdout


def copy_game(source, target):
    # Hidden files (a .git folder, editor files) are not part of the page.
    shutil.copytree(source, target, ignore=lambda folder, names: [n for n in names if n.startswith('.')])


def make_readable(tree):
    # Whatever the game folder's own modes, every player can read the files and run the programs.
    for current, folders, files in os.walk(tree):
        os.chmod(current, 0o755)
        for name in files:
            path = os.path.join(current, name)
            os.chmod(path, 0o755 if os.stat(path).st_mode & 0o111 else 0o644)


def stage(args, tree, device):
    run(['cmake', '--install', args.build, '--prefix', os.path.join(tree, 'lib', args.id), '--strip'],
        'installing the shell')
    copy_game(args.game, os.path.join(tree, 'share', args.id, 'game'))
    os.makedirs(os.path.join(tree, 'bin'))
    launcher_file = os.path.join(tree, 'bin', args.id)
    with open(launcher_file, 'w') as out:
        out.write(launcher(args, device))
    os.chmod(launcher_file, 0o755)
    os.makedirs(os.path.join(tree, 'share', 'applications'))
    with open(os.path.join(tree, 'share', 'applications', args.id + '.desktop'), 'w') as out:
        out.write(desktop_entry(args))
    os.makedirs(os.path.join(tree, 'share', 'pixmaps'))
    shutil.copyfile(args.icon or DEFAULT_ICON, os.path.join(tree, 'share', 'pixmaps', args.id + '.png'))
    make_readable(tree)


def make_packages(args, work):
    tree = os.path.join(work, 'tree')
    device = args.device or DEVICE_OF_ORIENTATION[args.orientation or 'portrait']
    stage(args, tree, device)
    project = os.path.join(work, 'project')
    run(['cmake', '-S', HERE, '-B', project,
         '-DVEXA_TREE=' + tree,
         '-DVEXA_PACKAGE_NAME=' + args.id.lower(),
         '-DVEXA_VERSION=' + args.version,
         '-DVEXA_SUMMARY=' + args.description,
         '-DVEXA_DESCRIPTION=' + '%s, an HTML5 game in the Vexa Shell.' % args.name,
         '-DVEXA_MAINTAINER=' + args.maintainer], 'configuring the package')
    made = os.path.join(work, 'made')
    run(['cpack', '--config', os.path.join(project, 'CPackConfig.cmake'), '-B', made], 'CPack')
    packages = sorted(os.path.join(made, f) for f in os.listdir(made) if f.endswith(('.deb', '.tar.gz')))
    if len(packages) != 2:
        raise PackageError('CPack made %s, not one .deb and one .tar.gz' % [os.path.basename(p) for p in packages])
    return packages


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--build', help="the shell's build folder (e.g. build/release)")
    parser.add_argument('--check-only', action='store_true', help='check the options, leave out the build, make nothing')
    parser.add_argument('--game', required=True, help="the game's page files, with index.html")
    parser.add_argument('--name', required=True, help='the name players see')
    parser.add_argument('--id', required=True, help='reverse-domain id, e.g. com.example.mygame')
    parser.add_argument('--version', default='1.0.0')
    parser.add_argument('--icon', help='a PNG image (default: the shell\'s icon)')
    parser.add_argument('--orientation', choices=sorted(DEVICE_OF_ORIENTATION))
    parser.add_argument('--device', help='the screen the game sees, WxH@DPI (default: by orientation, %s)'
                        % ', '.join('%s %s' % item for item in sorted(DEVICE_OF_ORIENTATION.items())))
    parser.add_argument('--maintainer', default='Vexa Shell <packages@vexa.games>')
    parser.add_argument('--description', help='one line (default: "NAME, an HTML5 game")')
    parser.add_argument('--out', default=os.path.join(ROOT, 'build', 'packages'), help='where the packages go')
    args = parser.parse_args()
    if args.description is None:
        args.description = '%s, an HTML5 game' % args.name

    if not args.check_only and not args.build:
        parser.error('--build is needed unless --check-only')
    problems = check(args)
    if problems:
        for problem in problems:
            print('vexa package: %s' % problem, file=sys.stderr)
        print('vexa package: nothing was written', file=sys.stderr)
        return 2
    if args.check_only:
        return 0
    work = tempfile.mkdtemp(prefix='vexa-package-')
    try:
        packages = make_packages(args, work)
        os.makedirs(args.out, exist_ok=True)
        for package in packages:
            target = os.path.join(args.out, os.path.basename(package))
            shutil.move(package, target)
            print('%s (%d KiB)' % (target, (os.path.getsize(target) + 1023) // 1024))
    except PackageError as error:
        print('vexa package: %s' % error, file=sys.stderr)
        print('vexa package: nothing was written', file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
