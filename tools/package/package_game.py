#!/usr/bin/env python3
"""Builds the application of one game: a Debian package and a portable .tar.gz of one tree.

    package_game.py --build BUILD --game DIR [--name NAME] [--id ID] [--version V] [--icon PNG]
                    [--orientation portrait|landscape] [--device WxH@DPI]
                    [--maintainer "NAME <MAIL>"] [--description TEXT] [--out DIR]
    package_game.py --check-only --game DIR [...]   (checks, makes nothing)

The game's manifest, vexa.json at the root of DIR, gives every value an option leaves
out (an option wins); name and id must come from one or the other. The game packaged
carries the manifest as the shell will read it: with its name, id, version and device,
and ads "none" unless the manifest names a network.

The tree, under /usr in the .deb and under the archive's top folder in the .tar.gz:

    games/ID                       the launcher: finds everything below from where it lies
    lib/ID/                        the shell as `cmake --install` lays it out
                                   (bin/vexa-shell, share/vexa-shell/assets and home,
                                   lib/vexa-shell/libvexa-audio.so: its sound module)
    share/ID/game/                 the game's page files, a plain folder
    share/applications/ID.desktop  the desktop entry
    share/icons/hicolor/*/apps/ID.png  its icon at 48, 64, 128 and 256 pixels
    share/pixmaps/ID.png           the same icon, for older menus
    share/metainfo/ID.metainfo.xml its AppStream metadata (software centres)
    share/doc/PACKAGE/             copyright (every bundled part's licence) and changelog
    share/man/man6/ID.6.gz         the launcher's manual page

The .tar.gz also carries its own Qt in lib/ID/qt (libraries, plugins, QtWebEngineProcess,
the web engine's resources), which the launcher points Qt at: it runs where Qt is not
installed, given glibc of the build machine or newer and the host's graphics driver.

The launcher keeps the game's data in $XDG_DATA_HOME/ID (~/.local/share/ID).
Every option is checked before anything is written, and the packages reach the
output folder only once both are made.
"""
import argparse
import datetime
import difflib
import gzip
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tarfile
import tempfile
from xml.sax.saxutils import escape

import game_manifest
import png_icons
import portable_qt

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DEFAULT_ICON = os.path.join(ROOT, 'assets', 'sprites', 'app_icon.png')
DEVICE_OF_ORIENTATION = {'portrait': '1080x1920@420', 'landscape': '1920x1080@420'}
DEFAULT_MAINTAINER = 'Vexa Shell <packages@vexa.games>'
FONT_COPYRIGHT = '/usr/share/doc/fonts-dejavu-core/copyright'
SHELL_FONT = 'share/vexa-shell/assets/fonts/arial.ttf'

# Reverse-domain: two labels or more, each starting with a letter.
ID_PATTERN = re.compile(r'^[A-Za-z][A-Za-z0-9-]*(\.[A-Za-z][A-Za-z0-9-]*)+$')
VERSION_PATTERN = re.compile(r'^[0-9][A-Za-z0-9.+~]*$')
DEVICE_PATTERN = re.compile(r'^([1-9][0-9]*)x([1-9][0-9]*)@([1-9][0-9]*(\.[0-9]+)?)$')
MAINTAINER_PATTERN = re.compile(r'^[^<>]+ <[^<>@\s]+@[^<>\s]+>$')
# What the options take from the manifest when they are not given.
FROM_MANIFEST = ('name', 'id', 'version', 'icon', 'orientation', 'device', 'maintainer', 'description')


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


def take_manifest(args):
    """Fills the options left out from the game's manifest; the problems with it, as lines."""
    args.manifest = {}
    if not os.path.isdir(args.game):
        return []
    try:
        args.manifest = game_manifest.read(args.game)
    except game_manifest.ManifestError as error:
        path = os.path.join(args.game, game_manifest.FILE_NAME)
        return ['%s: %s' % (path, line) for line in str(error).splitlines()]
    for option in FROM_MANIFEST:
        if getattr(args, option) is None and option in args.manifest:
            value = args.manifest[option]
            # The manifest's icon lies in the game's folder.
            setattr(args, option, os.path.join(args.game, value) if option == 'icon' else value)
    return []


