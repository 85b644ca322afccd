#!/usr/bin/env python3
"""End-to-end checks of `./vexa package`: the demo packaged from this build, the .deb's
fields, and the launcher of the extracted .deb and of the unpacked .tar.gz run from
folders of their own, each installing the game into its own data folder.

    package_e2e.py --tool PATH --build DIR --game DIR CASE
"""
import argparse
import ctypes
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tarfile
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_e2e import (ADS_PAGE_COLOUR, Shell, WAIT_SECONDS, XUser, Xvfb, expect, expect_in_order, png_pixels,  # noqa: E402
                     run_case)

PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'pages')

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


def run_launcher(ctx, launcher, tree, label, env=None, extra=()):
    """Starts the launcher from a folder of its own with its own data home; returns the
    running shell once the game is ready, having checked where its files came from and went."""
    data_home = os.path.join(ctx.tmp, 'data-' + label)
    cwd = os.path.join(ctx.tmp, 'cwd-' + label)
    os.makedirs(cwd)
    started = time.monotonic()
    shell = Shell(launcher, None, None, env=dict({'XDG_DATA_HOME': data_home}, **(env or {})),
                  cwd=cwd, extra=extra)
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


def sound_script(ctx, after, then=()):
    """A --script that presses the settings button, making the shell's first sound, once a
    line matching after was logged and the events then have run."""
    script = os.path.join(ctx.tmp, 'sound.txt')
    events = ['wait-log %s %d' % (after, WAIT_SECONDS)] + list(then) + ['press Config']
    with open(script, 'w') as f:
        f.writelines('0 %s\n' % event for event in events)
    return ['--script', script]


def expect_sound_module_opened(shell, shell_dir):
    """The sound module of the shell installed in shell_dir (lib/ID) opened at the first
    sound, and Qt Multimedia with it."""
    module = os.path.join(os.path.realpath(shell_dir), 'lib', 'vexa-shell', 'libvexa-audio.so')
    shell.wait_for(r'^TRACE \S+ sound module ')
    opened = shell.matching(r'^TRACE \S+ sound module ')[0].split(' ', 4)[-1]
    expect(os.path.realpath(opened) == module and not shell.matching(r'without sound'),
           'sound module: %s' % shell.matching(r'sound'))
    shells = [pid for pid in pids_below(shell.proc.pid) if exe_of(pid).endswith('/vexa-shell')]
    expect(shells, 'no vexa-shell process below the launcher')
    expect(any('/libQt6Multimedia.so' in f for f in mapped_files(shells[0])),
           'Qt Multimedia is not mapped after the first sound')


def case_package(ctx):
    """The .deb's fields, its extracted launcher offscreen, its desktop entry, its sound
    module opened at the first sound; the .tar.gz unpacked elsewhere and run on an X server,
    whose window bears the game's name."""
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
    for needed in ('libqt6webenginewidgets6', 'libqt6webenginecore6-bin', 'libqt6widgets6', 'libsqlite3-0',
                   'libqt6multimedia6'):
        expect(needed in depends, 'Depends lacks %s: %s' % (needed, fields.get('Depends')))
    expect(fields.get('Description', '').startswith(GAME_NAME), 'Description: %r' % fields.get('Description'))

    extracted = os.path.join(ctx.tmp, 'deb')
    subprocess.run(['dpkg-deb', '-x', deb, extracted], check=True)
    tree = os.path.join(extracted, 'usr')
    unreadable = [os.path.relpath(os.path.join(root, name), tree) for root, folders, files in os.walk(tree)
                  for name in folders + files if not os.stat(os.path.join(root, name)).st_mode & 0o004]
    expect(not unreadable, 'not readable by every player: %s' % unreadable)
    programs = [os.path.join('games', GAME_ID), os.path.join('lib', GAME_ID, 'bin', 'vexa-shell')]
    expect(all(os.stat(os.path.join(tree, p)).st_mode & 0o001 for p in programs), 'not runnable by every player')
    entry = os.path.join(tree, 'share', 'applications', GAME_ID + '.desktop')
    validated = subprocess.run(['desktop-file-validate', entry], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               text=True)
    expect(validated.returncode == 0 and not validated.stdout.strip(), 'desktop entry: %s' % validated.stdout)
    with open(entry) as f:
        keys = dict(line.rstrip('\n').split('=', 1) for line in f if '=' in line)
    expect(keys.get('Name') == GAME_NAME, 'Name=%r' % keys.get('Name'))
    expect(os.access(os.path.join(tree, 'games', keys.get('Exec', '')), os.X_OK), 'Exec=%r' % keys.get('Exec'))
    expect(os.path.isfile(os.path.join(tree, 'share', 'pixmaps', keys.get('Icon', '') + '.png')),
           'Icon=%r' % keys.get('Icon'))
    deb_shell = run_launcher(ctx, os.path.join(tree, 'games', GAME_ID), tree, 'deb',
                             extra=sound_script(ctx, '^game_ready:'))
    expect_sound_module_opened(deb_shell, os.path.join(tree, 'lib', GAME_ID))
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
    run_launcher(ctx, os.path.join(tree, 'games', GAME_ID), tree, 'tar.gz', env=server.env)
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