def check(args):
    """Every problem with the options, as lines for the user; empty when there is none."""
    problems = take_manifest(args)
    if problems:
        return problems
    missing = [option for option in ('id', 'name') if getattr(args, option) is None]
    for option in missing:
        problems.append('--%s: none given, and the manifest has no "%s" (e.g. --%s %s)'
                        % (option, option, option, {'id': 'com.example.mygame', 'name': '"My Game"'}[option]))
        setattr(args, option, '')
    args.version = args.version or '1.0.0'
    args.maintainer = args.maintainer or DEFAULT_MAINTAINER
    if args.description is None:
        args.description = '%s, an HTML5 game' % args.name
    if not os.path.isfile(os.path.join(args.game, 'index.html')):
        problems.append('--game %s: not a game folder (no index.html in it)' % args.game)
    elif links_leaving(args.game):
        problems.append('--game %s: links that lead outside the folder: %s'
                        % (args.game, ', '.join(links_leaving(args.game))))
    if 'id' not in missing and not ID_PATTERN.match(args.id):
        problems.append('--id %s: not a reverse-domain name such as com.example.mygame '
                        '(letters, digits and hyphens in two or more parts joined by dots, '
                        'each part starting with a letter)' % args.id)
    if 'name' not in missing and (not args.name.strip() or has_control_characters(args.name)):
        problems.append('--name: a name on one line, not empty')
    if not VERSION_PATTERN.match(args.version):
        problems.append('--version %s: digits first, then letters, digits, ".", "+" or "~"' % args.version)
    if args.icon is not None:
        try:
            png_icons.read(args.icon)
        except OSError as error:
            problems.append('--icon %s: cannot be read (%s)' % (args.icon, error.strerror))
        except png_icons.IconError as error:
            problems.append('--icon %s: %s' % (args.icon, error))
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


def packaged_manifest(args, device):
    """The manifest the packaged game carries: the studio's, with what the options decided,
    and no ads unless the studio named a network."""
    manifest = dict(args.manifest)
    manifest.pop('$schema', None)
    manifest.pop('icon', None)
    manifest.update({'id': args.id, 'name': args.name, 'version': args.version, 'device': device,
                     'maintainer': args.maintainer, 'description': args.description})
    manifest.pop('orientation', None)
    ads = dict(manifest.get('ads', {}))
    ads.setdefault('network', 'none')
    manifest['ads'] = ads
    return json.dumps(manifest, indent=2, ensure_ascii=False) + '\n'


def launcher(args):
    quoted_id = shlex.quote(args.id)
    return '\n'.join([
        '#!/bin/sh',
        '# Starts %s. The shell, its assets and the game are found from where this file lies,'
        % args.name,
        '# so the tree runs from any folder; the game\'s manifest gives its name, device and ads.',
        'here=$(dirname "$(readlink -f "$0")")',
        'data="${XDG_DATA_HOME:-$HOME/.local/share}"/%s' % quoted_id,
        '# The portable archive carries its own Qt; the Debian package uses the system\'s.',
        '# (as a path without "..", which the web engine\'s resource loader needs)',
        'if qt=$(cd "$here"/../lib/%s/qt 2>/dev/null && pwd -P); then' % quoted_id,
        '    export LD_LIBRARY_PATH="$qt/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" QT_PLUGIN_PATH="$qt/plugins" \\',
        '        QTWEBENGINEPROCESS_PATH="$qt/libexec/QtWebEngineProcess" QTWEBENGINE_RESOURCES_PATH="$qt/resources" \\',
        '        QTWEBENGINE_LOCALES_PATH="$qt/translations/qtwebengine_locales"',
        'fi',
        'exec "$here"/../lib/%s/bin/vexa-shell --game "$here"/../share/%s/game --data-dir "$data" "$@"'
        % (quoted_id, quoted_id),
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
        # The shell names its window's class after the game's id.
        'StartupWMClass=%s' % args.id,
        '',
    ])


def metainfo(args):
    maker = args.manifest.get('maker') or args.maintainer.split(' <')[0]
    site = args.manifest.get('makerSite')
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<component type="desktop-application">',
        '  <id>%s</id>' % escape(args.id),
        '  <metadata_license>CC0-1.0</metadata_license>',
        '  <project_license>%s</project_license>' % escape(args.manifest.get('license', 'LicenseRef-proprietary')),
        '  <name>%s</name>' % escape(args.name),
        '  <summary>%s</summary>' % escape(args.description.rstrip('.')),
        '  <description>',
        '    <p>%s, an HTML5 game made by %s, played in its own window.</p>' % (escape(args.name), escape(maker)),
        '  </description>',
        '  <developer id="%s">' % escape(args.id.rsplit('.', 1)[0]),
        '    <name>%s</name>' % escape(maker),
        '  </developer>',
        '  <launchable type="desktop-id">%s.desktop</launchable>' % escape(args.id),
        '  <categories>',
        '    <category>Game</category>',
        '  </categories>',
        '  <content_rating type="oars-1.1"/>',
    ]
    if site:
        lines.append('  <url type="homepage">%s</url>' % escape(site))
    lines += [
        '  <releases>',
        '    <release version="%s" date="%s"/>' % (escape(args.version), datetime.date.today().isoformat()),
        '  </releases>',
        '</component>',
        '',
    ]
    return '\n'.join(lines)


def font_licence():
    """The DejaVu paragraphs of the Debian copyright file of the font the shell bundles."""
    try:
        with open(FONT_COPYRIGHT, encoding='utf-8') as f:
            text = f.read()
    except OSError as error:
        raise PackageError('the font\'s licence %s cannot be read (%s): install fonts-dejavu-core'
                           % (FONT_COPYRIGHT, error.strerror))
    paragraphs = text.split('\n\n')
    fonts = next((p for p in paragraphs if p.startswith('Files: *\n')), None)
    if fonts is None:
        raise PackageError('%s has no paragraph for the fonts' % FONT_COPYRIGHT)
    # The font paragraph and the stand-alone licence paragraphs it names.
    named = re.findall(r'^License: (\S+)$', fonts, re.M)
    extra = [p for p in paragraphs if p.startswith('License: ') and p.split('\n')[0][9:].strip() in named]
    return fonts.replace('Files: *', 'Files: usr/lib/%s/%s', 1), extra


def copyright_file(args):
    maker = args.manifest.get('maker') or args.maintainer.split(' <')[0]
    year = datetime.date.today().year
    game_licence = args.manifest.get('license', 'LicenseRef-proprietary')
    fonts, font_extra = font_licence()
    paragraphs = [
        'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n'
        'Upstream-Name: %s\nUpstream-Contact: %s' % (args.name, args.maintainer),
        'Files: *\nCopyright: %d %s\nLicense: %s' % (year, maker, game_licence) + (
            '\n The game\'s files are the maker\'s own; they are distributed only as part of\n'
            ' this package, under the terms of its maker.' if game_licence == 'LicenseRef-proprietary' else ''),
        'Files: usr/lib/%s/*\nCopyright: Vexa Shell developers\nLicense: LicenseRef-vexa-shell\n'
        ' The Vexa Shell, its scenes, sprites, sounds and home page, as its developers\n'
        ' provide it to the game\'s maker.' % args.id,
        fonts % (args.id, SHELL_FONT) + '\nComment: DejaVu Sans Bold, from Debian\'s fonts-dejavu-core,'
        ' under the resource name\n "fonts/arial" of the shell\'s native texts.',
    ] + font_extra
    return '\n\n'.join(p.strip('\n') for p in paragraphs) + '\n'