STUDIO_ID = 'com.example.starrun'
STUDIO_MANIFEST = {'id': STUDIO_ID, 'name': 'Star Run', 'version': '1.4.2', 'maker': 'Example Studio',
                   'makerSite': 'https://studio.example.com/', 'homePage': None,
                   'description': 'Run among the stars', 'maintainer': 'Example Studio <games@example.com>'}
# Each named and argued in the note: the shell is installed as a private tree.
LINTIAN_ALLOWED = set()


def package_manifest_game(ctx, label, manifest):
    """The ads test page with a manifest, packaged with no option but --game: the .deb, and
    its tree extracted."""
    game = os.path.join(ctx.tmp, 'game-' + label)
    shutil.copytree(os.path.join(PAGES, 'ads'), game)
    with open(os.path.join(game, 'vexa.json'), 'w') as f:
        json.dump(manifest, f)
    out = os.path.join(ctx.tmp, 'packages-' + label)
    made = tool(ctx, '--build', ctx.build, '--game', game, '--out', out)
    expect(made.returncode == 0, 'packaging failed (%d): %s' % (made.returncode, made.stderr))
    deb = os.path.join(out, '%s_%s_%s.deb' % (STUDIO_ID, manifest['version'], subprocess.run(
        ['dpkg', '--print-architecture'], stdout=subprocess.PIPE, text=True).stdout.strip()))
    expect(os.path.isfile(deb), 'made: %s' % os.listdir(out))
    extracted = os.path.join(ctx.tmp, 'deb-' + label)
    subprocess.run(['dpkg-deb', '-x', deb, extracted], check=True)
    return deb, os.path.join(extracted, 'usr')


def check_fit_to_publish(deb, tree):
    """lintian (where installed) finds nothing but what the note argues; appstreamcli accepts
    the metadata; the icons, the copyright with the font's licence, the changelog are there."""
    if shutil.which('lintian'):
        found = subprocess.run(['lintian', '--no-tag-display-limit', deb], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True).stdout
        tags = [line for line in found.splitlines() if re.match(r'^[EW]: ', line)]
        unexpected = [t for t in tags if t.split()[2] not in LINTIAN_ALLOWED]
        expect(not unexpected, 'lintian: %s' % '\n'.join(unexpected))
        print('lintian: %d errors or warnings (%s)' % (len(tags), ', '.join(sorted({t.split()[2] for t in tags}))))
    else:
        print('lintian is not installed: not run')
    metainfo = os.path.join(tree, 'share', 'metainfo', STUDIO_ID + '.metainfo.xml')
    if shutil.which('appstreamcli'):
        validated = subprocess.run(['appstreamcli', 'validate', '--no-net', metainfo], stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True)
        expect(validated.returncode == 0, 'appstreamcli: %s' % validated.stdout)
    else:
        print('appstreamcli is not installed: not run')
    for size in (48, 64, 128, 256):
        icon = os.path.join(tree, 'share', 'icons', 'hicolor', '%dx%d' % (size, size), 'apps', STUDIO_ID + '.png')
        expect(os.path.isfile(icon), 'no %d pixel icon' % size)
        width, height, _ = png_pixels(icon)
        expect((width, height) == (size, size), '%s is %dx%d' % (icon, width, height))
    doc = os.path.join(tree, 'share', 'doc', STUDIO_ID)
    with open(os.path.join(doc, 'copyright')) as f:
        copyright_text = f.read()
    for needed in ('Files: usr/lib/%s/share/vexa-shell/assets/fonts/arial.ttf' % STUDIO_ID, 'License: bitstream-vera',
                   'Copyright: %d Example Studio' % time.gmtime().tm_year):
        expect(needed in copyright_text, 'the copyright lacks %r' % needed)
    expect(os.path.isfile(os.path.join(doc, 'changelog.gz')), 'no changelog')
    with open(os.path.join(tree, 'share', 'applications', STUDIO_ID + '.desktop')) as f:
        expect('StartupWMClass=%s\n' % STUDIO_ID in f.read(), 'the desktop entry names no StartupWMClass')