def changelog(args):
    package = args.id.lower()
    when = datetime.datetime.now(datetime.timezone.utc).strftime('%a, %d %b %Y %H:%M:%S +0000')
    return ('%s (%s) unstable; urgency=medium\n\n  * %s %s, packaged with the Vexa Shell.\n\n -- %s  %s\n'
            % (package, args.version, args.name, args.version, args.maintainer, when))


def manual_page(args):
    def roff(text):
        return text.replace('\\', '\\\\').replace('-', '\\-')
    return '\n'.join([
        '.TH %s 6 "%s" "%s" "Games"' % (roff(args.id.upper()), datetime.date.today().isoformat(),
                                          roff(args.version)),
        '.SH NAME',
        '%s \\- %s' % (roff(args.id), roff(args.description)),
        '.SH SYNOPSIS',
        '.B %s' % roff(args.id),
        '[\\fIvexa\\-shell options\\fR]',
        '.SH DESCRIPTION',
        'Starts %s in a window of its own. It keeps its files and saved games in' % roff(args.name),
        '.IR $XDG_DATA_HOME/%s .' % roff(args.id),
        'Launched while it runs, it brings the running window forward.',
        'The options are those of the Vexa Shell; \\fB%s \\-\\-help\\fR lists them.' % roff(args.id),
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


def write(path, text, mode='w'):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, mode) as out:
        out.write(text)


def write_gzip(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # No name and no time in the header, so the same text packs the same (lintian asks it).
    with open(path, 'wb') as raw, gzip.GzipFile(fileobj=raw, mode='wb', compresslevel=9, filename='', mtime=0) as out:
        out.write(text.encode('utf-8'))


def stage(args, tree, device):
    run(['cmake', '--install', args.build, '--prefix', os.path.join(tree, 'lib', args.id), '--strip'],
        'installing the shell')
    game = os.path.join(tree, 'share', args.id, 'game')
    copy_game(args.game, game)
    write(os.path.join(game, game_manifest.FILE_NAME), packaged_manifest(args, device))
    # Debian keeps games' programs in /usr/games.
    launcher_file = os.path.join(tree, 'games', args.id)
    write(launcher_file, launcher(args))
    os.chmod(launcher_file, 0o755)
    write(os.path.join(tree, 'share', 'applications', args.id + '.desktop'), desktop_entry(args))
    write(os.path.join(tree, 'share', 'metainfo', args.id + '.metainfo.xml'), metainfo(args))
    width, height, pixels = png_icons.read(args.icon or DEFAULT_ICON)
    for size in png_icons.THEME_SIZES:
        icon = os.path.join(tree, 'share', 'icons', 'hicolor', '%dx%d' % (size, size), 'apps', args.id + '.png')
        os.makedirs(os.path.dirname(icon), exist_ok=True)
        png_icons.write(icon, png_icons.scaled(width, height, pixels, size))
    os.makedirs(os.path.join(tree, 'share', 'pixmaps'))
    shutil.copyfile(os.path.join(tree, 'share', 'icons', 'hicolor', '64x64', 'apps', args.id + '.png'),
                    os.path.join(tree, 'share', 'pixmaps', args.id + '.png'))
    doc = os.path.join(tree, 'share', 'doc', args.id.lower())
    write(os.path.join(doc, 'copyright'), copyright_file(args))
    write_gzip(os.path.join(doc, 'changelog.gz'), changelog(args))
    write_gzip(os.path.join(tree, 'share', 'man', 'man6', args.id + '.6.gz'), manual_page(args))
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
    debs = sorted(os.path.join(made, f) for f in os.listdir(made) if f.endswith('.deb'))
    if len(debs) != 1:
        raise PackageError('CPack made %s, not one .deb' % [os.path.basename(p) for p in debs])
    return debs + [portable_archive(args, tree, work)]


def portable_archive(args, tree, work):
    """The tree with its own Qt, as ID-VERSION/ in a .tar.gz."""
    shell = os.path.join(tree, 'lib', args.id)
    qt = os.path.join(shell, 'qt')
    # The sound module is opened at the first sound, not linked: its libraries are looked up too.
    modules = os.path.join(shell, 'lib', 'vexa-shell')
    binaries = [os.path.join(shell, 'bin', 'vexa-shell')]
    binaries += [os.path.join(modules, f) for f in sorted(os.listdir(modules)) if f.endswith('.so')]
    try:
        bundled = portable_qt.bundle(binaries, qt)
    except portable_qt.BundleError as error:
        raise PackageError('the portable archive\'s Qt: %s' % error)
    # Each bundled part's licence, as its Debian package states it.
    licences = os.path.join(tree, 'share', 'doc', args.id.lower(), 'bundled')
    os.makedirs(licences)
    for package in bundled:
        source = os.path.join('/usr/share/doc', package, 'copyright')
        if os.path.isfile(source):
            shutil.copyfile(source, os.path.join(licences, package + '.copyright'))
    make_readable(tree)
    top = '%s-%s' % (args.id.lower(), args.version)
    archive = os.path.join(work, top + '.tar.gz')
    with tarfile.open(archive, 'w:gz', compresslevel=6) as tar:
        tar.add(tree, arcname=top)
    return archive


class Parser(argparse.ArgumentParser):
    """Names an unknown option, and the option it was probably meant to be."""

    def error(self, message):
        unknown = re.match(r'unrecognized arguments: (.*)', message)
        if unknown:
            known = [o for action in self._actions for o in action.option_strings]
            lines = []
            for word in unknown.group(1).split():
                if not word.startswith('-'):
                    lines.append('%s: not an option, and only options are taken' % word)
                    continue
                close = difflib.get_close_matches(word.split('=', 1)[0], known, n=1)
                lines.append('%s: no such option%s' % (word, ' (did you mean %s?)' % close[0] if close else ''))
            message = '\n'.join(lines)
        for line in message.splitlines():
            print('vexa package: %s' % line, file=sys.stderr)
        print('vexa package: see ./vexa package --help; nothing was written', file=sys.stderr)
        sys.exit(2)


def main():
    parser = Parser(prog='./vexa package', description=__doc__, allow_abbrev=False,
                    formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--build', help="the shell's build folder (e.g. build/release)")
    parser.add_argument('--check-only', action='store_true', help='check the options, leave out the build, make nothing')
    parser.add_argument('--game', required=True, help="the game's page files, with index.html (and vexa.json)")
    parser.add_argument('--name', help='the name players see (default: the manifest\'s "name")')
    parser.add_argument('--id', help='reverse-domain id, e.g. com.example.mygame (default: the manifest\'s "id")')
    parser.add_argument('--version', help='the package\'s version (default: the manifest\'s, else 1.0.0)')
    parser.add_argument('--icon', help='an 8-bit PNG image (default: the manifest\'s, else the shell\'s icon)')
    parser.add_argument('--orientation', choices=sorted(DEVICE_OF_ORIENTATION))
    parser.add_argument('--device', help='the screen the game sees, WxH@DPI (default: the manifest\'s, else by '
                        'orientation, %s)' % ', '.join('%s %s' % item for item in sorted(DEVICE_OF_ORIENTATION.items())))
    parser.add_argument('--maintainer', help='"Name <address>" (default: the manifest\'s, else "%s")'
                        % DEFAULT_MAINTAINER)
    parser.add_argument('--description', help='one line (default: the manifest\'s, else "NAME, an HTML5 game")')
    parser.add_argument('--out', default=os.path.join(ROOT, 'build', 'packages'), help='where the packages go')
    args = parser.parse_args()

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