def window_id(display, title):
    listed = subprocess.run(['xwininfo', '-root', '-children', '-display', display], stdout=subprocess.PIPE,
                            text=True).stdout
    match = re.search(r'^\s*(0x[0-9a-f]+) "%s"' % re.escape(title), listed, re.M)
    expect(match, 'no top-level window titled %s: %s' % (title, listed))
    return match.group(1)


def window_class(display, title):
    return subprocess.run(['xprop', '-display', display, '-id', window_id(display, title), 'WM_CLASS'],
                          stdout=subprocess.PIPE, text=True).stdout


def stacking(user):
    """The top-level windows from the bottom up."""
    root = user.x11.XDefaultRootWindow(user.display)
    root_out, parent_out = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    user.x11.XQueryTree(user.display, root, ctypes.byref(root_out), ctypes.byref(parent_out), ctypes.byref(children),
                        ctypes.byref(count))
    order = [children[i] for i in range(count.value)]
    if children:
        user.x11.XFree(children)
    return order


def case_package_manifest(ctx):
    """A studio's game packaged from its manifest alone (name, maker, site, no home page, no
    ads named): fit to publish; run from the extracted .deb in a window it shows no test
    creative, has no Home, answers its rewarded request false at once, its window's class
    is its id, a second launch brings the window forward and exits 0 while the first runs
    on (a third one too), and the back key in the game asks to leave. The same game with ads
    "test" shows the test banner."""
    deb, tree = package_manifest_game(ctx, 'none', STUDIO_MANIFEST)
    fields = control_fields(deb)
    expect(fields.get('Package') == STUDIO_ID and fields.get('Version') == '1.4.2' and
           fields.get('Maintainer') == 'Example Studio <games@example.com>', 'fields: %s' % fields)
    check_fit_to_publish(deb, tree)
    with open(os.path.join(tree, 'share', STUDIO_ID, 'game', 'vexa.json')) as f:
        packaged = json.load(f)
    expect(packaged['ads'] == {'network': 'none'} and packaged['device'] == '1080x1920@420',
           'the packaged manifest: %s' % packaged)

    server = Xvfb('1280x1024')
    ctx.servers.append(server)
    display = server.env['DISPLAY']
    shot = os.path.join(ctx.tmp, 'shot.png')
    script = os.path.join(ctx.tmp, 'script.txt')
    with open(script, 'w') as f:
        # The game leaves after the second of two later launches: the first one's window
        # is looked at in between.
        f.write('0 wait-shown\n0 wait-log ^REWARDED \n0 press Home\n0 screenshot %s\n0 wait-log ^SINGLE INSTANCE 120\n'
                '0 wait-log ^SINGLE INSTANCE 120\n0 back\n0 press but_confirm\n' % shot)
    launcher = os.path.join(tree, 'games', STUDIO_ID)
    data_home = os.path.join(ctx.tmp, 'data-home')
    # One user's launches: one runtime folder, where the running game listens.
    env = dict(server.env, XDG_DATA_HOME=data_home, XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix='vexa-runtime-'))
    first = Shell(launcher, None, None, env=env, extra=['--script', script])
    ctx.shells.append(first)
    first.wait_for(r'^REWARDED ')
    first.wait_for(r'^SCREENSHOT ')
    expect('= "%s", "%s"' % (STUDIO_ID, STUDIO_ID) in window_class(display, 'Star Run'),
           'WM_CLASS, instance and class: %s' % window_class(display, 'Star Run'))
    # A window of another client over the game's, then the game launched again.
    game_window = int(window_id(display, 'Star Run'), 16)
    user = XUser(display)
    try:
        cover = user.own_window()
        expect(stacking(user).index(cover) > stacking(user).index(game_window), 'the cover is not over the game')

        def launch_again(which):
            started = time.monotonic()
            again = Shell(launcher, None, None, env=env)
            ctx.shells.append(again)
            status = again.wait_exit()
            print('%s launch: status %d after %.2f s' % (which, status, time.monotonic() - started))
            expect(status == 0, 'the %s launch: status %d: %s' % (which, status, again.log_tail()))
            expect(again.matching('its window came forward'), 'the %s launch said: %s' % (which, again.log_tail()))
        launch_again('second')
        deadline = time.monotonic() + WAIT_SECONDS
        while stacking(user).index(cover) > stacking(user).index(game_window):
            expect(time.monotonic() < deadline, 'the game\'s window did not come over the cover')
            time.sleep(0.1)
        expect(first.proc.poll() is None, 'the first launch ended')
        launch_again('third')
    finally:
        user.close()
    code = first.wait_exit()
    expect(code == 0, 'the game ended with status %s' % code)
    expect_in_order(first.lines, [
        r'^ADS: none \(the game shows no ads\)$',
        r"^TRACE \S+ evaluateJs vexaToGameRewardedEnded\(false,'e2e-extra-life'\)$",
        r'^SCRIPT press Home FAILED: ',
        r'^SINGLE INSTANCE: another launch of the game; its window comes forward$',
        r'^SINGLE INSTANCE: another launch of the game; its window comes forward$',
        r'^SCRIPT back$',
        r'^SCRIPT press but_confirm at ',
    ])
    expect(not first.matching(r'^Test ad network'), 'test ads: %s' % first.matching(r'^Test ad network'))
    width, height, rows = png_pixels(shot)
    expect(rows[-1].count(ADS_PAGE_COLOUR) == width, 'the last row is not all the page: %s' % set(rows[-1]))

    _, tree = package_manifest_game(ctx, 'test', dict(STUDIO_MANIFEST, ads={'network': 'test'}))
    with_ads = Shell(os.path.join(tree, 'games', STUDIO_ID), None, None,
                     env=dict(server.env, XDG_DATA_HOME=os.path.join(ctx.tmp, 'data-home-test')))
    ctx.shells.append(with_ads)
    with_ads.wait_for(r'^Test ad network: banner shown$')
    with_ads.wait_for(r'^TRACE \S+ setMargins 0 0 0 [1-9]')


BAD_MANIFESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data', 'manifests', 'bad.json')


def case_package_manifest_errors(ctx):
    """Every bad manifest vexa-shell refuses, the packager refuses with the same words, before
    building; a mistyped option is named with the one meant; --help needs no build."""
    with open(BAD_MANIFESTS, encoding='utf-8') as f:
        cases = json.load(f)['cases']
    out = os.path.join(ctx.tmp, 'packages')
    for number, case in enumerate(cases):
        game = os.path.join(ctx.tmp, 'game-%d' % number)
        shutil.copytree(ctx.game, game)
        with open(os.path.join(game, 'vexa.json'), 'w', encoding='utf-8') as f:
            f.write(case['text'])
        done = tool(ctx, '--check-only', '--game', game, '--name', 'Demo', '--id', 'com.example.demo', '--out', out)
        said = 'vexa package: %s: %s' % (os.path.join(game, 'vexa.json'), case['says'])
        expect(done.returncode == 2, '%s: status %d' % (case['text'], done.returncode))
        expect(any(line.startswith(said) for line in done.stderr.splitlines()),
               '%s: %s, not %r' % (case['text'], done.stderr, said))
    expect(not os.path.exists(out), '%s was written' % out)
    typo = tool(ctx, '--check-only', '--game', ctx.game, '--verison', '2')
    expect(typo.returncode == 2 and 'vexa package: --verison: no such option (did you mean --version?)' in typo.stderr,
           'a mistyped option: %d %s' % (typo.returncode, typo.stderr))
    helped = tool(ctx, '--help')
    expect(helped.returncode == 0 and 'vexa.json' in helped.stdout, '--help: %d %s' % (helped.returncode, helped.stderr))


def qt_hidden(command):
    """command under bwrap with the system's Qt out of sight: its libraries read as empty
    files and its plugin, helper and data folders as empty folders."""
    lib = '/usr/lib/x86_64-linux-gnu'
    masks = []
    for name in sorted(os.listdir(lib)):
        path = os.path.join(lib, name)
        if name.startswith('libQt6') and '.so' in name and not os.path.islink(path):
            masks += ['--ro-bind', '/dev/null', path]
    for folder in (os.path.join(lib, 'qt6'), '/usr/lib/qt6', '/usr/share/qt6'):
        if os.path.isdir(folder):
            masks += ['--tmpfs', folder]
    return ['bwrap', '--dev-bind', '/', '/'] + masks + ['--'] + command


def mapped_files(pid):
    with open('/proc/%d/maps' % pid) as f:
        return {line.split()[-1] for line in f if '/' in line}


def case_package_portable(ctx):
    """The portable archive carries its own Qt: unpacked and run with the system's Qt hidden
    (under bwrap), it reaches the game's page and saves, and plays a sound, every Qt
    library the shell maps (Qt Multimedia, opened by the sound module, among them) and the
    web engine's helper being the archive's; the Debian package's shell cannot start there
    at all."""
    expect(shutil.which('bwrap'), 'bwrap is not installed')
    game = os.path.join(ctx.tmp, 'saves')
    shutil.copytree(os.path.join(PAGES, 'saves'), game)
    with open(os.path.join(game, 'vexa.json'), 'w') as f:
        json.dump({'id': STUDIO_ID, 'name': 'Saves', 'version': '1.0.0'}, f)
    out = os.path.join(ctx.tmp, 'packages')
    made = tool(ctx, '--build', ctx.build, '--game', game, '--out', out)
    expect(made.returncode == 0, 'packaging failed (%d): %s' % (made.returncode, made.stderr))
    archive = os.path.join(out, '%s-1.0.0.tar.gz' % STUDIO_ID)
    deb = [f for f in os.listdir(out) if f.endswith('.deb')][0]
    print('portable archive %d MiB, .deb %d MiB' % (os.path.getsize(archive) >> 20,
                                                     os.path.getsize(os.path.join(out, deb)) >> 20))
    unpacked = os.path.join(ctx.tmp, 'portable')
    with tarfile.open(archive) as tar:
        tar.extractall(unpacked)
    tree = os.path.join(unpacked, '%s-1.0.0' % STUDIO_ID)
    qt = os.path.realpath(os.path.join(tree, 'lib', STUDIO_ID, 'qt'))
    expect(os.path.isfile(os.path.join(tree, 'share', 'doc', STUDIO_ID, 'bundled', 'libqt6core6.copyright')),
           'the bundled Qt\'s licence is not carried')

    # The control: the same shell without its own Qt does not start with the system's hidden.
    extracted = os.path.join(ctx.tmp, 'deb')
    subprocess.run(['dpkg-deb', '-x', os.path.join(out, deb), extracted], check=True)
    control = subprocess.run(qt_hidden([os.path.join(extracted, 'usr', 'lib', STUDIO_ID, 'bin', 'vexa-shell'),
                                        '--version']), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    expect(control.returncode != 0, 'the system\'s Qt is not hidden: %s' % control.stdout)

    data_home = os.path.join(ctx.tmp, 'data-home')
    hidden = os.path.join(ctx.tmp, 'qt-hidden')
    with open(hidden, 'w') as f:
        f.write('#!/bin/sh\nexec %s "$@"\n' % ' '.join(shlex.quote(a) for a in qt_hidden(
            [os.path.join(tree, 'games', STUDIO_ID)])))
    os.chmod(hidden, 0o755)
    # The page never says it is ready, which brings the settings button: the script says it for it.
    ready = 'eval window.vexaShell.postMessage(\'{"action":"game_ready"}\')'
    shell = Shell(hidden, None, None, env={'XDG_DATA_HOME': data_home},
                  extra=sound_script(ctx, '^E2E DONE$', then=[ready]))
    ctx.shells.append(shell)
    shell.wait_for(r'^E2E DONE$')
    expect(shell.matching(r'^READBACK '), 'no save read back: %s' % shell.log_tail())
    # Qt Multimedia among the shell's Qt below, from the archive too.
    expect_sound_module_opened(shell, os.path.join(tree, 'lib', STUDIO_ID))
    shells = [pid for pid in pids_below(shell.proc.pid) if exe_of(pid).endswith('/vexa-shell')]
    expect(shells, 'no vexa-shell process below the launcher')
    qt_files = [f for f in mapped_files(shells[0]) if 'libQt6' in f]
    expect(qt_files and all(f.startswith(qt + os.sep) for f in qt_files), 'Qt mapped from: %s' % sorted(qt_files))
    helpers = [exe_of(pid) for pid in pids_below(shell.proc.pid) if exe_of(pid).endswith('QtWebEngineProcess')]
    expect(helpers and all(h.startswith(qt + os.sep) for h in helpers), 'web engine helpers: %s' % helpers)
    expect(os.path.isfile(os.path.join(data_home, STUDIO_ID, 'prefs.sqlite')), 'no saved games database')


def pids_below(pid):
    found, todo = [], [pid]
    while todo:
        current = todo.pop()
        found.append(current)
        try:
            with open('/proc/%d/task/%d/children' % (current, current)) as f:
                todo += [int(child) for child in f.read().split()]
        except OSError:
            pass
    return found


def exe_of(pid):
    try:
        return os.readlink('/proc/%d/exe' % pid)
    except OSError:
        return ''


CASES = {'package': case_package, 'package-portable': case_package_portable, 'package-manifest-errors': case_package_manifest_errors, 'package-errors': case_package_errors, 'package-manifest': case_package_manifest}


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
