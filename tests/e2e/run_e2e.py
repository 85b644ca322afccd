#!/usr/bin/env python3
"""End-to-end checks of vexa-shell: the real executable, the real web engine, real pages.

Each case starts vexa-shell (offscreen unless it says otherwise) on a test page from
tests/e2e/pages with a fresh data folder, reads its standard output line by line and
checks what the shell logged and what the page reported back through "trace" messages.
Every wait has a deadline; the shell is also started with --run-for as a last resort.

    run_e2e.py --shell PATH --pages DIR CASE
"""
import argparse
import ctypes
import ctypes.util
import ctypes
import functools
import http.server
import json
import os
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request
import zlib

WAIT_SECONDS = 40       # longest wait for one expected line
RUN_FOR_SECONDS = 90    # the shell quits by itself after this, whatever happens


NO_DATA_DIR = ''        # as data_dir: no --data-dir option
INSTALL_RECORD = '.vexa-install'  # the installer's record in the page's folder


class Failure(Exception):
    pass


def environment(changes):
    """This process's environment with changes: a value of None removes its variable."""
    env = dict(os.environ)
    for key, value in changes.items():
        if value is None:
            env.pop(key, None)
        else:
            env[key] = value
    return env


class Shell:
    """A running vexa-shell and the lines it printed so far."""

    def __init__(self, exe, game, data_dir, env=None, extra=(), read_stdout=True, read_stderr=True, cwd=None,
                 run_for=RUN_FOR_SECONDS):
        self.lines = []
        self.cond = threading.Condition()
        full_env = environment({'QT_QPA_PLATFORM': 'offscreen', **(env or {})})
        full_env.setdefault('XDG_RUNTIME_DIR', tempfile.mkdtemp(prefix='vexa-e2e-xdg-'))
        # No game: the demo compiled into the executable.
        game_args = ['--game', game] if game else []
        # No data folder: the one the executable chooses.
        data_args = ['--data-dir', data_dir] if data_dir else []
        # run_for None: no time limit (the case stops the shell, or waits for it to end).
        run_for_args = ['--run-for', str(run_for)] if run_for is not None else []
        command = [exe] + game_args + data_args + run_for_args + ['--trace'] + list(extra)
        # Not read: a pipe that fills and stays full, and no file of it here.
        self.stderr = tempfile.TemporaryFile() if read_stderr else None
        self.proc = subprocess.Popen(command, stdout=subprocess.PIPE,
                                     stderr=self.stderr if read_stderr else subprocess.PIPE, env=full_env,
                                     cwd=cwd, start_new_session=True)
        # Not read: the pipe fills and stays full, as under a reader that went away.
        self.reader = threading.Thread(target=self._read if read_stdout else lambda: None, daemon=True)
        self.reader.start()

    def _read(self):
        for raw in self.proc.stdout:
            with self.cond:
                self.lines.append(raw.decode('utf-8', 'replace').rstrip('\n'))
                self.cond.notify_all()
        with self.cond:
            self.cond.notify_all()

    def wait_for(self, pattern, count=1, timeout=WAIT_SECONDS):
        """The count-th line matching pattern (a regular expression), waiting for it."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        # Each line is looked at once: a shell that prints hundreds of thousands of lines
        # must not make the wait quadratic.
        seen, found = 0, 0
        with self.cond:
            while True:
                while seen < len(self.lines):
                    line = self.lines[seen]
                    seen += 1
                    if regex.search(line):
                        found += 1
                        if found == count:
                            return line
                if self.proc.poll() is not None and not self.reader.is_alive():
                    raise Failure('vexa-shell ended (status %s) before a line matching %r'
                                  % (self.proc.returncode, pattern))
                left = deadline - time.monotonic()
                if left <= 0:
                    raise Failure('no line matching %r within %d s' % (pattern, timeout))
                self.cond.wait(min(left, 0.5))

    def wait_exit(self, timeout=WAIT_SECONDS):
        """The exit status once the shell has ended by itself, waiting for it, and for the
        lines it printed before it ended: the reader may be behind the exit."""
        try:
            status = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure('vexa-shell still runs %d s later' % timeout)
        self.reader.join(timeout)
        return status

    def wait_for_after(self, after, pattern, count=1):
        """The count-th line matching pattern after the first line matching after."""
        self.wait_for(after)
        regex = re.compile(after)
        with self.cond:
            start = next(i for i, line in enumerate(self.lines) if regex.search(line))
            before = sum(1 for line in self.lines[:start + 1] if re.search(pattern, line))
        return self.wait_for(pattern, count=before + count)

    def matching(self, pattern):
        regex = re.compile(pattern)
        with self.cond:
            return [line for line in self.lines if regex.search(line)]

    def stop(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(20)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()
        # Helper processes of the web engine go with their session.
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.reader.join(5)
        return self.proc.returncode

    def renderer_pids(self):
        """Web-engine renderer processes below the shell. Chromium forks them from its
        zygote, so they keep the zygote's command line: a zygote's child is a renderer."""
        children = {}
        for entry in os.listdir('/proc'):
            if not entry.isdigit():
                continue
            try:
                with open('/proc/%s/stat' % entry) as f:
                    parent = int(f.read().rsplit(')', 1)[1].split()[1])
                with open('/proc/%s/cmdline' % entry, 'rb') as f:
                    cmdline = f.read().replace(b'\0', b' ').decode('utf-8', 'replace')
            except (OSError, IndexError, ValueError):
                continue
            children.setdefault(parent, []).append((int(entry), cmdline))
        found, todo = [], [(self.proc.pid, '')]
        while todo:
            pid, parent_cmdline = todo.pop()
            for child, cmdline in children.get(pid, []):
                todo.append((child, cmdline))
                if '--type=renderer' in cmdline or '--type=zygote' in parent_cmdline:
                    found.append(child)
        return found

    def stderr_lines(self):
        # pread: the shell writes through the same open file, so its offset must not move.
        fd = self.stderr.fileno()
        return os.pread(fd, os.fstat(fd).st_size, 0).decode('utf-8', 'replace').splitlines()

    def wait_for_stderr(self, pattern, timeout=WAIT_SECONDS):
        """The first line of standard error matching pattern, waiting for it."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        while True:
            found = [line for line in self.stderr_lines() if regex.search(line)]
            if found:
                return found[0]
            if self.proc.poll() is not None:
                raise Failure('vexa-shell ended (status %s) before a line matching %r on standard error'
                              % (self.proc.returncode, pattern))
            if time.monotonic() > deadline:
                raise Failure('no line matching %r on standard error within %d s' % (pattern, timeout))
            time.sleep(0.05)

    def log_tail(self, n=80):
        with self.cond:
            out = '\n'.join(self.lines[-n:])
        if self.stderr is None:
            return out
        return out + '\n--- stderr (tail) ---\n' + '\n'.join(self.stderr_lines()[-15:])


class Xvfb:
    """An X server of the case's own, without a window manager, for cases that need a real
    window. It chooses a free display itself (-displayfd), so cases running side by side
    never race for one."""

    def __init__(self, size):
        exe = shutil.which('Xvfb')
        expect(exe is not None, 'Xvfb is not installed')
        read, write = os.pipe()
        self.proc = subprocess.Popen([exe, '-displayfd', str(write), '-screen', '0', size + 'x24', '-nolisten', 'tcp'],
                                     pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     start_new_session=True)
        os.close(write)
        number = b''
        deadline = time.monotonic() + WAIT_SECONDS
        while not number.endswith(b'\n'):
            ready, _, _ = select.select([read], [], [], max(0, deadline - time.monotonic()))
            chunk = os.read(read, 16) if ready else b''
            if not chunk:
                os.close(read)
                self.stop()
                raise Failure('Xvfb did not start')
            number += chunk
        os.close(read)
        # The shell's environment: this display, no other platform or desktop to pick.
        self.env = {'QT_QPA_PLATFORM': None, 'XDG_CURRENT_DESKTOP': None, 'WAYLAND_DISPLAY': None,
                    'DISPLAY': ':' + number.decode().strip()}

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def traced(line, prefix):
    """The text a page traced after prefix. The bridge logs a trace message's text as
    written in the JSON message, escapes included; this undoes them."""
    return json.loads('"' + line[len(prefix):] + '"')


def expect(condition, message):
    if not condition:
        raise Failure(message)


def expect_in_order(lines, patterns):
    """Each pattern matches a line after the line the previous one matched."""
    position = 0
    for pattern in patterns:
        regex = re.compile(pattern)
        while position < len(lines) and not regex.search(lines[position]):
            position += 1
        expect(position < len(lines), 'expected, in this order: %s; missing from there on: %r'
               % (patterns, pattern))
        position += 1


def wait_in_order(shell, patterns, timeout=WAIT_SECONDS):
    """Waits until lines matching the patterns have come, in this order."""
    deadline = time.monotonic() + timeout
    while True:
        with shell.cond:
            lines = list(shell.lines)
        try:
            return expect_in_order(lines, patterns)
        except Failure:
            if time.monotonic() > deadline or (shell.proc.poll() is not None and not shell.reader.is_alive()):
                raise
        with shell.cond:
            if len(shell.lines) == len(lines):
                shell.cond.wait(0.5)


# ---- cases ---------------------------------------------------------------------------

def case_handshake(ctx):
    """game_init and game_ready in the protocol's order; queued early messages kept in order.
    The data folder's name has a space: the loaded URL is logged as it was loaded, "%20"."""
    data = os.path.join(ctx.tmp, 'data folder')
    shell = ctx.start('handshake', data_dir=data)
    shell.wait_for(r'^E2E DONE$')
    start_url = 'file://' + data.replace(' ', '%20') + '/page/index.html'
    expect(shell.matching(r'^CallOnLoaded\[') == ['CallOnLoaded[%s]' % start_url],
           'loads logged: %s, expected %s' % (shell.matching(r'^CallOnLoaded\['), start_url))
    expect_in_order(shell.lines, [
        r'^EARLY 1$', r'^EARLY 2$', r'^EARLY 3$',
        r'^game_init$', r'^portrait e2e-handshake$',
        r'^TRACE \S+ evaluateJs vexaToGameStartPreloader\(\)$',
        r'^VISIBILITY visible$',
        r'^HIDDEN TIMER prompt$',
        r'^game_ready:english$',
        r"^TRACE \S+ evaluateJs vexaToGameSetLanguage\('english'\)$",
        r'^TRACE \S+ evaluateJs vexaToGameStartGame\(\)$',
        r"^TRACE \S+ evaluateJs typeof vexaToGameUnmute === 'function' && vexaToGameUnmute\(\)$",
        r'^TRACE \S+ setVisible true$',
        r"^RECEIVED StartPreloader,SetLanguage\(english\),StartGame,Unmute$",
    ])
    # The view stays hidden, with no margins, until game_ready.
    expect_in_order(shell.lines, [r'^TRACE \S+ setMargins 0 0 0 0$', r'^TRACE \S+ setVisible false$',
                                  r'^TRACE \S+ loadUrl file://', r'^game_ready:'])


LANGUAGES = [
    # system locale, the language the page must be told
    ('it_IT.UTF-8', 'italian'),
    ('fr_FR.UTF-8', 'french'),
    ('de_DE.UTF-8', 'german'),
    ('pt_BR.UTF-8', 'portuguese'),
    ('es_ES.UTF-8', 'spanish'),
    ('ja_JP.UTF-8', 'english'),  # not one of the six: the default
]


def case_language(ctx):
    """The system language (QLocale) reaches the page, and the sound state with it."""
    for locale, language in LANGUAGES:
        shell = ctx.start('handshake', env={'LANG': locale, 'LC_ALL': locale, 'LANGUAGE': None})
        line = shell.wait_for(r'^RECEIVED ')
        expect(line == 'RECEIVED StartPreloader,SetLanguage(%s),StartGame,Unmute' % language,
               '%s: the page received %r' % (locale, line))
        expect(shell.matching(r'^game_ready:%s$' % language), '%s: no game_ready:%s' % (locale, language))
        shell.stop()


SAVED_TEXT = 'it\'s "quoted", a \\ backslash, a / slash, [brackets] {braces} and \u00e9'


def case_saves(ctx):
    """Saved games round-trip exactly and are still there after a restart on the same data folder."""
    for run, previous in [(1, 'false'), (2, None)]:
        shell = ctx.start('saves')
        shell.wait_for(r'^E2E DONE$')
        loaded = traced(shell.wait_for(r'^LOADED '), 'LOADED ')
        readback = traced(shell.wait_for(r'^READBACK '), 'READBACK ')
        record = json.dumps({'count': run, 'text': SAVED_TEXT, 'list': [1, 2.5, -300, True, None]},
                            separators=(',', ':'), ensure_ascii=False)
        if previous is None:
            previous = json.dumps({'count': run - 1, 'text': SAVED_TEXT, 'list': [1, 2.5, -300, True, None]},
                                  separators=(',', ':'), ensure_ascii=False)
        expect(loaded == previous, 'launch %d loaded %s, expected %s' % (run, loaded, previous))
        expect(readback == record, 'launch %d read back %s, expected %s' % (run, readback, record))
        expect(shell.matching(r'^STRING same$'), 'launch %d: the saved string came back different: %s'
               % (run, shell.matching(r'^STRING ')))
        code = shell.stop()
        expect(code == 0, 'launch %d ended with status %s' % (run, code))


def case_web_storage(ctx):
    """The page's localStorage, IndexedDB and HTTP cache last from one launch to the next on
    the same data folder, kept in its web profile beside the database; another game, on a
    data folder given or on its own default one, finds none of it."""
    site_dir = os.path.join(ctx.tmp, 'site')
    os.makedirs(site_dir)
    with open(os.path.join(site_dir, 'cached.txt'), 'w') as f:
        f.write('from the site')
    site = Site(site_dir, CacheableHandler)
    games = [os.path.join(ctx.tmp, name) for name in ('game', 'other-game')]
    for game in games:
        shutil.copytree(os.path.join(ctx.pages, 'storage'), game)
        with open(os.path.join(game, 'config.js'), 'w') as f:
            f.write('window.CACHE_URL = %s;\n' % json.dumps(site.origin + '/cached.txt'))
    try:
        def launch(game, data, found, stored, requests, env=None):
            where = '%s on %s' % (os.path.basename(game), data or 'its default data folder')
            shell = ctx.start(game, data_dir=data, env=env)
            line = shell.wait_for(r'^(FOUND|STORAGE FAILED) ')
            expect(line == 'FOUND local=%s indexeddb=%s' % (found, found), '%s: %s' % (where, line))
            shell.wait_for(r'^STORED %d$' % stored)
            expect(shell.wait_for(r'^(FETCHED|STORAGE FAILED) ') == 'FETCHED from the site',
                   '%s: %s' % (where, shell.matching(r'^(FETCHED|STORAGE FAILED) ')))
            expect(len(site.server.requests) == requests, '%s: after it the site was asked %d times, not %d'
                   % (where, len(site.server.requests), requests))
            code = shell.stop()
            expect(code == 0, '%s: the shell ended with status %s' % (where, code))

        data = os.path.join(ctx.tmp, 'data')
        launch(games[0], data, 'none', 1, 1)
        launch(games[0], data, '1', 2, 1)  # the answer came from the disk cache
        expect(os.path.isdir(os.path.join(data, 'web-profile')), 'no web-profile folder in the data folder')
        # Chromium counts every file:// page as one origin: only the profile keeps two games apart.
        launch(games[1], os.path.join(ctx.tmp, 'other-data'), 'none', 1, 2)
        # Without --data-dir too: each game's own default data folder.
        home = {'HOME': os.path.join(ctx.tmp, 'home'), 'XDG_DATA_HOME': os.path.join(ctx.tmp, 'xdg-data')}
        launch(games[0], NO_DATA_DIR, 'none', 1, 3, home)
        launch(games[1], NO_DATA_DIR, 'none', 1, 4, home)
        launch(games[0], NO_DATA_DIR, '1', 2, 4, home)
    finally:
        site.close()


LIMIT_BYTES = 16 * 1024 * 1024   # communicatorManager::kMaxMessageBytes
LINE_BYTES = 4096                # Log::kMaxLineBytes


def case_limits(ctx):
    """A message over the size limit is dropped with its line, in the page, which counts its
    UTF-8 bytes (the bridge drops one that crosses anyway), and the shell goes on; an
    8 MiB save round-trips unchanged; no log line is longer than the line limit."""
    shell = ctx.start('limits')
    shell.wait_for(r'^E2E DONE$')
    over_in_bytes = len(json.dumps({'action': 'set_save_data', 'key': 'e2e-over', 'data': ''},
                                   separators=(',', ':'))) + LIMIT_BYTES
    dropped = shell.matching(r'^MESSAGE DROPPED: ')
    # Both stay in the page, which counts UTF-8 bytes: the second has fewer UTF-16 units
    # than the limit, but two bytes each.
    expect(dropped == ['MESSAGE DROPPED: %d bytes in the page, more than the limit of %d' % (LIMIT_BYTES + 1,
                                                                                              LIMIT_BYTES),
                       'MESSAGE DROPPED: %d bytes in the page, more than the limit of %d' % (over_in_bytes,
                                                                                              LIMIT_BYTES)],
           'dropped: %s' % dropped)
    expect(shell.matching(r'^BIG same$'), 'the 8 MiB save came back as %s' % shell.matching(r'^BIG '))
    expect(shell.matching(r'^OVER false$'), 'the oversized save was stored: %s' % shell.matching(r'^OVER '))
    long_lines = [len(line.encode()) for line in shell.lines if len(line.encode()) > LINE_BYTES + 64]
    expect(not long_lines, 'log lines of %s bytes' % long_lines)
    expect(shell.matching(r'^SAVEDATA$') and shell.matching(r'more bytes\]$'),
           'the save was not logged shortened')
    code = shell.stop()
    expect(code == 0, 'the shell ended with status %s' % code)


def resident_bytes(pid):
    with open('/proc/%d/status' % pid) as f:
        for line in f:
            if line.startswith('VmRSS:'):
                return int(line.split()[1]) * 1024
    raise Failure('no VmRSS for %d' % pid)


def case_memory(ctx):
    """After 60 saves of 16 MiB under keys of their own the shell's resident size is back near
    what it was before them: it keeps what is live, not what was ever saved."""
    # Nearly 1 GiB crosses the bridge: on a loaded two-core machine that can outlast the
    # shell's usual run, so it runs until every save has been waited for.
    shell = ctx.start('memory', run_for=None)
    shell.wait_for(r'^E2E START$')
    before = resident_bytes(shell.proc.pid)
    for count in range(1, 61):
        shell.wait_for(r'^SAVEDATA$', count=count)
    shell.wait_for(r'^E2E DONE$')
    after = resident_bytes(shell.proc.pid)
    print('resident before the saves %.0f MiB, after %.0f MiB' % (before / 2**20, after / 2**20))
    expect(after < before + 160 * 2**20, 'resident %.0f MiB after the saves, %.0f MiB before'
           % (after / 2**20, before / 2**20))
    expect(not shell.matching(r'^SAVEDATA FAILED'), 'a save failed: %s' % shell.matching(r'^SAVEDATA FAILED'))


def case_signals(ctx):
    """SIGXFSZ is logged and the shell goes on; another fatal signal is logged and ends it as
    that signal; a web-profile that is not a folder is logged."""
    data = os.path.join(ctx.tmp, 'data')
    os.makedirs(data)
    with open(os.path.join(data, 'web-profile'), 'w') as f:
        f.write('a file where the page storage goes')
    shell = ctx.start('handshake', data_dir=data)
    shell.wait_for(r'^E2E DONE$')
    expect(shell.matching(r'^WEB PROFILE UNAVAILABLE: .*web-profile is not a folder'),
           'no line on the web profile: %s' % shell.matching(r'WEB PROFILE'))
    os.kill(shell.proc.pid, signal.SIGXFSZ)
    shell.wait_for(r'^SIGNAL SIGXFSZ: ')
    expect(shell.proc.poll() is None, 'SIGXFSZ ended the shell')
    os.kill(shell.proc.pid, signal.SIGQUIT)
    shell.wait_for(r'^FATAL SIGNAL SIGQUIT$')
    shell.proc.wait(20)
    code = shell.stop()
    expect(code == -signal.SIGQUIT, 'the shell ended with status %s' % code)


def case_origin(ctx):
    """A frame cannot reach the channel; the page cannot leave for a file page outside its
    folder, so nothing of that page is heard."""
    # Beside the installed page, in the data folder, which is not the page's.
    foreign = os.path.join(ctx.tmp, 'data', 'foreign')
    shutil.copytree(os.path.join(ctx.pages, 'foreign'), foreign)
    shell = ctx.start('origin', data_dir=os.path.join(ctx.tmp, 'data'))
    expect(shell.wait_for(r'^ALLOWED PAGE$'), 'the installed page was not heard')
    iframe = shell.wait_for(r'^IFRAME ')
    expect(iframe == 'IFRAME vexaShell=undefined qt=undefined parent=SecurityError',
           'the frame got further than it may: %s' % iframe)
    foreign_page = 'file://' + os.path.join(foreign, 'index.html')
    shell.wait_for(r'^FILE REFUSED: %s$' % re.escape(foreign_page))
    shell.wait_for(r'^CallOnError\[.*%s' % re.escape(foreign_page))
    expect(not shell.matching(r'IFRAME_SENT'), 'a message from the frame arrived')
    expect(not shell.matching(r'FOREIGN_TRACE'), 'the foreign page ran')
    expect(not shell.matching(r'^SAVEDATA$'), 'the foreign page saved data')


def case_files(ctx):
    """An installed page loads its own script, image, sound and XHR of its own file; a
    synchronous XHR of a file outside its folder, or of the shell's database, fails and is
    logged once."""
    shell = ctx.start('files')
    shell.wait_for(r'^E2E DONE$')
    for expected in ['SCRIPT ran', 'OWN read the page\'s own data', 'IMAGE 3x2', 'SOUND 0.1 s',
                     'OUTSIDE failed NetworkError', 'OUTSIDE AGAIN failed NetworkError',
                     'DATABASE failed NetworkError']:
        expect(shell.matching('^%s$' % re.escape(expected)), 'no line %r; the page said: %s'
               % (expected, shell.matching(r'^(SCRIPT|OWN|OUTSIDE|IMAGE|SOUND) ')))
    database = 'file://' + os.path.join(ctx.tmp, 'data', 'prefs.sqlite')
    refused = shell.matching(r'^FILE REFUSED: ')
    expect(refused == ['FILE REFUSED: file:///etc/passwd', 'FILE REFUSED: ' + database],
           'refusals logged: %s' % refused)
    expect(os.path.exists(os.path.join(ctx.tmp, 'data', 'prefs.sqlite')), 'no database where the page looked')


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class CacheableHandler(QuietHandler):
    """Answers as a content server would: cacheable for an hour, to pages of any origin."""

    def end_headers(self):
        self.send_header('Cache-Control', 'max-age=3600')
        self.send_header('Access-Control-Allow-Origin', '*')
        super().end_headers()

    def do_GET(self):
        self.server.requests.append(self.path)
        super().do_GET()


class Site:
    """A web server on the loopback interface, on a free port, serving one folder; the
    paths it was asked for in requests."""

    def __init__(self, folder, handler=QuietHandler):
        handler = functools.partial(handler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.server.requests = []
        self.origin = 'http://127.0.0.1:%d' % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def case_web(ctx):
    """A file page loads a script and an image from a web server; after it navigates to
    that server, the page there is not obeyed: its messages are refused with the line."""
    site_dir = os.path.join(ctx.tmp, 'site')
    os.makedirs(site_dir)
    with open(os.path.join(site_dir, 'remote.js'), 'w') as f:
        f.write('window.remoteScriptRan = true;\n')
    with open(os.path.join(site_dir, 'dot.svg'), 'w') as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="5" height="4"><rect width="5" height="4"/></svg>')
    with open(os.path.join(site_dir, 'remote.html'), 'w') as f:
        f.write('<!DOCTYPE html><script>window.vexaShell.postMessage(JSON.stringify('
                '{action: "trace", message: "REMOTE TRACE"}));</script>')
    site = Site(site_dir)
    try:
        game = os.path.join(ctx.tmp, 'web-game')
        os.makedirs(game)
        with open(os.path.join(ctx.pages, 'web', 'index.html')) as f:
            page = f.read().replace('__SITE__', site.origin)
        with open(os.path.join(game, 'index.html'), 'w') as f:
            f.write(page)
        shell = ctx.start(game)
        refused = shell.wait_for(r'^MESSAGE REFUSED FROM:')
        expect(shell.matching(r'^REMOTE SCRIPT ran$'), 'the remote script: %s' % shell.matching(r'^REMOTE '))
        expect(shell.matching(r'^REMOTE IMAGE 5x4$'), 'the remote image: %s' % shell.matching(r'^REMOTE '))
        expect(refused == 'MESSAGE REFUSED FROM:' + site.origin, 'refused as %s' % refused)
        expect(shell.matching(r'REMOTE TRACE\"\}\]$') and not shell.matching(r'^REMOTE TRACE$'),
               'the remote page was obeyed or not heard: %s' % shell.matching(r'REMOTE TRACE'))
    finally:
        site.close()


def case_console(ctx):
    """The page's console messages reach standard error with their level and the place of the
    call in the game's own folder (not the installed copy); objects and arrays as JSON, the
    console's format applied, errors (caught or not) with their stack, each once; a long one
    cut at the log's line limit. Standard output keeps the shell's log lines only."""
    shell = ctx.start('console')
    shell.wait_for(r'^E2E DONE$')
    game = os.path.realpath(os.path.join(ctx.pages, 'console'))
    with open(os.path.join(game, 'index.html')) as f:
        line_of = {text: number for number, line in enumerate(f, 1)
                   for text in ['E2E LOG', 'E2E INFO', 'E2E WARN', 'E2E ERROR'] if text in line}
    page = os.path.join(game, 'index.html')
    more = os.path.join(game, 'js', 'more.js')
    # A line break in a message is written as a backslash and n: one line per message.
    expected = ['CONSOLE %s %s:%d: %s' % (level, page, line_of[text], printed)
                for level, text, printed in [('info', 'E2E LOG', 'E2E LOG'), ('info', 'E2E INFO', 'E2E INFO'),
                                             ('warning', 'E2E WARN', 'E2E WARN'),
                                             ('error', 'E2E ERROR', 'E2E ERROR\\nsecond line')]]
    expected += ['CONSOLE info %s:1: {"level":3,"names":["a","b"],"nested":{"ok":true}}' % more,
                 'CONSOLE info %s:2: 7 of ten [1,2]' % more,
                 'CONSOLE warning %s:4: {"name":"loop","self":"[circular]"}' % more]
    shell.wait_for_stderr(r'Uncaught ')
    console = [line for line in shell.stderr_lines() if line.startswith('CONSOLE ')]
    expect(console[:len(expected)] == expected, 'standard error had %s, expected %s' % (console, expected))
    rest = console[len(expected):]
    expect(len(rest) == 3, 'after the plain lines: %s' % rest)
    caught, long_line, uncaught = rest
    expect(caught.startswith('CONSOLE error %s:6: caught TypeError: bad thing\\n    at fails (%s:5:' % (more, more)),
           'a caught error: %s' % caught)
    expect(long_line.startswith('CONSOLE info %s:7: E2E LONG xxx' % more) and long_line.endswith(' more bytes]') and
           len(long_line.encode()) < LINE_BYTES + 64, 'a long line: %s...%s' % (long_line[:80], long_line[-40:]))
    expect(uncaught.startswith("CONSOLE error %s:8: Uncaught TypeError: Cannot read properties of null "
                               "(reading 'x')\\n    at later (%s:8:" % (more, more)), 'an uncaught error: %s' % uncaught)
    expect(not shell.matching(r'CONSOLE|E2E (LOG|INFO|WARN|ERROR)'),
           'console text on standard output: %s' % shell.matching(r'CONSOLE|E2E (LOG|INFO|WARN|ERROR)'))


def case_dialogs(ctx):
    """A page that greets with alert() and asks with confirm() and prompt() as it loads goes on
    offscreen, where nobody could answer: each dialog is logged on one line and dismissed at
    once, confirm() false and prompt() null, in the page's order."""
    shell = ctx.start('dialogs')
    # Standard output and standard error are written apart: each waited for on its own.
    shell.wait_for(r'^PAGE DIALOG DISMISSED: prompt ')
    shell.wait_for_stderr(r'DIALOGS ANSWERED ')
    expect_in_order(shell.lines, [r'^PAGE DIALOG DISMISSED: alert "Welcome!\\nTwo lines" \(offscreen, ',
                                  r'^PAGE DIALOG DISMISSED: confirm "Start over\?" ',
                                  r'^PAGE DIALOG DISMISSED: prompt "Your name\?" '])
    answered = [line for line in shell.stderr_lines() if 'DIALOGS ANSWERED ' in line]
    expect(answered[0].endswith('DIALOGS ANSWERED [false,null]'), 'the page was answered: %s' % answered)


def case_windows(ctx):
    """A plain game's own links to the web, a window opened by script and a link with
    target="_blank", reach the system when the player taps them, under the rules of the
    bridge's links; the window the page opens at its start, untapped, does not."""
    untapped = 'https://example\\.com/e2e-untapped'
    # One launch per link: the links' one a second stays out of it.
    for y, name in [(250, 'e2e-open'), (50, 'e2e-blank')]:
        script = os.path.join(ctx.tmp, '%s.txt' % name)
        with open(script, 'w') as f:
            f.write('0 wait-shown\n0 tap-css 50 %d\n0 wait-log ^OPENURL .*%s\n' % (y, name))
        shell = ctx.start('windows', data_dir=os.path.join(ctx.tmp, name), extra=['--script', script])
        shell.wait_for(r'^SCRIPT wait-log matched: OPENURL .*%s$' % name)
        code = shell.stop()
        expect(code == 0, '%s: vexa-shell ended with status %s' % (name, code))
        expect_in_order(shell.lines, [r'^WINDOW REQUESTED: %s$' % untapped, UNTAPPED_LINK + untapped + '$'])
        expect_in_order(shell.lines, [r'^SCRIPT tap-css 50 %d$' % y, r'^WINDOW REQUESTED: https://example\.com/%s$' % name,
                                      r'^OPENURL .*: https://example\.com/%s$' % name])
        expect(not shell.matching(r'^OPENURL .*e2e-untapped'), '%s: the untapped window reached the system' % name)


UNTAPPED_LINK = r'^LINK DROPPED: no tap or key of the player\'s on the page in the last 2 s: '


def start_links(ctx, env=None):
    """The links page, tapped once it posted the links of its own accord."""
    script = native_script(ctx, ['wait-shown', 'wait-log ^E2E READY$', 'tap-css 10 10'])
    return ctx.start('links', env=env, extra=['--script', script])


def case_links(ctx):
    """Only links asked for right after the player's tap on the page reach the system (not
    the page's own at its start, nor from a click it made up), only http, https and mailto
    (no attachment), at most one a second: of the page's 500 links in a loop one; offscreen
    they are logged as not handed over."""
    started = time.monotonic()
    shell = start_links(ctx)
    shell.wait_for(r'^E2E DONE$')
    seconds = time.monotonic() - started
    untapped = [line.rsplit(': ', 1)[1] for line in shell.matching(UNTAPPED_LINK)]
    expect(untapped[:2] == ['https://example.com/e2e-untapped', 'https://example.com/e2e-synthetic'],
           'links dropped for want of a tap: %s' % untapped)
    expect_in_order(shell.lines, [UNTAPPED_LINK + r'https://example\.com/e2e-synthetic$', r'^SCRIPT tap-css 10 10$',
                                  r'^OPENURL .*: https://example\.com/e2e-https$'])
    offered = [line.split(': ', 1)[1] for line in shell.matching(r'^OPENURL ')]
    # Under load some of the loop may come after the tap's time: dropped either way.
    dropped = shell.matching(r'^LINK DROPPED: ')
    expect(offered[:1] == ['https://example.com/e2e-https'] and len(offered) <= 1 + seconds,
           'links given to the platform in %.1f s: %s' % (seconds, offered))
    expect(len(offered) + len(dropped) == 505, '%d opened and %d dropped of 505' % (len(offered), len(dropped)))
    expect(all('NOT HANDED TO THE SYSTEM (offscreen' in line for line in shell.matching(r'^OPENURL ')),
           'offscreen, a link was reported as opened: %s' % shell.matching(r'^OPENURL '))
    refused = [line[len('LINK REFUSED: '):] for line in shell.matching(r'^LINK REFUSED: ')]
    expect(refused == ['javascript:alert(1)', 'file:///etc/passwd', 'ftp://example.com/e2e-ftp',
                       'intent://e2e#Intent;end', 'data:text/html,e2e', 'mailto:e2e@example.com?attach=/etc/passwd'],
           'refused links: %s' % refused)


def case_links_desktop(ctx):
    """In a real window (Xvfb) the links reach the system's opener, xdg-open."""
    fake_bin = os.path.join(ctx.tmp, 'bin')
    os.makedirs(fake_bin)
    record = os.path.join(ctx.tmp, 'opened.txt')
    opener = os.path.join(fake_bin, 'xdg-open')
    with open(opener, 'w') as f:
        f.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % record)
    os.chmod(opener, 0o755)
    env = dict(ctx.desktop().env, PATH=fake_bin + os.pathsep + os.environ.get('PATH', ''))
    shell = start_links(ctx, env)
    shell.wait_for(r'^E2E DONE$')
    handed = shell.matching(r'^OPENURL HANDED TO THE SYSTEM: ')
    expect(1 <= len(handed) <= 3, 'links handed to the system: %s' % shell.matching(r'^OPENURL'))
    deadline = time.monotonic() + 10
    opened = []
    while time.monotonic() < deadline:
        if os.path.exists(record):
            with open(record) as f:
                opened = f.read().split()
            if len(opened) >= 1:
                break
        time.sleep(0.1)
    expect(opened[:1] == ['https://example.com/e2e-https'], 'xdg-open was given: %s' % opened)


def case_renderer(ctx):
    """A killed renderer is logged and the page reloaded, at most three times; saves survive.
    After the fourth death the loading screen says the game stopped, in place of the page; its
    try-again button, pressed by name, starts the page in a new renderer with the count of
    deaths forgotten: a fifth death is reloaded again."""
    shot = os.path.join(ctx.tmp, 'stopped.png')
    script = native_script(ctx, [r'wait-log ^WEBVIEW RENDERER GONE: .*; not reloading 600', r'wait-log ^GAME STOPPED: ',
                                 'screenshot ' + shot, 'press but_retry'])
    shell = ctx.start('renderer', extra=['--script', script])
    for run in range(1, 5):
        shell.wait_for(r'^RUN %d$' % run)
        pids = shell.renderer_pids()
        expect(pids, 'no renderer process to kill')
        for pid in pids:
            os.kill(pid, signal.SIGKILL)
        if run <= 3:
            shell.wait_for(r'^WEBVIEW RENDERER GONE: .*; reloading file://.* \(%d of 3\)$' % run)
    last = shell.wait_for(r'^WEBVIEW RENDERER GONE: .*; not reloading')
    shell.wait_for(r'^CallOnError\[')
    shell.wait_for(r'^GAME STOPPED: .*the loading screen says "The game stopped working\." '
                   r'and offers to try again$')
    pressed = shell.wait_for(r'^SCRIPT press but_retry ')
    # The text's orange outline is drawn where the page was, in the band above the bar.
    _, _, rows = png_pixels(shot)
    outline = sum(1 for row in rows[980:1120] for (r, g, b) in row if r > 220 and 70 < g < 150 and b < 60)
    expect(outline > 200, 'the screen after the give-up has %d pixels of the text\'s outline' % outline)
    expect(not pressed.startswith('SCRIPT press but_retry FAILED'), pressed)
    shell.wait_for(r'^WEBVIEW RENDERER RESTARTED: file://')
    shell.wait_for(r'^RUN 5$')
    given_up = shell.lines[shell.lines.index(last):shell.lines.index(pressed)]
    expect(not [line for line in given_up if re.search(r'^TRACE \S+ reload |^RUN 5$', line)],
           'the page was reloaded a fourth time before the player asked: %s' % given_up)
    for pid in shell.renderer_pids():
        os.kill(pid, signal.SIGKILL)
    shell.wait_for(r'^WEBVIEW RENDERER GONE: .*; reloading file://.* \(1 of 3\)$')
    sixth = shell.wait_for(r'^RUN 6$')
    code = shell.stop()
    expect(code == 0, 'the shell ended with status %s' % code)
    # The quit ends the renderer too, which may be logged and reloaded: counted up to RUN 6.
    lines = shell.lines[:shell.lines.index(sixth)]
    reloads = [line for line in lines if re.search(r'^TRACE \S+ reload file://', line)]
    decided = [line for line in lines if '; reloading ' in line]
    expect(len(reloads) == 5 and len(decided) == 4,
           'reloads: %s' % [line for line in lines if re.search(r'RENDERER GONE|RESTARTED|^TRACE \S+ reload ', line)])


def case_renderer_quit(ctx):
    """A quit after the renderer gave up does not wait for the page's last messages."""
    shell = ctx.start('renderer')
    for run in range(1, 5):
        shell.wait_for(r'^RUN %d$' % run)
        for pid in shell.renderer_pids():
            os.kill(pid, signal.SIGKILL)
    shell.wait_for(r'^GAME STOPPED: ')
    # A reload starts in the event-loop turn after the one that logged its decision, so any
    # reload is traced before the shell handles the quit asked for from here on.
    code = shell.stop()
    expect(code == 0, 'the shell ended with status %s' % code)
    expect(not shell.matching(r'^QUIT: the page.s messages were not all handled'),
           'the quit waited for a renderer that had given up: %s' % shell.matching(r'^QUIT'))
    expect(not shell.matching(r'^RUN 5$'), 'the page was reloaded a fourth time')


def png_pixels(path):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG, as Qt writes them."""
    with open(path, 'rb') as f:
        data = f.read()
    expect(data[:8] == b'\x89PNG\r\n\x1a\n', '%s is not a PNG file' % path)
    pos, idat, width = 8, b'', 0
    while pos < len(data):
        length = int.from_bytes(data[pos:pos + 4], 'big')
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour = (int.from_bytes(body[0:4], 'big'), int.from_bytes(body[4:8], 'big'),
                                            body[8], body[9])
            expect(depth == 8 and colour in (2, 6), 'unexpected PNG format in %s' % path)
            channels = 4 if colour == 6 else 3
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def case_transparent(ctx, desktop=None):
    """The page is drawn over the scene with a transparent background: where the page draws
    nothing, the scene's camera background shows; where it draws, its colour. On an X
    server the GPU draws the page (--gpu force: also Mesa's, under Xvfb)."""
    shell = ctx.start('transparent', env=desktop.env if desktop else None,
                      extra=['--device', '320x480@160', '--script', screenshots_script(ctx)] +
                            (['--gpu', 'force'] if desktop else []))

    def shows_the_page_over_the_scene(width, height, rows):
        if (width, height) != (320, 480):
            return 'screenshot of %dx%d' % (width, height)
        if rows[50][50] != (255, 0, 0):
            return 'the page\'s square is %s, not red' % (rows[50][50],)
        # The shell's scene: its main camera clears to black; an opaque page would be white here.
        if rows[300][200] != (0, 0, 0):
            return 'around the page\'s content the window shows %s' % (rows[300][200],)
        return None

    wait_for_screenshot(shell, r'^PAINTED$', shows_the_page_over_the_scene)


def case_transparent_desktop(ctx):
    case_transparent(ctx, ctx.desktop())


def screenshots_script(ctx, every=0.25):
    """A --script taking a screenshot every so often for as long as a shell may run."""
    path = os.path.join(ctx.tmp, 'screenshots.txt')
    with open(path, 'w') as f:
        f.writelines('%.2f screenshot %s\n' % (every * (i + 1), os.path.join(ctx.tmp, 'shot-%d.png' % i))
                     for i in range(int(RUN_FOR_SECONDS / every)))
    return path


def wait_for_screenshot(shell, after, problem_in):
    """Waits for a screenshot taken after the line matching after that problem_in(width,
    height, rows) finds nothing wrong with: the page's drawing reaches the window some
    frames after the page has made it."""
    deadline = time.monotonic() + WAIT_SECONDS
    problem = 'no screenshot after %r' % after
    count = 0
    while time.monotonic() < deadline:
        count += 1
        line = shell.wait_for_after(after, r'^SCREENSHOT ', count=count)
        expect(line.startswith('SCREENSHOT /'), line)
        problem = problem_in(*png_pixels(line.split(' ', 1)[1]))
        if problem is None:
            return
    raise Failure(problem)


WEBGL_COLOUR = (51, 102, 204)  # the page's clearColor(0.2, 0.4, 0.8, 1)


def case_webgl(ctx):
    """In a real window with --gpu force the page gets WebGL (Mesa's software GL under Xvfb,
    which Chromium blocklists) and the screenshot shows what it drew; with --gpu off, and
    offscreen whatever --gpu says, the page is told WebGL is unavailable."""
    env = ctx.desktop().env
    # No ads: the test banner would cover the bottom of the canvas.
    shell = ctx.start('webgl', env=env, extra=['--device', '320x480@160', '--gpu', 'force', '--ads-fill', '0',
                                               '--script', screenshots_script(ctx)])
    line = shell.wait_for(r'^WEBGL ')
    expect(line != 'WEBGL unavailable', 'with --gpu force the page has no WebGL')

    def shows_the_canvas(width, height, rows):
        if (width, height) != (320, 480):
            return 'screenshot of %dx%d' % (width, height)
        for x, y in [(5, 5), (160, 240), (314, 474)]:
            if any(abs(got - want) > 2 for got, want in zip(rows[y][x], WEBGL_COLOUR)):
                return 'the WebGL canvas shows %s at %d,%d, not %s' % (rows[y][x], x, y, WEBGL_COLOUR)
        return None

    wait_for_screenshot(shell, r'^PAINTED$', shows_the_canvas)
    expect(shell.stop() == 0, 'the shell with --gpu force did not end normally')

    shell = ctx.start('webgl', data_dir=os.path.join(ctx.tmp, 'data-off'), env=env, extra=['--gpu', 'off'])
    line = shell.wait_for(r'^WEBGL ')
    expect(line == 'WEBGL unavailable', 'with --gpu off the page got %s' % line)

    # Offscreen there is nothing to draw with: the shell says so and the page is told.
    shell = ctx.start('webgl', data_dir=os.path.join(ctx.tmp, 'data-offscreen'), extra=['--gpu', 'force'])
    line = shell.wait_for(r'^WEBGL ')
    expect(line == 'WEBGL unavailable', 'offscreen with --gpu force the page got %s' % line)
    expect(shell.matching(r'^WEBVIEW GPU NOT USED: offscreen'), 'offscreen, --gpu force was ignored silently')


def case_fullscreen(ctx):
    """element.requestFullscreen() takes the window to the whole screen, the page grows to it
    and its fullscreenchange fires; leaving it brings the window back to the device's size.
    The page leaves its first full screen itself; the player leaves the second with Escape."""
    desktop = ctx.desktop('1024x768')
    # The page needs a user's gesture to ask: taps from when it is shown until it has one.
    script = os.path.join(ctx.tmp, 'taps.txt')
    with open(script, 'w') as f:
        f.write('0 wait-shown\n')
        f.writelines('%.1f tap 160 240\n' % (0.5 * i) for i in range(120))
    # No ads: the test banner stays over the page in full screen.
    shell = ctx.start('fullscreen', env=desktop.env,
                      extra=['--device', '320x480@160', '--ads-fill', '0', '--script', script])
    # Whether the page hears of its size or of the change first is Chromium's affair.
    changes = [r'^SHOWN 320x480$', r'^FULLSCREEN on$', r'^FULLSCREEN off$', r'^FULLSCREEN on$']
    sizes = [r'^SHOWN 320x480$', r'^RESIZED 1024x768$', r'^RESIZED 320x480$', r'^RESIZED 1024x768$']
    wait_in_order(shell, changes)
    wait_in_order(shell, sizes)
    user = XUser(desktop.env['DISPLAY'])
    try:
        user.press_key(XK_ESCAPE)
    finally:
        user.close()
    wait_in_order(shell, changes + [r'^FULLSCREEN off$'])
    wait_in_order(shell, sizes + [r'^RESIZED 320x480$'])
    expect(len(shell.matching(r'^REQUEST granted$')) == 2, 'requests: %s' % shell.matching(r'^REQUEST'))
    window = r'^TRACE \S+ window 320x480$', r'^TRACE \S+ window 1024x768$'
    wait_in_order(shell, list(window * 2) + [window[0]])


def case_landscape(ctx):
    """game_init asking for landscape on an upright phone turns the screen and the window."""
    shot = os.path.join(ctx.tmp, 'shot.png')
    shell = ctx.start('landscape', extra=['--device', '1080x1920@420', '--screenshot', shot])
    # The turn reaches the page's renderer on its own time: the page reports its viewport at
    # the end of the handshake and at every resize until it is the turned one. The turned
    # layout keeps the banner's 32 dp (84 pixels) free below the page: 996 / 2.625 = 379.
    shell.wait_for(r'^VIEWPORT 731x379$')
    # The shell notices the turn in its next frame.
    shell.wait_for(r'^ORIENTATION CHANGED$')
    expect_in_order(shell.lines, [r'^landscape e2e-landscape$', r'^QtScreen: 1920x1080$',
                                  r'^ORIENTATION CHANGED$'])
    shell.stop()
    expect(png_size(shot) == (1920, 1080), 'the window is %s' % (png_size(shot),))


MARGINS = r'^TRACE \S+ setMargins '


def margins_after(shell, after):
    """The web view's margins set after the first line matching after, as "left top right
    bottom"; the caller has waited for the last one it expects."""
    with shell.cond:
        start = next(i for i, line in enumerate(shell.lines) if re.search(after, line))
        return [line.split(' ', 3)[3] for line in shell.lines[start:] if re.search(MARGINS, line)]


def case_layout(ctx):
    """A phone of 1080 x 2340 pixels at 420 DPI, turned and turned back: in landscape the
    banner's 32 dp (84 pixels) are kept below the page and then given back, the screen being
    wider than 1.8; upright again, 50 dp (131 pixels) are kept."""
    script = os.path.join(ctx.tmp, 'turns.txt')
    with open(script, 'w') as f:
        # The marker holds the second turn until a frame has gone by, the one that handled the first.
        f.write('0 wait-shown\n'
                '0.2 resize 2340x1080\n'
                '0.2 marker 1170 540\n'
                '0 resize 1080x2340\n')
    # No ads: a banner arriving at its own time would re-run the layout between the turns.
    shell = ctx.start('input', extra=['--device', '1080x2340@420', '--script', script, '--ads-fill', '0'])
    shell.wait_for_after(r'^SCRIPT resize 1080x2340$', r'^TRACE \S+ setMargins 0 0 0 131$')
    turned = margins_after(shell, r'^SCRIPT resize 2340x1080$')
    expect(turned[:2] == ['0 0 0 84', '0 0 0 0'], 'turned to landscape the margins were %s' % turned)
    back = margins_after(shell, r'^SCRIPT resize 1080x2340$')
    expect(back == ['0 0 0 131'], 'upright again the margins were %s' % back)
    expect(len(shell.matching(r'^ORIENTATION CHANGED$')) == 2,
           'the turns were seen %d times' % len(shell.matching(r'^ORIENTATION CHANGED$')))
    shell.stop()


def rewarded_run(ctx, name, extra):
    """vexa-shell on the ads page with ads that close by themselves; its lines once the
    interstitial the page asks for after the rewarded video's answer has closed."""
    shell = ctx.start('ads', data_dir=os.path.join(ctx.tmp, name),
                      extra=['--device', '1080x2340@420', '--ads-latency-ms', '50', '--ads-auto-close-ms', '300'] +
                      extra)
    shell.wait_for(r'^REWARDED ')
    shell.wait_for(r'^NUOVOINTERSTITIALCHIUSO!!!!!$')
    shell.stop()
    return shell


def case_ads(ctx):
    """The simulated ad network's test creatives: the banner shows and the web view keeps its
    50 dp (131 pixels) at the bottom; a rewarded video closes by itself after granting its
    reward, and the page hears true with its callback text; then an interstitial shows and
    closes."""
    shell = rewarded_run(ctx, 'granted', [])
    expect_in_order(shell.lines, [
        r'^Test ad network \(simulated, test ads only\): fill 1\.0+, latency 50 ms, seed 1$',
        r'^Test ad network: banner shown$',
    ])
    expect(shell.matching(r'^TRACE \S+ setMargins 0 0 0 131$'), 'the web view never kept 131 pixels: %s'
           % shell.matching(MARGINS))
    expect_in_order(shell.lines, [
        r'^PLAY VIDEO$',
        r'^Test ad network: rewarded video shown$',
        r'^_onRewardEarned$',
        r'^_onAdmobVideoClosedTrue$',
        r"^TRACE \S+ evaluateJs vexaToGameRewardedEnded\(true,'e2e-extra-life'\)$",
        r'^REWARDED true e2e-extra-life$',
        r'^Test ad network: interstitial shown$',
        r'^NUOVOINTERSTITIALCHIUSO!!!!!$',
    ])


def case_ads_no_reward(ctx):
    """With --ads-no-reward the rewarded video closes by itself without its reward: the page
    hears false with its callback text."""
    shell = rewarded_run(ctx, 'withheld', ['--ads-no-reward'])
    expect_in_order(shell.lines, [
        r'^Test ad network: rewarded video shown$',
        r'^_onAdmobVideoClosedFalse$',
        r"^TRACE \S+ evaluateJs vexaToGameRewardedEnded\(false,'e2e-extra-life'\)$",
        r'^REWARDED false e2e-extra-life$',
    ])
    expect(not shell.matching(r'^_onRewardEarned$'), 'a reward was granted')


FULL_WINDOW_AD = re.compile(r'^Test ad network: (interstitial|rewarded video) (shown|gone)$')


def expect_one_full_window_ad_at_a_time(lines):
    """The test network's full-window screens come and go one by one: never a second shown
    before the first is gone. The count of those shown."""
    up = None
    shown = 0
    for line in lines:
        match = FULL_WINDOW_AD.match(line)
        if not match:
            continue
        kind, what = match.groups()
        if what == 'shown':
            expect(up is None, 'the %s was shown while the %s was on screen' % (kind, up))
            up = kind
            shown += 1
        else:
            expect(up == kind, 'the %s went while %s was on screen' % (kind, up or 'nothing'))
            up = None
    return shown


def rewarded_requests(lines):
    """The page's rewarded requests in order, each as (its callback, what became of it:
    'shown', 'refused', 'none loaded' or None)."""
    requests = []
    ask = re.compile(r'^CallFromJS\[\{"action":"show_rewarded_ad","callback":"\'(\w+)\'"\}\]$')
    outcomes = {'Test ad network: rewarded video shown': 'shown',
                'PLAY VIDEO REFUSED: the rewarded video is on screen': 'refused',
                'Video Admob Not Available': 'none loaded'}
    for line in lines:
        match = ask.match(line)
        if match:
            requests.append([match.group(1), None])
        elif line in outcomes and requests and requests[-1][1] is None:
            requests[-1][1] = outcomes[line]
    return [tuple(r) for r in requests]


def case_ads_double_tap(ctx):
    """A double tap on the page's video button, two rewarded requests 50 ms apart while the
    first one's video shows: one video; the game stays paused (its sound silenced) until the
    video closes; the second caller hears false at once, the first one the video's result
    when it closes. The tap waits for the video's load: a pair that came before it split, its
    first request finding no video and its second one getting the video."""
    script = native_script(ctx, ['wait-shown', r'wait-log ^NUOVOREWARDEDCARICATO', 'tap-css 200 300'])
    shell = ctx.start('ads-double', extra=['--device', '1080x2340@420', '--ads-latency-ms', '25',
                                           '--ads-auto-close-ms', '1000', '--script', script])
    shell.wait_for(r'^REWARDED true a\d+$')
    shell.stop()
    lines = shell.lines
    requests = rewarded_requests(lines)
    shown = [callback for callback, outcome in requests if outcome == 'shown']
    expect(len(shown) == 1, 'the videos shown were for %s (requests: %s)' % (shown, requests))
    first = shown[0]
    second = 'b' + first[1:]
    expect(first.startswith('a') and (second, 'refused') in requests,
           'the video was for %s, and its pair was not refused: %s' % (first, requests))
    expect_one_full_window_ad_at_a_time(lines)
    expect_in_order(lines, [
        r'^TRACE \S+ setMasterVolume 0$',
        r'^Test ad network: rewarded video shown$',
        r'^PLAY VIDEO REFUSED: the rewarded video is on screen$',
        r"^TRACE \S+ evaluateJs vexaToGameRewardedEnded\(false,'%s'\)$" % second,
        r'^REWARDED false %s$' % second,
        r'^_onRewardEarned$',
        r'^_onAdmobVideoClosedTrue$',
        r'^TRACE \S+ setMasterVolume 1$',
        r"^TRACE \S+ evaluateJs vexaToGameRewardedEnded\(true,'%s'\)$" % first,
        r'^REWARDED true %s$' % first,
    ])
    start = lines.index('Test ad network: rewarded video shown')
    end = lines.index('_onAdmobVideoClosedTrue')
    resumed = [line for line in lines[start:end] if re.match(r'^TRACE \S+ setMasterVolume', line)
               or line == 'Video Admob Not Available']
    expect(not resumed, 'the game was resumed under the video: %s' % resumed)
    answers = [line for line in lines if re.match(r'^REWARDED \w+ (%s|%s)$' % (first, second), line)]
    expect(answers == ['REWARDED false ' + second, 'REWARDED true ' + first],
           'the pair was answered %s' % answers)


def case_ads_cover(ctx):
    """An interstitial over the page: a press of Config and a tap on the page fail naming the
    ad; a turn of the screen keeps it up; the back key closes it through its close (the
    close line, the next one asked for); then Config is pressed."""
    script = native_script(ctx, [
        'wait-shown', r'wait-log ^NUOVOINTERSTITIALCARICATO', 'tap-css 200 300', r'wait-log ^Test ad network: interstitial shown$',
        'press Config', 'tap-css 200 300', 'resize 1920x1080', r'wait-log ^RESTARTINTERSTITIAL', 'back',
        r'wait-log ^NUOVOINTERSTITIALCHIUSO', 'press Config', r'wait-log ^NUOVOINTERSTITIALCARICATO', 'quit'])
    shell = ctx.start('ads-tap', extra=['--device', '1080x1920@420', '--ads-latency-ms', '50', '--script', script])
    status = shell.wait_exit()
    expect(status == 0, 'vexa-shell ended with status %s' % status)
    expect_in_order(shell.lines, [
        r'^Test ad network: interstitial shown$',
        r'^SCRIPT press Config FAILED: Config is covered by the interstitial ad$',
        r'^SCRIPT tap-css 200 300 FAILED: covered by the interstitial ad$',
        r'^ORIENTATION CHANGED$',
        r'^RESTARTINTERSTITIAL: the interstitial on screen stays up until it is closed$',
        r'^SCRIPT back$',
        r'^Test ad network: interstitial gone$',
        r'^NUOVOINTERSTITIALCHIUSO!!!!!$',
        r'^SCRIPT press Config at ',
    ])
    expect_in_order(shell.lines, [r'^NUOVOINTERSTITIALCHIUSO!!!!!$', r'^NUOVOINTERSTITIALCARICATO!!!!! : 0$'])
    expect(len(shell.matching(r'^TAPPED$')) == 1, 'the page heard %d taps' % len(shell.matching(r'^TAPPED$')))
    expect(expect_one_full_window_ad_at_a_time(shell.lines) == 1, 'more than one interstitial was shown')


def case_ads_flood(ctx):
    """100,000 ad requests from the page, rewarded videos and interstitials in turn, with
    the test ads closing by themselves: never two ad screens at once, each reward heard by
    one handler, and a quit after it all as orderly as any (bench/measure_ad_quit.py times
    it against an ordinary quit)."""
    shell = ctx.start('ads-flood', extra=['--device', '1080x1920@420', '--ads-latency-ms', '0',
                                          '--ads-auto-close-ms', '100'])
    shell.wait_for(r'^FLOOD SENT 100000$', timeout=RUN_FOR_SECONDS - 10)
    start = time.monotonic()
    os.killpg(shell.proc.pid, signal.SIGTERM)
    status = shell.wait_exit()
    print('ads-flood: the quit took %.2f s' % (time.monotonic() - start))
    expect(status == 0, 'vexa-shell ended with status %s' % status)
    expect(not shell.matching(r'^QUIT: .*gave up'), 'the quit gave up: %s' % shell.matching(r'^QUIT: '))
    shown = expect_one_full_window_ad_at_a_time(shell.lines)
    expect(shown >= 2, 'only %d ads were shown' % shown)
    earned, granted = len(shell.matching(r'^_onRewardEarned$')), len(shell.matching(r'^_onAdmobVideoClosedTrue$'))
    expect(earned == granted, '%d rewards were heard for %d videos that granted theirs' % (earned, granted))
    expect(shell.matching(r'^INTERSTITIAL REFUSED: the rewarded video is on screen$'),
           'no interstitial was asked for while a video showed')


CREATIVE_COLOUR = (29, 43, 83)  # the test network's full-window screens, #1d2b53
ADS_PAGE_COLOUR = (48, 80, 112)  # the ads page's background, #305070


def case_ads_screenshot(ctx):
    """While the interstitial shows, the window has the test creative over the page: its
    colour covers most of the window and the page's colour shows nowhere."""
    shell = ctx.start('ads', extra=['--device', '320x480@160', '--ads-latency-ms', '50', '--ads-auto-close-ms',
                                    '4000', '--script', screenshots_script(ctx)])

    def shows_the_creative(width, height, rows):
        colours = [pixel for row in rows for pixel in row]
        creative = colours.count(CREATIVE_COLOUR) / len(colours)
        if creative < 0.6:
            return 'the creative\'s colour covers %.0f%% of the window' % (creative * 100)
        if ADS_PAGE_COLOUR in colours:
            return 'the page shows beside the creative'
        return None

    wait_for_screenshot(shell, r'^Test ad network: interstitial shown$', shows_the_creative)


def case_layout_landscape(ctx):
    """The same phone held sideways from the start: the first frame sees the turn, keeps the
    banner's 84 pixels and gives them back, so the page has the whole screen."""
    shell = ctx.start('input', extra=['--device', '2340x1080@420'])
    shell.wait_for_after(r'^ORIENTATION CHANGED$', r'^TRACE \S+ setMargins 0 0 0 0$')
    margins = margins_after(shell, r'^ORIENTATION CHANGED$')
    expect(margins[:2] == ['0 0 0 84', '0 0 0 0'], 'the margins were %s' % margins)
    expect_in_order(shell.lines, [r'^orient:\S+ 2340$', r'^des:1.777778 cur:2.166667$'])
    shell.stop()


def case_second_shell(ctx):
    """A second shell on a data folder in use says the game is already running and quits at
    once with status 4, touching nothing; the first one goes on saving."""
    data = os.path.join(ctx.tmp, 'data')
    first = ctx.start('ticking', data_dir=data)
    first.wait_for(r'^TICK 3 ')
    before = sorted(os.listdir(data)), os.path.getmtime(os.path.join(data, 'page', 'index.html'))
    second = ctx.start('saves', data_dir=data)
    code = second.wait_exit()
    expect(code == 4, 'the second shell ended with status %s' % code)
    expect(second.matching(r'^GAME ALREADY RUNNING: '), 'the second shell did not say the game is running')
    expect(not second.matching(r'^(FIND ALL FILE|TRACE \S+ loadUrl)'), 'the second shell began an install')
    after = sorted(os.listdir(data)), os.path.getmtime(os.path.join(data, 'page', 'index.html'))
    expect(before == after, 'the second shell touched the data folder: %s, then %s' % (before, after))
    # Saves made after the second shell gave up are read back.
    seen = len(first.matching(r'^TICK '))
    last = traced(first.wait_for(r'^TICK ', count=seen + 3), 'TICK ')
    saved, readback = last.split(' ', 1)
    expect(json.loads(readback) == {'tick': int(saved)}, 'the first shell\'s saves failed: TICK %s' % last)
    first.stop()
    saved = int(saved)
    third = ctx.start('ticking', data_dir=data)
    started = traced(third.wait_for(r'^STARTED AT '), 'STARTED AT ')
    expect(json.loads(started)['tick'] >= saved, 'after both, the store holds %s; %d was saved' % (started, saved))


def png_size(path):
    with open(path, 'rb') as f:
        header = f.read(24)
    expect(header[:8] == b'\x89PNG\r\n\x1a\n', '%s is not a PNG file' % path)
    return int.from_bytes(header[16:20], 'big'), int.from_bytes(header[20:24], 'big')


def case_overlay_button(ctx):
    """A tap on the native pause button the page showed reaches the page as its call. On a
    1080 x 1920 phone (100 pixels a game unit, the origin at the middle) the first place of
    the row, (4.4, 8.6), is at 980 pixels from the left and 100 from the top; taps there
    until the button has slid in."""
    script = os.path.join(ctx.tmp, 'events.txt')
    with open(script, 'w') as f:
        f.write('0 wait-shown\n')
        f.writelines('%.1f tap 980 100\n' % (0.5 + 0.5 * i) for i in range(2 * WAIT_SECONDS))
    shell = ctx.start('buttons', extra=['--device', '1080x1920@420', '--script', script])
    shell.wait_for(r'^TRACE \S+ evaluateJs vexaToGameOnClickPause\(\)$')
    shell.wait_for(r'^PAUSE TAPPED$')
    shell.stop()


def case_press_button(ctx):
    """A script presses the pause button the page showed by its name: the press waits for
    the button to slide into its row and reaches the page as its call. A press on a node
    that is not there says why, and the script goes on."""
    script = os.path.join(ctx.tmp, 'events.txt')
    with open(script, 'w') as f:
        f.write('0 wait-shown\n'
                '0 press but_nothing\n'
                '0 press but_pause\n')
    shell = ctx.start('buttons', extra=['--device', '1080x1920@420', '--script', script])
    shell.wait_for(r'^PAUSE TAPPED$')
    # The first place of the row, (4.4, 8.6) on this phone of 100 pixels a unit.
    expect_in_order(shell.lines, [r'^SCRIPT press but_nothing FAILED: no active node\'s path ends with but_nothing$',
                                  r'^SCRIPT press but_pause at 980 100$',
                                  r'^TRACE \S+ evaluateJs vexaToGameOnClickPause\(\)$'])
    shell.stop()


# The sound module and what it brings with it: Qt Multimedia, the sound server's client, codecs.
SOUND_LIBRARIES = re.compile(r'/(libvexa-audio|libQt6Multimedia|libpulse|libsndfile|libFLAC|libvorbis|libmpg123)[.-]')
# Qt's image plugins: the shell's own pictures are PNG files, which Qt reads itself.
IMAGE_PLUGINS = re.compile(r'/imageformats/')


def mapped_libraries(shell, which):
    with open('/proc/%d/maps' % shell.proc.pid) as f:
        return sorted({line.split()[-1] for line in f if which.search(line)})


def mapped_sound_libraries(shell):
    return mapped_libraries(shell, SOUND_LIBRARIES)


def copied_shell(ctx, name, module):
    """vexa-shell in a build tree of its own under ctx.tmp, with the shell's files and, as
    its sound module, module's bytes (None: no module at all)."""
    folder = os.path.join(ctx.tmp, name)
    os.makedirs(folder)
    exe = os.path.join(folder, 'vexa-shell')
    try:
        os.link(ctx.exe, exe)
    except OSError:
        shutil.copy2(ctx.exe, exe)
    here = os.path.dirname(os.path.realpath(ctx.exe))
    for files in ('assets', 'home'):
        os.symlink(os.path.realpath(os.path.join(here, files)), os.path.join(folder, files))
    if module is not None:
        with open(os.path.join(folder, 'libvexa-audio.so'), 'wb') as f:
            f.write(module)
    return exe


def case_lazy_libraries(ctx):
    """What a start does not load. The sound module and Qt Multimedia are not loaded for the
    first page message, nor once the page is shown: the first sound (a native button's
    press) opens them. A shell whose module is missing or is not a library plays its game
    silent, says so once, and the presses still reach the page. Qt's image plugins are never
    loaded for the shell's own pictures."""
    shell = ctx.start('buttons', extra=['--device', '1080x1920@420'])
    shell.wait_for(r'^CallFromJS\[')
    at_first_message = mapped_sound_libraries(shell)
    shell.wait_for(r'^TRACE \S+ setVisible true$')
    expect(not at_first_message and not mapped_sound_libraries(shell),
           'loaded before any sound: %s' % (at_first_message or mapped_sound_libraries(shell)))
    expect(not mapped_libraries(shell, IMAGE_PLUGINS), 'image plugins: %s' % mapped_libraries(shell, IMAGE_PLUGINS))
    shell.stop()

    script = os.path.join(ctx.tmp, 'events.txt')
    with open(script, 'w') as f:
        f.write('0 wait-shown\n'
                '0 press but_pause\n'
                '0 press but_pause\n')
    shell = ctx.start('buttons', data_dir=os.path.join(ctx.tmp, 'data-sound'),
                      extra=['--device', '1080x1920@420', '--script', script])
    module = os.path.join(os.path.dirname(os.path.realpath(ctx.exe)), 'libvexa-audio.so')
    shell.wait_for(r'^TRACE \S+ sound module %s$' % re.escape(module))
    shell.wait_for(r'^PAUSE TAPPED$', count=2)
    mapped = mapped_sound_libraries(shell)
    expect(any(f.endswith('/libvexa-audio.so') for f in mapped) and any('/libQt6Multimedia.so' in f for f in mapped),
           'after a sound: %s' % mapped)
    expect(len(shell.matching(r'^TRACE \S+ sound module ')) == 1 and not shell.matching(r'without sound'),
           'the module opened: %s' % shell.matching(r'sound'))
    # The module's voices and device are gone before its libraries at the end: a clean quit.
    expect(shell.stop() == 0, 'with the module open the shell ended with %s' % shell.proc.returncode)

    for name, module_bytes, why in [('missing', None, 'cannot open shared object file'),
                                    ('not-a-library', b'not a library\n', 'libvexa-audio.so')]:
        exe = copied_shell(ctx, 'shell-' + name, module_bytes)
        shell = Shell(exe, os.path.join(ctx.pages, 'buttons'), os.path.join(ctx.tmp, 'data-' + name),
                      extra=['--device', '1080x1920@420', '--script', script])
        ctx.shells.append(shell)
        shell.wait_for(r'^PAUSE TAPPED$', count=2)
        said = shell.matching(r'^QtAudio: the game plays without sound: ')
        expect(len(said) == 1 and why in said[0] and os.path.dirname(exe) in said[0],
               '%s module: %s' % (name, shell.matching(r'sound')))
        expect(not shell.matching(r'^Cannot play '), '%s module: %s' % (name, shell.matching(r'^Cannot play ')))
        expect(shell.stop() == 0, '%s module: the shell ended with %s' % (name, shell.proc.returncode))


def case_settings_sound(ctx):
    """The settings panel, opened by its button over the page, hides the page; its sound
    switch pressed twice by name mutes and unmutes the page, and its close button brings
    the page back."""
    script = os.path.join(ctx.tmp, 'events.txt')
    with open(script, 'w') as f:
        f.write('0 wait-shown\n'
                '0 press Config\n'
                '0 press general_panel/Audio\n'
                '0 press general_panel/Audio\n'
                '0 press general_panel/Exit\n')
    shell = ctx.start('buttons', extra=['--device', '1080x1920@420', '--script', script])
    shell.wait_for_after(r'^SCRIPT press general_panel/Exit at ', r'^TRACE \S+ setVisible true$')
    shell.wait_for_after(r'^SCRIPT press general_panel/Audio at ', r'^PAGE UNMUTED$')
    expect_in_order(shell.lines, [r'^SCRIPT press Config at ', r'^TRACE \S+ setVisible false$',
                                  r'^SCRIPT press general_panel/Audio at ', r'^ONAUDIO False$',
                                  r'^SCRIPT press general_panel/Audio at ', r'^ONAUDIO True$',
                                  r'^SCRIPT press general_panel/Exit at ', r'^TRACE \S+ setVisible true$'])
    # The page reports on its own time: each call after the switch that made it.
    expect_in_order(shell.lines, [r'^ONAUDIO False$', r'^PAGE MUTED$', r'^PAGE UNMUTED$'])
    expect_in_order(shell.lines, [r'^ONAUDIO True$', r'^PAGE UNMUTED$'])
    shell.stop()


def case_scene_covered(ctx):
    """Under the settings panel the page is really hidden: a scene that sleeps on
    visibilitychange (as game engines do) pauses, and goes on once the panel is closed.
    The sound switch mutes the page natively; the page defines no vexaToGameMute, and no
    error comes of calling it."""
    script = native_script(ctx, ['wait-shown', 'wait-log ^SCENE STARTED', 'press Config', 'wait-log ^SCENE PAUSED',
                                 'press general_panel/Audio', 'press general_panel/Exit', 'wait-log ^SCENE TICKING'])
    shell = ctx.start('scene', extra=['--device', '320x480@160', '--ads-fill', '0', '--script', script])
    shell.wait_for(r'^SCENE TICKING again$')
    expect_in_order(shell.lines, [r'^SCENE STARTED visible$', r'^SCRIPT press Config at ', HIDDEN,
                                  r'^SCENE PAUSED hidden$', r'^SCRIPT press general_panel/Audio at ',
                                  r'^TRACE \S+ setAudioMuted true$', r'^TRACE \S+ page audio muted$',
                                  r'^SCRIPT press general_panel/Exit at ', SHOWN, r'^SCENE RESUMED visible$'])
    expect_in_order(shell.lines, [r"^TRACE \S+ evaluateJs typeof vexaToGameMute === 'function' "
                                  r"&& vexaToGameMute\(\)$", r'^ONAUDIO False$'])
    shell.stop()
    errors = [line for line in shell.stderr_lines() if line.startswith('CONSOLE error')]
    expect(not errors, 'the page logged errors: %s' % errors)


def case_script(ctx):
    """--device and --script: the page sees a phone's viewport, a scripted tap lands in the
    page, a resize turns the screen, screenshots are the window's size."""
    shots = [os.path.join(ctx.tmp, name) for name in ('portrait.png', 'landscape.png')]
    script = os.path.join(ctx.tmp, 'events.txt')
    with open(script, 'w') as f:
        f.write('0 wait-shown\n'
                '0.1 tap 540 960\n'
                '0.3 screenshot %s\n'
                '0.5 resize 1920x1080\n'
                '0.6 screenshot %s\n' % tuple(shots))
        # The turned size reaches the page's renderer on its own time: taps near the corner
        # until one lands there.
        f.writelines('%.1f tap 1890 945\n' % (1 + 0.5 * i) for i in range(2 * WAIT_SECONDS))
    shell = ctx.start('input', extra=['--device', '1080x1920@420', '--script', script])
    # 1080 device pixels at 420 DPI: 1080 / 2.625 = 411 CSS pixels, as on such a phone. The
    # banner loads on its own time: the page may already be 50 dp shorter for it.
    viewport = shell.wait_for(r'^VIEWPORT ')
    expect(viewport in ('VIEWPORT 411x731 dpr 2.625', 'VIEWPORT 411x681 dpr 2.625'), 'the page saw %s' % viewport)
    def near(line, x, y):
        # CSS pixels of a device-pixel point; Chromium may drop the fraction.
        got = [int(v) for v in line.split()[1:]]
        return abs(got[0] - x / 2.625) <= 1 and abs(got[1] - y / 2.625) <= 1

    click = shell.wait_for(r'^CLICK ')
    expect(near(click, 540, 960), 'the tap at the middle of the screen reached the page as %s' % click)
    # The page may see its size settle while it loads: the turn's resize is the one after it.
    # The turned window comes first, the layout's margin in the shell's next frame: the page
    # ends with the banner's 84 pixels kept free below it.
    shell.wait_for_after(r'^SCRIPT resize ', r'^RESIZED 731x379$')
    # 1890 945 device pixels are CSS pixels 720 360 of the turned screen.
    shell.wait_for(r'^CLICK 7(19|20|21) (359|360|361)$')
    shell.wait_for(r'^ORIENTATION CHANGED$')
    shell.wait_for(r'^SCREENSHOT .*landscape.png$')
    expect(png_size(shots[0]) == (1080, 1920), 'portrait screenshot %s' % (png_size(shots[0]),))
    expect(png_size(shots[1]) == (1920, 1080), 'landscape screenshot %s' % (png_size(shots[1]),))


XK_F5 = 0xffc2
XK_F12 = 0xffc9


def visible_windows(display, name):
    """The ids of the shown windows whose title matches name (a regular expression)."""
    found = subprocess.run(['xdotool', 'search', '--onlyvisible', '--name', name],
                           env=environment({'DISPLAY': display}), capture_output=True, text=True)
    return found.stdout.split()


def case_devtools_desktop(ctx):
    """--devtools in a window: F12 opens the page's DevTools in a second top-level window, F5
    loads the page again."""
    desktop = ctx.desktop('1280x1024')
    display = desktop.env['DISPLAY']
    shell = ctx.start('selftest', env=desktop.env, extra=['--devtools', '--device', '320x480@160', '--gpu', 'off',
                                                         '--window-title', 'vexa-e2e-devtools'])
    shell.wait_for(r'^TRACE \S+ setVisible true$')
    expect(not shell.matching(r'^DEVTOOLS http'), 'remote debugging opened in a window without --devtools-port')
    expect(not visible_windows(display, '^DevTools'), 'DevTools shown before F12')
    user = XUser(display)
    try:
        # Without a window manager nothing gave the shell's window the focus yet.
        user.give_focus(user.top_level_of_size(320, 480)[0])
        user.press_key(XK_F12)
        shell.wait_for(r'^DEVTOOLS opened')
        deadline = time.monotonic() + WAIT_SECONDS
        while not visible_windows(display, '^DevTools') and time.monotonic() < deadline:
            time.sleep(0.1)
        expect(len(visible_windows(display, '^DevTools')) == 1, 'no DevTools window shown after F12')
        expect(len(visible_windows(display, '^vexa-e2e-devtools$')) == 1, 'the game window is gone')
        user.give_focus(user.top_level_of_size(320, 480)[0])
        user.press_key(XK_F5)
        shell.wait_for(r'^RELOAD: ')
        shell.wait_for(r'^CallOnLoaded\[', count=2)
    finally:
        user.close()


def case_devtools_port(ctx):
    """--devtools-port: the page is listed at /json on 127.0.0.1, the address logged; without
    it a QTWEBENGINE_REMOTE_DEBUGGING from the environment opens nothing."""
    probe = socket.socket()
    probe.bind(('127.0.0.1', 0))
    port = probe.getsockname()[1]
    probe.close()
    shell = ctx.start('selftest', extra=['--devtools-port', str(port)])
    expect(shell.wait_for(r'^DEVTOOLS ') == 'DEVTOOLS http://127.0.0.1:%d (remote debugging, this machine only; '
           '/json lists the page)' % port, 'logged: %s' % shell.matching(r'^DEVTOOLS '))
    start = shell.wait_for(r'^TRACE \S+ loadUrl ').split(' loadUrl ', 1)[1]
    shell.wait_for(r'^CallOnLoaded\[')
    with urllib.request.urlopen('http://127.0.0.1:%d/json' % port, timeout=WAIT_SECONDS) as answer:
        targets = json.load(answer)
    pages = [t for t in targets if t.get('type') == 'page' and t.get('url') == start]
    expect(len(pages) == 1 and pages[0].get('title') == 'Tap the button', '/json listed %s' % targets)
    shell.stop()

    quiet = ctx.start('selftest', data_dir=os.path.join(ctx.tmp, 'other'),
                      env={'QTWEBENGINE_REMOTE_DEBUGGING': str(port)})
    quiet.wait_for(r'^CallOnLoaded\[')
    expect(quiet.matching(r'^DEVTOOLS OFF: the remote debugging asked for by the environment is ignored'),
           'logged: %s' % quiet.matching(r'^DEVTOOLS'))
    try:
        socket.create_connection(('127.0.0.1', port), timeout=5).close()
        listening = True
    except OSError:
        listening = False
    expect(not listening, 'port %d opened by the environment alone' % port)


def case_watch(ctx):
    """--watch: a file of the game edited, one added, one removed: each is installed (or taken
    out of the installed page), logged, and the page loaded again, with the save made before
    the edits and the page's web storage still there."""
    game = os.path.join(ctx.tmp, 'game')
    shutil.copytree(os.path.join(ctx.pages, 'watch'), game)
    installed = os.path.join(ctx.tmp, 'data', 'page')
    shell = ctx.start(game, extra=['--watch'])
    shell.wait_for(r'^WATCH: .* is watched$')
    expect(traced(shell.wait_for(r'^PAGE '), '') == 'PAGE v1 extra=no visits=1 save=false',
           'first load: %s' % shell.matching(r'^PAGE '))
    shell.wait_for(r'^SAVEDATA$')
    saved = 'save={"made":"before the edits"}'
    steps = [
        ('edited', lambda: open(os.path.join(game, 'js', 'version.js'), 'w').write("window.VERSION = 'v2';\n"),
         r'^WATCH: changed js/version\.js$', 'PAGE v2 extra=no visits=2 ' + saved),
        ('added', lambda: open(os.path.join(game, 'extra.js'), 'w').write("window.EXTRA = 'yes';\n"),
         r'^WATCH: added extra\.js$', 'PAGE v2 extra=yes visits=3 ' + saved),
        ('removed', lambda: os.remove(os.path.join(game, 'extra.js')),
         r'^WATCH: removed extra\.js$', 'PAGE v2 extra=no visits=4 ' + saved),
    ]
    for number, (what, change, logged, page) in enumerate(steps, 2):
        change()
        shell.wait_for(logged)
        line = traced(shell.wait_for(r'^PAGE ', count=number), '')
        expect(line == page, 'after a file was %s the page said %r, expected %r' % (what, line, page))
        # The load's end may be told after the page's first messages.
        shell.wait_for(r'^CallOnLoaded\[', count=number)
    expect(not os.path.exists(os.path.join(installed, 'extra.js')), 'the removed file is still installed')
    with open(os.path.join(installed, 'js', 'version.js')) as f:
        expect('v2' in f.read(), 'the installed version.js was not replaced')
    expect(len(shell.matching(r'^WATCH: (changed|added|removed)')) == 3,
           'changes logged: %s' % shell.matching(r'^WATCH: '))
    expect(len(shell.matching(r'^TRACE \S+ loadUrl ')) == 4, 'loads: %s' % shell.matching(r'^TRACE \S+ loadUrl '))


def case_game_script(ctx):
    """A game tested by nothing but its own script: taps at CSS pixels of the page, checks of
    its state, waits for its console lines. Without --run-for the script runs to its end and
    the shell quits with it: status 0 when every check held, 5 when one did not."""
    game = os.path.join(ctx.pages, 'selftest')
    with open(os.path.join(game, 'test.vexa')) as f:
        script = f.read()

    def run(name, text):
        path = os.path.join(ctx.tmp, name)
        with open(path, 'w') as f:
            f.write(text)
        shell = ctx.start('selftest', extra=['--script', path, '--device', '1080x1920@420'], run_for=None)
        return shell, shell.wait_exit()

    shell, status = run('passes.vexa', script)
    expect(status == 0, 'the passing script ended with status %s: %s' % (status, shell.matching(r'FAILED')))
    expect(len(shell.matching(r'^SCRIPT expect passed: ')) == 2 and not shell.matching(r'FAILED'),
           'checks: %s' % shell.matching(r'^SCRIPT (expect|wait-log)'))
    # The page's own value, as JSON; the taps landed where the CSS pixels said.
    # A promise's outcome, once it has one.
    expect(shell.matching(r'^SCRIPT eval = ') == ['SCRIPT eval = {"taps":0}', 'SCRIPT eval = [101,201]',
                                                  'SCRIPT eval = {"later":2}'],
           'evaluated: %s' % shell.matching(r'^SCRIPT eval = '))
    expect(shell.matching(r'^QUIT \(the script ended\)'), 'the shell did not quit with the script')

    wrong = script.replace("game.at.join() === '101,201'", "game.at.join() === '100,200'")
    shell, status = run('wrong.vexa', wrong)
    expect(status == 5, 'a wrong expectation ended with status %s' % status)
    expect(shell.matching(r"^SCRIPT expect FAILED: game.taps === 2 && game.at.join\(\) === '100,200' gave false$"),
           'the failed check was not logged: %s' % shell.matching(r'^SCRIPT expect'))

    # A line that never comes, and a check that throws, fail too; the script still runs to its end.
    shell, status = run('never.vexa', '0 wait-shown\n0 wait-log ^NEVER LOGGED$ 0.5\n0 expect no.such.thing\n'
                                      '0 expect Promise.reject(new RangeError("refused"))\n')
    expect(status == 5, 'a wait for a line never logged ended with status %s' % status)
    expect(shell.matching(r'^SCRIPT wait-log FAILED: no line matching \^NEVER LOGGED\$ within 0.5 s$') and
           shell.matching(r'^SCRIPT expect FAILED: no.such.thing threw ReferenceError: no is not defined') and
           shell.matching(r'^SCRIPT expect FAILED: Promise.reject\(.*\) threw RangeError: refused'),
           'failures logged: %s' % shell.matching(r'FAILED'))


OVERLAY_PAGE_COLOUR = (32, 64, 96)  # the input page's background, #204060


class XUser:
    """A user's mouse and keyboard on an X server: pointer motion, button and key presses
    through the XTEST extension, delivered by the server like a real device's."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL('libX11.so.6')
        self.xtst = ctypes.CDLL('libXtst.so.6')
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 4
        self.x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.x11.XCreateSimpleWindow.restype = ctypes.c_ulong
        self.x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                                 ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                                 ctypes.c_ulong]
        self.x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())
        expect(self.display, 'cannot open the X display %s' % display)

    def close(self):
        self.x11.XCloseDisplay(self.display)

    def window_at_size(self, width, height):
        """The top-level window of that size: its origin on the screen."""
        return self.top_level_of_size(width, height)[1:]

    def top_level_of_size(self, width, height):
        """The top-level window of that size: its id and its origin on the screen."""
        root = self.x11.XDefaultRootWindow(self.display)
        root_out, parent_out = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        self.x11.XQueryTree(self.display, root, ctypes.byref(root_out), ctypes.byref(parent_out),
                            ctypes.byref(children), ctypes.byref(count))
        found = []
        for i in range(count.value):
            x, y = ctypes.c_int(), ctypes.c_int()
            w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
            self.x11.XGetGeometry(self.display, children[i], ctypes.byref(root_out), ctypes.byref(x), ctypes.byref(y),
                                  ctypes.byref(w), ctypes.byref(h), ctypes.byref(border), ctypes.byref(depth))
            if (w.value, h.value) == (width, height):
                found.append((children[i], x.value + border.value, y.value + border.value))
        if children:
            self.x11.XFree(children)
        expect(len(found) == 1, 'top-level windows of %dx%d: %s' % (width, height, found))
        return found[0]

    def own_window(self):
        """A small window of this client's own, shown, that can take the keyboard's focus."""
        window = self.x11.XCreateSimpleWindow(self.display, self.x11.XDefaultRootWindow(self.display),
                                              0, 0, 10, 10, 0, 0, 0)
        self.x11.XMapWindow(self.display, window)
        self.x11.XSync(self.display, 0)
        return window

    def give_focus(self, window):
        """The keyboard's focus to that window, as a window manager gives it to the window
        the user picks: the window that had it loses it."""
        self.x11.XSetInputFocus(self.display, window, 2, 0)  # RevertToParent, CurrentTime
        self.x11.XSync(self.display, 0)

    def tap(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, True, 0)
        self.x11.XFlush(self.display)
        time.sleep(0.06)  # a finger's press and release fall in different frames
        self.xtst.XTestFakeButtonEvent(self.display, 1, False, 0)
        self.x11.XFlush(self.display)

    def press_key(self, keysym):
        """A key pressed and let go (keysym as in X11/keysymdef.h), to the window with the
        keyboard's focus."""
        keycode = self.x11.XKeysymToKeycode(self.display, keysym)
        expect(keycode != 0, 'the X server has no key for keysym %#x' % keysym)
        self.xtst.XTestFakeKeyEvent(self.display, keycode, True, 0)
        self.x11.XFlush(self.display)
        time.sleep(0.06)
        self.xtst.XTestFakeKeyEvent(self.display, keycode, False, 0)
        self.x11.XFlush(self.display)


XK_ESCAPE = 0xff1b
XK_F11 = 0xffc8


def case_overlay(ctx, desktop=None):
    """A scene node in the layer over the page: a script's marker is drawn over the shown
    page; a tap on it reaches the shell and not the page, a tap beside it the page.
    Offscreen the taps are the script's, given to the window as the platform gives input;
    on an X server they are the server's own pointer events."""
    script = os.path.join(ctx.tmp, 'overlay.txt')
    with open(script, 'w') as f:
        f.write('0 wait-shown\n'
                '0 marker 160 80\n')
        if not desktop:
            f.write('0.1 tap 160 80\n'
                    '0.4 tap 160 300\n')
        f.writelines('%.2f screenshot %s\n' % (0.5 + 0.25 * i, os.path.join(ctx.tmp, 'shot-%d.png' % i))
                     for i in range(int(RUN_FOR_SECONDS / 0.25)))
    # In a window the GPU draws the page (--gpu force: also Mesa's, under Xvfb); the layer
    # stays over it.
    shell = ctx.start('input', env=desktop.env if desktop else None,
                      extra=['--device', '320x480@160', '--script', script] + (['--gpu', 'force'] if desktop else []))
    beside = 'CLICK 161 301'
    if desktop:
        # The marker is on screen once the script goes on past it.
        shell.wait_for(r'^SCRIPT screenshot ')
        pointer = XUser(desktop.env['DISPLAY'])
        try:
            left, top = pointer.window_at_size(320, 480)
            pointer.tap(left + 160, top + 80)
            shell.wait_for(r'^SCRIPT marker tapped$')
            pointer.tap(left + 160, top + 300)
        finally:
            pointer.close()
        beside = 'CLICK 160 300'
    click = shell.wait_for(r'^CLICK ')
    expect(click == beside, 'the page heard %s, not the tap beside the marker' % click)
    expect_in_order(shell.lines, [r'^SCRIPT marker 160 80$', r'^SCRIPT marker tapped$', '^' + beside + '$'])
    expect(len(shell.matching(r'^SCRIPT marker tapped$')) == 1, 'the marker heard the tap beside it too')

    def shows_the_marker_over_the_page(width, height, rows):
        if (width, height) != (320, 480):
            return 'screenshot of %dx%d' % (width, height)
        if rows[300][160] != OVERLAY_PAGE_COLOUR:
            return 'the page shows %s beside the marker, not its colour' % (rows[300][160],)
        # The marker: the loading screen's background tinted red, 64 x 57 pixels (the camera
        # shows the canvas width of this screen, wider than the design's).
        r, g, b = rows[90][160]
        if not (r > 20 and g < 8 and b < 8):
            return 'over the page at the marker the window shows %s, not the red marker' % ((r, g, b),)
        if rows[80][120] != OVERLAY_PAGE_COLOUR:
            return 'the marker reaches %s at 120,80' % (rows[80][120],)
        return None

    wait_for_screenshot(shell, r'^CLICK ', shows_the_marker_over_the_page)


def case_overlay_desktop(ctx):
    """The layer over the page in a real window, on an X server, tapped with its pointer."""
    case_overlay(ctx, desktop=ctx.desktop())


def root_pixels(display, left, top, width, height):
    """Rows of (r, g, b) of that part of the X server's own picture of its screen (what a
    player sees, not the shell's grab of its window)."""
    raw = subprocess.run(['import', '-display', display, '-window', 'root', '-crop',
                          '%dx%d+%d+%d' % (width, height, left, top), '+repage', '-depth', '8', 'rgb:-'],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True, timeout=WAIT_SECONDS).stdout
    expect(len(raw) == width * height * 3, 'import gave %d bytes for %dx%d' % (len(raw), width, height))
    return [[tuple(raw[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)] for y in range(height)]


def wait_for_root(display, box, problem_in, timeout=WAIT_SECONDS):
    """Waits until problem_in(rows) finds nothing wrong with that part of the X server's
    picture; fails with the last problem found."""
    deadline = time.monotonic() + timeout
    while True:
        problem = problem_in(root_pixels(display, *box))
        if problem is None:
            return
        if time.monotonic() > deadline:
            raise Failure(problem)
        time.sleep(0.1)


ROW_PAGE_COLOUR = (32, 64, 96)  # the row page's background, #204060


def row_strip_problem(rows, wanted):
    """None when every pixel of rows is the page's colour (wanted True) or when some are
    not (wanted False)."""
    other = [(x, y, p) for y, row in enumerate(rows) for x, p in enumerate(row) if p != ROW_PAGE_COLOUR]
    if wanted and other:
        return '%d pixels of the row are not the page\'s colour, the first %s' % (len(other), other[:3])
    if not wanted and not other:
        return 'the row shows only the page\'s colour'
    return None


def case_row_trails(ctx):
    """Over a still page, in a real window: the five optional buttons slide in, are drawn
    over the page, and once the page has hidden them the X server shows only the page's
    colour where they were, in every drawing mode of the page."""
    for gpu in ('off', 'auto', 'force'):
        desktop = ctx.desktop('1200x1000')
        script = os.path.join(ctx.tmp, 'row-%s.txt' % gpu)
        with open(script, 'w') as f:
            f.write('0 wait-shown\n0 press but_pause\n')
        shell = ctx.start('row', env=desktop.env, data_dir=os.path.join(ctx.tmp, 'data-' + gpu),
                          extra=['--device', '900x540@160', '--gpu', gpu, '--script', script])
        shell.wait_for(r'^ROW SHOWN$')
        pointer = XUser(desktop.env['DISPLAY'])
        try:
            left, top = pointer.window_at_size(900, 540)
        finally:
            pointer.close()
        # The left column of the landscape row, below the top crop, above Home and Config.
        strip = (left, top, 140, 300)
        wait_for_root(desktop.env['DISPLAY'], strip, lambda rows: row_strip_problem(rows, False))
        shell.wait_for(r'^ROW HIDDEN$')
        wait_for_root(desktop.env['DISPLAY'], strip, lambda rows: row_strip_problem(rows, True))
        shell.stop()


ROW_PRESSES = ('0 press but_exit\n0 press but_help_icon\n0 press but_restart\n0 press but_config\n'
               '0 press but_pause\n0 press Config\n0 press general_panel/Exit\n0 eval "round over"\n')
ROW_TAPS = ('EXIT TAPPED', 'HELP TAPPED', 'RESTART TAPPED', 'CONFIG TAPPED', 'PAUSE TAPPED')


def expected_viewport(line, dpi=420):
    """The page's CSS size on the device a "QtScreen: WxH" line names: the whole width, the
    height less the banner's room (50 dp upright, 32 sideways, 90 on screens over 6.5
    inches, none on screens wider than 1.8 : 1)."""
    width, height = (int(v) for v in line.split()[-1].split('x'))
    dp = 90 if (width * width + height * height) ** 0.5 / dpi > 6.5 else 50 if height >= width else 32
    banner = 0 if width / height > 1.8 else int(dp * dpi / 160)
    ratio = dpi / 160
    return width / ratio, (height - banner) / ratio


def wait_for_round(shell, after, count):
    """Every optional button and Config pressed once more after the size change, each on
    the screen, and the page's viewport of the new device's size less the banner."""
    shell.wait_for(r'^SCRIPT eval = "round over"$', count=count)
    for tap in ROW_TAPS:
        shell.wait_for(r'^%s$' % tap, count=count)
    expect(not shell.matching(r'^SCRIPT .*FAILED'), 'the script failed: %s' % shell.matching(r'^SCRIPT .*FAILED'))
    screen = shell.wait_for_after(after, r'^QtScreen: ')
    width, height = expected_viewport(screen)

    def near(line):
        w, h = (int(v) for v in line.split()[1].split('x'))
        return abs(w - width) <= 1 and abs(h - height) <= 1
    deadline = time.monotonic() + WAIT_SECONDS
    while not any(near(line) for line in shell.matching(r'^VIEWPORT ')[-1:]):
        expect(time.monotonic() < deadline, 'after %s the page\'s viewport is %s, not %.0fx%.0f'
               % (screen, shell.matching(r'^VIEWPORT ')[-1:], width, height))
        time.sleep(0.1)


def case_row_screens(ctx):
    """On every screen of the table, portrait and landscape from 4:3 to 21:9, the five
    optional buttons, Config and Home are each pressed by name: each one found alone, on
    the screen and uncovered, its tap reaching what it is for."""
    screens = ('1080x1920', '1080x2340', '1440x1080', '1920x1080', '2340x1080', '2048x1536', '2560x1080')
    script = os.path.join(ctx.tmp, 'screens.txt')
    with open(script, 'w') as f:
        f.write('0 wait-shown\n0 eval window.keepRow = true\n' + ROW_PRESSES + '0 press Home\n')
    names = ('but_exit', 'but_help_icon', 'but_restart', 'but_config', 'but_pause', 'Config', 'Home')
    for screen in screens:
        width, height = (int(v) for v in screen.split('x'))
        shell = ctx.start('row', data_dir=os.path.join(ctx.tmp, 'data-' + screen),
                          extra=['--device', screen + '@420', '--script', script])
        shell.wait_for_after(r'^SCRIPT press Home at ', r'^TRACE \S+ loadUrl ')
        for tap in ROW_TAPS:
            shell.wait_for(r'^%s$' % tap)
        failed = shell.matching(r'^SCRIPT .*FAILED')
        expect(not failed, 'on %s: %s' % (screen, failed))
        points = []
        for name in names:
            x, y = (int(v) for v in shell.wait_for(r'^SCRIPT press %s at ' % name).split()[-2:])
            expect(0 <= x < width and 0 <= y < height, 'on %s %s is pressed at %d %d' % (screen, name, x, y))
            points.append((x, y))
        expect(len(set(points)) == len(points), 'on %s two buttons share a place: %s' % (screen, points))
        shell.stop()



def case_press_crossing(ctx):
    """A press of a button that stands still while another slides across it waits for the
    slide to end: the pause button is hidden (it slides out over the help button) and shown
    again (it slides in over it), and the help button is pressed each time at a range of
    moments into the slide. Every press reaches the help button, none the pause button."""
    post = '0 eval window.vexaShell.postMessage(JSON.stringify({action: "%s"}))\n'
    handled = '0 wait-log ^CallFromJS\\[\\{"action":"%s"\\}\\]$ 30\n'
    rounds = ''
    for delay in (0, 0.04, 0.08, 0.12, 0.16):
        for message in ('hide_pause_but', 'show_pause_but'):
            rounds += post % message + handled % message + '%.2f press but_help_icon\n' % delay
    script = os.path.join(ctx.tmp, 'crossing.txt')
    with open(script, 'w') as f:
        f.write('0 wait-shown\n0 eval window.keepRow = true\n0 wait-log ^ROW SHOWN$ 30\n' + rounds +
                '0 eval "crossed"\n')
    shell = ctx.start('row', extra=['--device', '1080x1920@420', '--script', script])
    shell.wait_for(r'^SCRIPT eval = "crossed"$')
    failed = shell.matching(r'^SCRIPT .*FAILED')
    expect(not failed, 'the script failed: %s' % failed)
    helped = shell.matching(r'^HELP TAPPED$')
    expect(len(helped) == 10, '%d of the 10 presses of the help button reached it' % len(helped))
    expect(not shell.matching(r'^PAUSE TAPPED$'), 'a press of the help button reached the pause button')


def case_window_sizes(ctx):
    """In a real window with a window manager, every size the window takes is laid out:
    a resize within portrait, a maximise and F11 there and back each leave every native
    button on the screen, where a press reaches it, and the page between the margins of
    the new size."""
    desktop = ctx.desktop('1600x1200')
    manager = subprocess.Popen(['openbox'], env=environment(desktop.env), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        script = os.path.join(ctx.tmp, 'sizes.txt')
        wait_change = '0 wait-log ^(SCREEN SIZE|ORIENTATION) CHANGED 60\n'
        with open(script, 'w') as f:
            f.write('0 wait-shown\n0 eval window.keepRow = true\n0 resize 1080x2340\n' + wait_change + ROW_PRESSES)
            f.write(wait_change + ROW_PRESSES)                       # maximised
            f.write('0 wait-log ^WINDOW FULL SCREEN ON$ 60\n' + wait_change + ROW_PRESSES)
            f.write('0 wait-log ^WINDOW FULL SCREEN OFF$ 60\n' + wait_change + ROW_PRESSES)
        shell = ctx.start('row', env=desktop.env, extra=['--device', '1536x2048@420', '--gpu', 'off',
                                                          '--window-title', 'vexa-e2e-sizes', '--script', script])
        wait_for_round(shell, r'^SCRIPT resize 1080x2340', 1)
        expect(shell.matching(r'^SCREEN SIZE CHANGED 1080x2340$'), 'the resize within portrait was not laid out')
        subprocess.run(['wmctrl', '-r', 'vexa-e2e-sizes', '-b', 'add,maximized_vert,maximized_horz'],
                       env=environment(desktop.env), check=True, timeout=WAIT_SECONDS)
        wait_for_round(shell, r'^TRACE \S+ evaluateJs vexaToGameOnClickPause\(\)$', 2)
        for count, line in ((3, 'WINDOW FULL SCREEN ON'), (4, 'WINDOW FULL SCREEN OFF')):
            pointer = XUser(desktop.env['DISPLAY'])
            try:
                pointer.press_key(XK_F11)
            finally:
                pointer.close()
            shell.wait_for('^%s$' % line)
            wait_for_round(shell, '^%s$' % line, count)
    finally:
        manager.kill()
        manager.wait()


NATIVE_PAGE_COLOUR = (32, 64, 96)  # the native pages' background, #204060
SHOWN, HIDDEN = r'^TRACE \S+ setVisible true$', r'^TRACE \S+ setVisible false$'
# A press on the dim waits until the question is there, and the dim swallows the tap.
AWAIT_QUESTION = 'press ConfirmPanel/blackscreen'


def native_script(ctx, events):
    path = os.path.join(ctx.tmp, 'native.txt')
    with open(path, 'w') as f:
        f.writelines('0 %s\n' % event for event in events)
    return path


def case_back_menu(ctx):
    """In the menu state (a page shown without a game, as the home page of games is) the
    back key asks whether to leave, over the hidden page: the screenshot shows the dialog
    and the dim where the page was. No, pressed by name, shows the page again; the back
    key asks again, and yes quits in order."""
    shot = os.path.join(ctx.tmp, 'question.png')
    script = native_script(ctx, ['wait-shown', 'back', AWAIT_QUESTION, 'screenshot ' + shot, 'press but_negate',
                                 'wait-shown', 'back', 'press but_confirm'])
    shell = ctx.start('native-menu', extra=['--device', '1080x1920@420', '--script', script])
    status = shell.wait_exit()
    expect(status == 0, 'vexa-shell ended with status %s' % status)
    expect_in_order(shell.lines, [r'^SCRIPT back$', HIDDEN, r'^SCRIPT press but_negate at ', SHOWN,
                                  r'^SCRIPT wait-shown$', r'^SCRIPT back$', HIDDEN, r'^SCRIPT press but_confirm at ',
                                  r'^QUIT \(the shell quits\): '])
    # The dialog box in the middle of the screen, the dim above it.
    _, _, rows = png_pixels(shot)
    dialog, dim = rows[1000][540], rows[300][540]
    expect(NATIVE_PAGE_COLOUR not in (dialog, dim) and dialog != dim,
           'with the question open the window shows %s on the dialog and %s above it' % (dialog, dim))


PLAIN_PAGE_COLOUR = (250, 248, 239)  # the 2048 page's background, #faf8ef
PLAIN_BOARD_COLOURS = ((187, 173, 160), (205, 193, 180))  # its board and its empty cells


def case_plain_game(ctx):
    """An unmodified web game (a 2048 clone that knows nothing of the shell) is shown as soon
    as it has loaded, with a line saying it runs without the bridge: the screenshot has its
    board in the middle and nothing native along the top, where the Home and settings buttons
    of a bridge game stand. The back key asks whether to leave; yes quits."""
    shots = os.path.join(ctx.tmp, 'shot-%d.png')
    script = os.path.join(ctx.tmp, 'plain.txt')
    with open(script, 'w') as f:
        f.write('0 wait-shown\n')
        f.writelines('%.2f screenshot %s\n' % (0.25 * i, shots % i) for i in range(int(RUN_FOR_SECONDS / 0.25)))
    extra = ['--device', '1080x1920@420', '--ads-fill', '0']
    shell = ctx.start('plain2048', extra=extra + ['--script', script])

    def shows_the_board_alone(width, height, rows):
        board = sum(1 for y in range(600, 1320, 4) for x in range(140, 940, 4) if rows[y][x] in PLAIN_BOARD_COLOURS)
        if board < 5000:
            return 'only %d sampled pixels of the board in the middle' % board
        top = set(rows[y][x] for y in range(0, 300, 3) for x in range(0, width, 3))
        if top != {PLAIN_PAGE_COLOUR}:
            return 'the top of the screen shows %s, not only the page' % sorted(top)[:5]
        return None

    wait_for_screenshot(shell, r'^SCRIPT wait-shown$', shows_the_board_alone)
    expect_in_order(shell.lines, [r'^CallOnLoaded\[file://.*/page/index\.html\]$',
                                  r'^NO BRIDGE: the page sent no game_init by the time it loaded; it runs without '
                                  r'the bridge, shown at once$', SHOWN])
    shell.stop()
    shell = ctx.start('plain2048', extra=extra + ['--script', native_script(
        ctx, ['wait-shown', 'back', AWAIT_QUESTION, 'press but_confirm'])])
    status = shell.wait_exit()
    expect(status == 0, 'vexa-shell ended with status %s' % status)
    expect_in_order(shell.lines, [r'^NO BRIDGE: ', SHOWN, r'^SCRIPT back$', HIDDEN, r'^SCRIPT press but_confirm at ',
                                  r'^QUIT \(the shell quits\): '])
    expect(not shell.matching(r'^game_init$'), 'a game_init was logged')


def case_no_bridge(ctx):
    """A game whose manifest says "bridge": false gets no window.vexaShell and is shown as
    soon as it has loaded, with the line that says why."""
    shell = ctx.start('nobridge', extra=['--device', '320x480@160', '--ads-fill', '0'])
    shell.wait_for(r'^NO BRIDGE: the game says its page has no bridge; it runs without the bridge, shown at once$')
    shell.wait_for(SHOWN)
    shell.wait_for_stderr(r'^CONSOLE info .*: VEXASHELL undefined$')


XK_TAB, XK_LEFT, XK_RIGHT = 0xff09, 0xff51, 0xff53


def case_tab_keys(ctx):
    """In a real window the page keeps the keyboard: Tab, between arrow keys, reaches the
    page each time, and so do the keys after it."""
    desktop = ctx.desktop('1024x768')
    shell = ctx.start('keys', env=desktop.env, extra=['--device', '320x480@160', '--ads-fill', '0', '--gpu', 'off'])
    shell.wait_for(SHOWN)
    shell.wait_for_stderr(r': KEYS READY$')
    user = XUser(desktop.env['DISPLAY'])
    try:
        # Without a window manager nothing gave the shell's window the focus yet.
        user.give_focus(user.top_level_of_size(320, 480)[0])
        for key in (XK_RIGHT, XK_TAB, XK_LEFT, XK_TAB, XK_TAB, XK_RIGHT):
            user.press_key(key)
    finally:
        user.close()
    keys = [r': KEY ArrowRight$', r': KEY Tab$', r': KEY ArrowLeft$', r': KEY Tab$', r': KEY Tab$', r': KEY ArrowRight$']
    wait_for_stderr_in_order(shell, keys)
    heard = [line for line in shell.stderr_lines() if ': KEY ' in line]
    expect(len(heard) == len(keys), 'the page heard %s' % heard)


def wait_for_stderr_in_order(shell, patterns):
    """Waits until standard error has lines matching the patterns, in this order."""
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        try:
            return expect_in_order(shell.stderr_lines(), patterns)
        except Failure:
            if time.monotonic() > deadline:
                raise
        time.sleep(0.1)


def case_permissions(ctx):
    """In a real window a page's requests are answered: pointer lock asked before any click
    fails, asked on a click it locks; Escape releases it as in a browser, without
    the back key's question, and the next Escape is the back key again. The position and
    notifications are refused, and the page hears it."""
    desktop = ctx.desktop('1024x768')
    shell = ctx.start('pointerlock', env=desktop.env, extra=['--device', '320x480@160', '--ads-fill', '0', '--gpu', 'off'])
    shell.wait_for(SHOWN)
    wait_for_stderr_in_order(shell, [r': LOCK (error|rejected unasked)'])
    wait_for_stderr_in_order(shell, [r': GEOLOCATION refused 1$'])
    wait_for_stderr_in_order(shell, [r': NOTIFICATIONS denied$'])
    user = XUser(desktop.env['DISPLAY'])
    try:
        window, left, top = user.top_level_of_size(320, 480)
        user.give_focus(window)
        user.tap(left + 160, top + 240)
        shell.wait_for(r'^POINTER LOCK GRANTED: ')
        wait_for_stderr_in_order(shell, [r': LOCK on$'])
        user.press_key(XK_ESCAPE)
        wait_for_stderr_in_order(shell, [r': LOCK on$', r': LOCK off$'])
        shell.wait_for(r'^TRACE \S+ pointer lock released by Escape$')
        # The view was hidden once, behind the loading screen; the back key's question would hide it again.
        expect(len(shell.matching(HIDDEN)) == 1, 'the Escape that released the lock was taken for the back key')
        # FIXME: an Escape pressed in the first moments after the release can be lost (seen
        # under Xvfb, cause not found): pressed again until the question opens.
        deadline = time.monotonic() + WAIT_SECONDS
        while len(shell.matching(HIDDEN)) < 2:
            expect(time.monotonic() < deadline, 'the back key did not ask after the lock was released')
            user.press_key(XK_ESCAPE)
            try:
                shell.wait_for(HIDDEN, count=2, timeout=0.5)
            except Failure:
                pass
    finally:
        user.close()
    expect_in_order(shell.lines, [r'^PERMISSION REFUSED: geolocation for file:', r'^POINTER LOCK GRANTED: '])
    expect(shell.matching(r'^PERMISSION REFUSED: notifications for '), 'notifications were not refused by the shell')


def case_isolated(ctx):
    """A game whose manifest asks for cross-origin isolation is served with its headers: it
    reports crossOriginIsolated true, a worker sleeping in Atomics.wait on a SharedArrayBuffer
    wakes when the page notifies it, its messages pass the allow-list as a file page's do, and
    a request for a file outside its folder is refused."""
    shell = ctx.start('isolated', extra=['--device', '320x480@160', '--ads-fill', '0'])
    shell.wait_for(r'^WORKER woke ok$')
    shell.wait_for(r'^OUTSIDE 404$')
    expect_in_order(shell.lines, [r'^PAGE SERVED CROSS-ORIGIN ISOLATED: http://127\.0\.0\.1:\d+/ from ',
                                  r'^ISOLATED true function$'])
    expect(not shell.matching(r'^MESSAGE REFUSED'), 'messages refused: %s' % shell.matching(r'^MESSAGE REFUSED'))
    expect(shell.matching(r'^CallOnLoaded\[file://.*/page/index\.html\]$'), 'the load is not reported as the file')


def case_back_landscape(ctx):
    """On a landscape screen the back key's question is the landscape panel: its buttons
    2.6 units either side of the middle (2 in the upright one) and its dialog box wider
    than the upright one."""
    shot = os.path.join(ctx.tmp, 'question.png')
    script = native_script(ctx, ['wait-shown', 'back', AWAIT_QUESTION, 'screenshot ' + shot,
                                 'press but_negate', 'wait-shown', 'quit'])
    shell = ctx.start('native-menu', extra=['--device', '1920x1080@420', '--script', script])
    expect(shell.wait_exit() == 0, 'vexa-shell ended with status %s' % shell.proc.returncode)
    # 100 pixels a unit: the middle at 960, negate at -2.6 units.
    expect_in_order(shell.lines, [r'^SCRIPT back$', HIDDEN, r'^SCRIPT press but_negate at 700 720$', SHOWN])
    width, height, rows = png_pixels(shot)
    expect((width, height) == (1920, 1080), 'screenshot of %dx%d' % (width, height))
    # 5.6 units left of the middle: inside the landscape box (6 units half-wide), outside the upright one.
    middle, side, dim = rows[540][960], rows[540][400], rows[540][100]
    expect(side == middle and middle != dim and NATIVE_PAGE_COLOUR not in (middle, dim),
           'the question shows %s in the middle, %s at 400, %s at 100' % (middle, side, dim))


HOME_TRIPS = 20


def case_home_trips(ctx):
    """Twenty round trips to the home page of games by the Home button and back, from a game
    that posts all the time and saves as it is left: the page's console stays free of
    errors (the shell's relay once threw on answers meant for the document before)."""
    trip = ['press Home', r'wait-log ^CallOnLoaded\[file://.*/home/index\.html\]$', 'eval history.back()',
            r'wait-log ^CallOnLoaded\[file://.*/page/index\.html\]$', 'wait-shown']
    script = native_script(ctx, ['wait-shown'] + trip * HOME_TRIPS + ['quit'])
    shell = ctx.start('home-trips', extra=['--device', '1080x1920@420', '--ads-fill', '0', '--script', script])
    status = shell.wait_exit(timeout=WAIT_SECONDS * 4)
    expect(status == 0, 'vexa-shell ended with status %s' % status)
    failed = shell.matching(r'^SCRIPT .*FAILED')
    expect(not failed, 'the script failed: %s' % failed)
    homes = shell.matching(r'^CallOnLoaded\[file://.*/home/index\.html\]$')
    expect(len(homes) == HOME_TRIPS, '%d of %d trips reached the home page' % (len(homes), HOME_TRIPS))
    troubles = [line for line in shell.stderr_lines() if re.match(r'^CONSOLE (error|warning) ', line)]
    expect(not troubles, 'the console said: %s' % troubles[:5])


def case_back_game(ctx):
    """Inside a game (the page sent game_init) the back key asks whether to go to the home
    page of games; yes, pressed by name, loads it and shows the web view again."""
    script = native_script(ctx, ['wait-shown', 'back', 'press but_confirm'])
    shell = ctx.start('native', extra=['--device', '1080x1920@420', '--script', script])
    shell.wait_for(r'^CallOnLoaded\[file://.*/home/index\.html\]$')
    expect_in_order(shell.lines, [r'^game_init$', r'^SCRIPT back$', HIDDEN, r'^SCRIPT press but_confirm at ',
                                  r'^TRACE \S+ loadUrl file://.*/home/index\.html$', SHOWN])
    expect(shell.proc.poll() is None, 'vexa-shell quit instead of going home')
    shell.stop()


def case_focus(ctx, desktop=None):
    """Focus lost and gained reach the page as vexaToGamePause() and vexaToGameResume().
    Offscreen they are the script's; on an X server another window takes the keyboard's
    focus from the shell's window and gives it back, as a window manager does."""
    events = ['wait-shown'] + ([] if desktop else ['focus-lost', 'focus-gained'])
    extra = ['--device', '320x480@160', '--script', native_script(ctx, events)]
    shell = ctx.start('native', env=desktop.env if desktop else None, extra=extra + (['--gpu', 'off'] if desktop else []))
    if desktop:
        # The handshake's last call: the page is there to hear the next ones.
        shell.wait_for(r'^CALL Unmute$')
        user = XUser(desktop.env['DISPLAY'])
        try:
            window = user.top_level_of_size(320, 480)[0]
            other = user.own_window()
            # Without a window manager nothing gave the shell's window the focus yet.
            user.give_focus(window)
            user.give_focus(other)
            shell.wait_for(r'^CALL Pause$')
            user.give_focus(window)
            shell.wait_for(r'^CALL Resume$')
        finally:
            user.close()
    shell.wait_for(r'^CALL Resume$')
    expect_in_order(shell.lines, [r"^TRACE \S+ evaluateJs typeof vexaToGamePause === 'function' && vexaToGamePause\(\)$",
                                  r"^TRACE \S+ evaluateJs typeof vexaToGameResume === 'function' && vexaToGameResume\(\)$"])
    expect_in_order(shell.lines, [r'^CALL Pause$', r'^CALL Resume$'])
    expect(len(shell.matching(r'^CALL (Pause|Resume)$')) == 2, 'calls: %s' % shell.matching(r'^CALL (Pause|Resume)$'))
    shell.stop()


def case_focus_desktop(ctx):
    case_focus(ctx, ctx.desktop())


def case_perf_overlay(ctx):
    """--perf-overlay draws the performance overlay in the layer over the shown page: its
    three lines at 120 pixels from the left (a 480-pixel screen: a 14-pixel font), the
    column of seven counts at the top-left corner, and the page untouched below them."""
    script = os.path.join(ctx.tmp, 'perf.txt')
    with open(script, 'w') as f:
        f.write('0 wait-shown\n')
        f.writelines('%.2f screenshot %s\n' % (0.25 * (i + 1), os.path.join(ctx.tmp, 'shot-%d.png' % i))
                     for i in range(int(RUN_FOR_SECONDS / 0.25)))
    shell = ctx.start('input', extra=['--device', '320x480@160', '--perf-overlay', '--script', script])

    def white_columns(rows, top, bottom, left, right):
        return sum(1 for x in range(left, right) if any(min(rows[y][x]) >= 200 for y in range(top, bottom)))

    def white_rows(rows, top, bottom, left, right):
        return [y for y in range(top, bottom) if any(min(rows[y][x]) >= 200 for x in range(left, right))]

    def bands(ys):
        """Runs of consecutive rows: the lines of a text."""
        runs = []
        for y in ys:
            if runs and y - runs[-1][1] <= 2:
                runs[-1][1] = y
            else:
                runs.append([y, y])
        return runs

    def shows_the_overlay_over_the_page(width, height, rows):
        if (width, height) != (320, 480):
            return 'screenshot of %dx%d' % (width, height)
        if rows[300][160] != OVERLAY_PAGE_COLOUR:
            return 'the page shows %s below the overlay, not its colour' % (rows[300][160],)
        # The headline: white text from x 120 over the page's colour, in three lines, the
        # memory line ("Memory Usage: N kB") wider than the version tag ("Version 1.05").
        headline = bands(white_rows(rows, 0, 80, 120, 320))
        if len(headline) != 3:
            return 'the headline over the page has %d lines of text, not 3' % len(headline)
        widths = [white_columns(rows, top, bottom + 1, 120, 320) for top, bottom in headline]
        if not widths[2] > widths[0] > 20:
            return 'the headline\'s lines are %s pixels wide' % widths
        if any(min(rows[y][x]) >= 200 for y in range(0, 80) for x in range(110, 119)):
            return 'the headline starts left of 120 pixels'
        # The counts: seven lines down the top-left corner, read by their first letters, left
        # of the Home button (from x 12 on), whose white glyph would join their lines.
        column = bands(white_rows(rows, 0, 200, 0, 10))
        if len(column) != 7:
            return 'the counts column has %d lines, not 7' % len(column)
        return None

    wait_for_screenshot(shell, r'^SCRIPT wait-shown$', shows_the_overlay_over_the_page)


def count_wide_text_columns(path, rows):
    """Columns of the screenshot with a near-white pixel in the given rows: a text's width."""
    _, _, pixels = png_pixels(path)
    return sum(1 for x in range(len(pixels[0]))
               if any(min(pixels[y][x]) >= 235 for y in rows))


def case_install_failed(ctx):
    """A game that cannot be installed: the page is not loaded, the loading screen says so
    in place of its percentage, and offscreen the shell quits at once with status 3."""
    empty = os.path.join(ctx.tmp, 'empty')
    os.makedirs(empty)
    no_index = os.path.join(ctx.tmp, 'no-index')
    os.makedirs(no_index)
    with open(os.path.join(no_index, 'game.js'), 'w') as f:
        f.write('// no index.html beside it\n')
    data_file = os.path.join(ctx.tmp, 'data-is-a-file')
    with open(data_file, 'w') as f:
        f.write('not a folder')
    cases = [('empty folder', empty, os.path.join(ctx.tmp, 'data-1')),
             ('no index.html', no_index, os.path.join(ctx.tmp, 'data-2')),
             ('data folder is a file', os.path.join(ctx.pages, 'handshake'), data_file)]
    for name, game, data in cases:
        shot = os.path.join(ctx.tmp, 'failed.png')
        shell = ctx.start(game, data_dir=data, extra=['--device', '360x640@120', '--screenshot', shot])
        code = shell.wait_exit()
        expect(code == 3, '%s: vexa-shell ended with status %s' % (name, code))
        expect(shell.matching(r'^INSTALL FAILED: '), '%s: no INSTALL FAILED line' % name)
        expect(not shell.matching(r'^TRACE \S+ loadUrl '), '%s: a page was loaded' % name)
        expect(shell.matching(r'^SCREENSHOT .*failed.png$'), '%s: no screenshot was taken' % name)
        # The percentage's text sits just above the bar: "0%" is a few columns wide, the
        # failure's sentence most of the screen.
        wide = count_wide_text_columns(shot, range(330, 372))
        expect(wide > 100, '%s: the loading screen\'s text is %d columns wide, no sentence' % (name, wide))
        os.remove(shot)
    with open(data_file) as f:
        expect(f.read() == 'not a folder', 'the file given as data folder was changed')


def case_install_failed_window(ctx):
    """In a window a failed install stays on screen for the player to read, and the shell
    quits with status 3 when it is closed (here by SIGTERM, as a closed window ends it)."""
    empty = os.path.join(ctx.tmp, 'empty')
    os.makedirs(empty)
    shot = os.path.join(ctx.tmp, 'failed.png')
    shell = ctx.start(empty, env=ctx.desktop().env, extra=['--device', '360x640@120', '--screenshot', shot])
    shell.wait_for(r'^INSTALL FAILED: ')
    # Nothing to wait for: what is checked is that the shell does not quit by itself.
    time.sleep(1)
    expect(shell.proc.poll() is None, 'in a window the shell quit by itself (status %s)' % shell.proc.returncode)
    code = shell.stop()
    expect(code == 3, 'closed after a failed install, vexa-shell ended with status %s' % code)
    wide = count_wide_text_columns(shot, range(330, 372))
    expect(wide > 100, 'the loading screen\'s text is %d columns wide, no sentence' % wide)


def case_database_name(ctx):
    """A game that ships a file named like the saves database cannot replace it: the page
    is installed in a folder of its own."""
    game = os.path.join(ctx.tmp, 'game')
    shutil.copytree(os.path.join(ctx.pages, 'saves'), game)
    with open(os.path.join(game, 'prefs.sqlite'), 'wb') as f:
        f.write(os.urandom(64 * 1024))
    for run, previous in [(1, None), (2, 1)]:
        shell = ctx.start(game)
        shell.wait_for(r'^E2E DONE$')
        loaded = traced(shell.wait_for(r'^LOADED '), 'LOADED ')
        if previous is None:
            expect(loaded == 'false', 'launch 1 found %s' % loaded)
        else:
            expect(json.loads(loaded)['count'] == previous, 'launch %d loaded %s' % (run, loaded))
        expect(not shell.matching(r'preferences store unavailable'), 'launch %d lost the store' % run)
        code = shell.stop()
        expect(code == 0, 'launch %d ended with status %s' % (run, code))
    expect(os.path.getsize(os.path.join(ctx.tmp, 'data', 'page', 'prefs.sqlite')) == 64 * 1024,
           'the game\'s own prefs.sqlite was not installed with the page')


QUIT_BURST = 200  # the records per burst of the quitsave page


def saved_count(ctx, data_dir=None):
    """What the quitsave page stored in the data folder, as the next launch finds it."""
    shell = ctx.start('quitsave', data_dir=data_dir)
    saved = json.loads(traced(shell.wait_for(r'^LOADED '), 'LOADED '))
    shell.stop()
    return saved


def case_unread_stdout(ctx):
    """A shell whose standard output is a pipe nobody reads goes on saving and quits on time."""
    shell = ctx.start('quitsave', extra=['--run-for', '8'], read_stdout=False)
    try:
        shell.proc.wait(RUN_FOR_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure('the shell did not quit at the end of --run-for while its output was not read')
    expect(shell.proc.returncode == 0, 'the shell ended with status %s' % shell.proc.returncode)
    # What reached the pipe before it was full; the web engine's helpers may still hold it open.
    os.set_blocking(shell.proc.stdout.fileno(), False)
    got_through = (shell.proc.stdout.read() or b'').decode('utf-8', 'replace')
    bursts = [int(n) for n in re.findall(r'^BURST (\d+)$', got_through, re.M)]
    expect(bursts, 'no burst of saves reached the pipe: %r' % got_through[-2000:])
    saved = saved_count(ctx)
    expect(isinstance(saved, int) and saved >= (max(bursts) + 2) * QUIT_BURST,
           'the pipe filled during burst %d and the store holds %r: saving stopped with the output'
           % (max(bursts), saved))
    expect(saved % QUIT_BURST == 0, 'the store holds %d: the quit cut a burst of saves short' % saved)
    expect(any('log lines not written: standard output was not read' in line for line in shell.stderr_lines()),
           'the lines that could not be written were not reported on standard error')


def case_unread_stderr(ctx):
    """A page printing without end to a standard error nobody reads: the shell goes on
    handling the page (its rounds keep reaching the log) and quits when told to."""
    shell = ctx.start('consoleflood', read_stderr=False)
    # 64 KiB fill a pipe: by round 40 the page has printed 3 MB.
    shell.wait_for(r'^FLOOD 40$')
    # A shell still running 20 s after SIGTERM is killed: its status is then -SIGKILL.
    code = shell.stop()
    expect(code == 0, 'told to quit by SIGTERM the shell ended with status %s' % code)


def expect_quit_kept_saves(ctx, shell, data_dir, how):
    """The shell on the quitsave page quit (how) after handling what the page had posted:
    every burst of saves it announced is stored whole."""
    code = shell.wait_exit(RUN_FOR_SECONDS)
    expect(code == 0, '%s: vexa-shell ended with status %s' % (how, code))
    expect(shell.matching(r'^QUIT: \d+ page messages handled after the quit began$'),
           '%s: the quit did not wait for the page: %s' % (how, shell.matching(r'^QUIT')))
    announced = max([int(line.split()[1]) for line in shell.matching(r'^BURST \d+$')] or [0])
    expect(announced >= 1, '%s: the page saved nothing before the quit' % how)
    saved = saved_count(ctx, data_dir)
    expect(isinstance(saved, int) and saved >= announced * QUIT_BURST and saved % QUIT_BURST == 0,
           '%s: burst %d was announced and the store holds %r: saves posted before the quit were lost'
           % (how, announced, saved))


def case_quit_saves(ctx):
    """Saves the page posted right before the quit are stored: at the end of --run-for and
    on SIGTERM the shell first handles the messages already posted, up to the end of the
    page's last burst of saves."""
    data = os.path.join(ctx.tmp, 'data-run-for')
    expect_quit_kept_saves(ctx, ctx.start('quitsave', data_dir=data, extra=['--run-for', '4']), data, '--run-for')
    data = os.path.join(ctx.tmp, 'data-sigterm')
    shell = ctx.start('quitsave', data_dir=data)
    # The burst's saves were posted right after its announcement, which the shell has just
    # handled: they are on their way as the signal comes. The shell alone: its web engine's
    # helpers would go with the whole group.
    shell.wait_for(r'^BURST 3$')
    os.kill(shell.proc.pid, signal.SIGTERM)
    expect_quit_kept_saves(ctx, shell, data, 'SIGTERM')


def close_window(display, title):
    """Asks the window of that title to close, as a window manager's close button does
    (a WM_DELETE_WINDOW message)."""
    tree = subprocess.run(['xwininfo', '-root', '-tree'], env=dict(os.environ, DISPLAY=display),
                          capture_output=True, text=True).stdout
    windows = re.findall(r'^\s*(0x[0-9a-f]+) "%s"' % re.escape(title), tree, re.M)
    expect(windows, 'no window titled %r among: %s' % (title, tree[-1000:]))
    x11 = ctypes.CDLL(ctypes.util.find_library('X11'))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                    ('display', ctypes.c_void_p), ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                    ('format', ctypes.c_int), ('data', ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [('message', ClientMessage), ('size', ctypes.c_long * 24)]

    connection = x11.XOpenDisplay(display.encode())
    expect(connection, 'cannot open the display %s' % display)
    for window in windows:
        event = Event()
        event.message.type = 33  # ClientMessage
        event.message.window = int(window, 16)
        event.message.message_type = x11.XInternAtom(connection, b'WM_PROTOCOLS', 0)
        event.message.format = 32
        event.message.data[0] = x11.XInternAtom(connection, b'WM_DELETE_WINDOW', 0)
        x11.XSendEvent(connection, event.message.window, 0, 0, ctypes.byref(event))
    x11.XFlush(connection)
    x11.XCloseDisplay(connection)


def case_window_close(ctx):
    """Closing the window handles the page's messages already posted before the shell
    quits: the last burst of saves is stored whole."""
    server = ctx.desktop()
    data = os.path.join(ctx.tmp, 'data')
    shell = ctx.start('quitsave', data_dir=data, env=server.env,
                      extra=['--window-title', 'vexa-e2e-close', '--gpu', 'off'])
    shell.wait_for(r'^BURST 3$')
    close_window(server.env['DISPLAY'], 'vexa-e2e-close')
    expect_quit_kept_saves(ctx, shell, data, 'window closed')
    expect(shell.matching(r'^QUIT \(window closed\): '), 'the quit was not the window\'s: %s'
           % shell.matching(r'^QUIT'))


def case_data_folders(ctx):
    """Without --data-dir each game, and the demo, has a data folder of its own below the
    user's data folder: two games of the same name never share files or saves."""
    data_home = os.path.join(ctx.tmp, 'xdg-data')
    env = {'HOME': os.path.join(ctx.tmp, 'home'), 'XDG_DATA_HOME': data_home}
    games = os.path.join(data_home, 'Vexa', 'vexa-shell', 'games')
    # The same game in two places: only the path tells them apart.
    copies = [os.path.join(ctx.tmp, where, 'saves') for where in ('a', 'b')]
    for copy in copies:
        shutil.copytree(os.path.join(ctx.pages, 'saves'), copy)
    for launch in (1, 2):
        for copy in copies:
            shell = ctx.start(copy, data_dir=NO_DATA_DIR, env=env)
            shell.wait_for(r'^E2E DONE$')
            loaded = traced(shell.wait_for(r'^LOADED '), 'LOADED ')
            found = 'false' if loaded == 'false' else json.loads(loaded)['count']
            expect(found == ('false' if launch == 1 else 1),
                   'launch %d of %s found %s: the saves of another game' % (launch, copy, loaded))
            expect(shell.stop() == 0, 'launch %d of %s failed' % (launch, copy))
    folders = sorted(os.listdir(games))
    expect(len(folders) == 2 and all(re.fullmatch(r'saves-[0-9a-f]{8}', f) for f in folders),
           'data folders: %s' % folders)
    shell = ctx.start(None, data_dir=NO_DATA_DIR, env=env)
    shell.wait_for(r'^TRACE \S+ setVisible true$')
    shell.stop()
    expect(sorted(os.listdir(games)) == sorted(folders + ['demo']), 'data folders: %s' % os.listdir(games))
    for folder in folders + ['demo']:
        for part in ('prefs.sqlite', os.path.join('page', 'index.html')):
            expect(os.path.exists(os.path.join(games, folder, part)), 'no %s in %s' % (part, folder))


# Names a URL must escape: '#' would start a fragment, '?' a query, '%' an escape.
RESERVED_FOLDER_NAMES = ['hash #1', 'what?', '100% done', 'j\u00e4t\u00e9 \u6e38\u620f', "a&b=c;d+e,f'(g)@h"]


def case_folder_names(ctx):
    """A game folder, and so its data folder, named with characters a URL reserves installs
    and loads: the start URL escapes them, the page is obeyed and its saves come back."""
    data_home = os.path.join(ctx.tmp, 'xdg-data')
    env = {'HOME': os.path.join(ctx.tmp, 'home'), 'XDG_DATA_HOME': data_home}
    for name in RESERVED_FOLDER_NAMES:
        game = os.path.join(ctx.tmp, name, name)
        shutil.copytree(os.path.join(ctx.pages, 'saves'), game)
        # Its own default data folder, and one given that is named the same way.
        for data, launch in [(NO_DATA_DIR, 1), (NO_DATA_DIR, 2), (os.path.join(ctx.tmp, name, 'data ' + name), 1)]:
            shell = ctx.start(game, data_dir=data, env=env)
            shell.wait_for(r'^E2E DONE$')
            loaded = traced(shell.wait_for(r'^LOADED '), 'LOADED ')
            found = 'false' if loaded == 'false' else json.loads(loaded)['count']
            expect(found == ('false' if launch == 1 else 1), '%r, launch %d, found %s' % (name, launch, loaded))
            url = shell.wait_for(r'^CallOnLoaded\[')[len('CallOnLoaded['):-1]
            page = urllib.parse.unquote(urllib.parse.urlsplit(url).path)
            start = shell.wait_for(r'^TRACE \S+ loadUrl ').split(' loadUrl ', 1)[1]
            expect(url == start and '#' not in url and '?' not in url, '%r: %s loaded as %s' % (name, start, url))
            expect(page.endswith('/page/index.html') and os.path.isfile(page) and name in page,
                   '%r loaded %s' % (name, url))
            expect(shell.stop() == 0, '%r, launch %d failed' % (name, launch))


def case_quiet(ctx):
    """The web engine's own start-up messages reach standard error only with --verbose;
    the page's console lines always do."""
    for verbose in (False, True):
        shell = ctx.start('console', extra=['--verbose'] if verbose else [])
        shell.wait_for(r'^E2E DONE$')
        shell.wait_for_stderr(r'^CONSOLE error ')
        shell.stop()
        engine = [line for line in shell.stderr_lines() if line.strip() and not line.startswith('CONSOLE ')]
        if verbose:
            expect(engine, 'with --verbose the web engine said nothing on standard error')
        else:
            expect(not engine, 'without --verbose standard error had: %s' % engine[:10])


def case_screenshot_failed(ctx):
    """A screenshot that cannot be written says why on standard error, and the exit status
    says that one failed."""
    missing = os.path.join(ctx.tmp, 'gone', 'shot.png')
    script = os.path.join(ctx.tmp, 'events.txt')
    with open(script, 'w') as f:
        f.write('1 screenshot %s  # its folder does not exist\n1.5 quit\n' % missing)
    shell = ctx.start('handshake', extra=['--script', script])
    code = shell.wait_exit()
    expect(code == 1, 'vexa-shell ended with status %s' % code)
    expect(shell.matching(r'^SCREENSHOT FAILED .*shot.png: No such file or directory$'),
           'no SCREENSHOT FAILED line: %s' % shell.matching(r'SCREENSHOT'))
    expect('vexa-shell: screenshot %s not written: No such file or directory' % missing in shell.stderr_lines(),
           'standard error: %s' % shell.stderr_lines()[-5:])


DEVICE_REFUSAL = ('vexa-shell: --device wants WIDTHxHEIGHT@DPI, e.g. 1080x1920@420, sides up to 16384 pixels, '
                  '33554432 pixels in all, DPI from 40 to 800')


def case_device_refused(ctx):
    """A --device screen larger than the platform paints (it crashed the web engine, or grew
    by gigabytes), or a DPI the page's zoom cannot follow, is a bad command line: refused
    with the limits and status 2 before anything starts."""
    for device in ['100000x100000@1', '50000x50000@420', '16385x1000@160', '8192x4097@160', '1080x1920@1000',
                   '1080x1920@39']:
        shell = ctx.start('handshake', data_dir=os.path.join(ctx.tmp, 'data-' + device), extra=['--device', device])
        code = shell.wait_exit()
        expect(code == 2, '--device %s: status %s' % (device, code))
        expect(DEVICE_REFUSAL in shell.stderr_lines(), '--device %s: standard error %s'
               % (device, shell.stderr_lines()))
        expect(not os.path.exists(os.path.join(ctx.tmp, 'data-' + device)), '--device %s: a data folder was made'
               % device)


BAD_MANIFESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data', 'manifests', 'bad.json')


def game_with_manifest(ctx, name, manifest_text, page='handshake'):
    """A copy of a test page with vexa.json at its root; its folder."""
    game = os.path.join(ctx.tmp, name)
    shutil.copytree(os.path.join(ctx.pages, page), game)
    with open(os.path.join(game, 'vexa.json'), 'w', encoding='utf-8') as f:
        f.write(manifest_text)
    return game


def case_bad_manifest(ctx):
    """Every manifest of the table is refused at start: the file, the field and why on
    standard error, status 2, no data folder made."""
    with open(BAD_MANIFESTS, encoding='utf-8') as f:
        cases = json.load(f)['cases']
    for number, case in enumerate(cases):
        game = game_with_manifest(ctx, 'game-%d' % number, case['text'])
        data = os.path.join(ctx.tmp, 'data-%d' % number)
        shell = Shell(ctx.exe, game, data)
        ctx.shells.append(shell)
        code = shell.wait_exit()
        said = 'vexa-shell: %s: %s' % (os.path.join(os.path.realpath(game), 'vexa.json'), case['says'])
        expect(code == 2, '%s: status %s' % (case['text'], code))
        expect(any(line.startswith(said) for line in shell.stderr_lines()),
               '%s: standard error %s, not %r' % (case['text'], shell.stderr_lines(), said))
        expect(not os.path.exists(data), '%s: a data folder was made' % case['text'])


STUDIO_MANIFEST = {'name': 'Star Run', 'maker': 'Example Studio', 'makerSite': 'https://studio.example.com/',
                   'homePage': None, 'ads': {'network': 'none'}}


def case_manifest(ctx):
    """A game whose manifest names no home page and no ads, on the ads page: the shell says
    it serves no ads and no test creative is ever asked for or drawn (the page's colour down
    to the window's last row), the rewarded video the page asks for is answered false at
    once, there is no Home button, the back key in the game asks to leave and yes quits. The
    manifest is not installed with the page."""
    game = game_with_manifest(ctx, 'star-run', json.dumps(STUDIO_MANIFEST), page='ads')
    # The page's drawing reaches the window some frames after the page made it, so the
    # window is taken every 0.25 s for a while after the answer: one of them must show the
    # page down to the last row, and none anything but the page there.
    shots = [os.path.join(ctx.tmp, 'shot-%d.png' % i) for i in range(20)]
    script = os.path.join(ctx.tmp, 'native.txt')
    with open(script, 'w') as f:
        f.write('0 wait-shown\n0 wait-log ^REWARDED \n')
        f.writelines('%.2f screenshot %s\n' % (0.25 * i, shot) for i, shot in enumerate(shots))
        f.write('5 press Home\n5 back\n5 press but_confirm\n')
    data = os.path.join(ctx.tmp, 'data')
    shell = Shell(ctx.exe, game, data, extra=['--device', '320x480@160', '--script', script])
    ctx.shells.append(shell)
    code = shell.wait_exit()
    expect(code == 0, 'vexa-shell ended with status %s' % code)
    expect_in_order(shell.lines, [
        r'^ADS: none \(the game shows no ads\)$',
        r'^PLAY VIDEO$',
        r"^TRACE \S+ evaluateJs vexaToGameRewardedEnded\(false,'e2e-extra-life'\)$",
        r'^REWARDED false e2e-extra-life$',
        r'^SCRIPT press Home FAILED: ',
        r'^SCRIPT back$',
        r'^SCRIPT press but_confirm at ',
    ])
    expect(not shell.matching(r'^Test ad network'), 'the test network: %s' % shell.matching(r'^Test ad network'))
    expect(all(line.endswith(' 0') for line in shell.matching(MARGINS)),
           'room kept for a banner: %s' % shell.matching(MARGINS))
    last_rows = [set(png_pixels(shot)[2][-1]) for shot in shots]
    expect({ADS_PAGE_COLOUR} in last_rows, 'the last row never showed only the page: %s' % last_rows)
    expect(all(row <= {ADS_PAGE_COLOUR, (0, 0, 0)} for row in last_rows),
           'something other than the page in the last row: %s' % last_rows)
    expect(os.path.isfile(os.path.join(data, 'page', 'index.html')), 'the page was not installed')
    expect(not os.path.exists(os.path.join(data, 'page', 'vexa.json')), 'the manifest was installed with the page')


def case_demo(ctx):
    """The embedded demo installs through the URL loader, completes the handshake, asks for its
    saved progress and is shown; its files all arrive and index.html is written last."""
    shell = ctx.start(None)
    total = int(shell.wait_for(r'^TOTALELEMENTSTOLOAD:\d+$').split(':')[1])
    shell.wait_for(r'^TRACE \S+ setVisible true$')
    expect_in_order(shell.lines, [
        r'^FIND ALL FILE$',
        r'^TRACE \S+ loadUrl file://.*/index\.html$',
        r'^game_init$', r'^portrait vexa-demo$',
        r'^TRACE \S+ evaluateJs vexaToGameStartPreloader\(\)$',
        r'^LOADDATA$',
        r'^TRACE \S+ evaluateJs vexaToGameReceiveSaveData\(false,',
        r'^game_ready:english$',
        r"^TRACE \S+ evaluateJs vexaToGameSetLanguage\('english'\)$",
        r'^TRACE \S+ evaluateJs vexaToGameStartGame\(\)$',
        r"^TRACE \S+ evaluateJs typeof vexaToGameUnmute === 'function' && vexaToGameUnmute\(\)$",
        r'^TRACE \S+ setVisible true$',
    ])
    installed = []
    page = os.path.join(ctx.tmp, 'data', 'page')
    for root, _, files in os.walk(page):
        installed += [os.path.relpath(os.path.join(root, f), page) for f in files]
    # The installer's record of what it put there is not a page file.
    installed.remove(INSTALL_RECORD)
    expect(sorted(f for f in os.listdir(os.path.join(ctx.tmp, 'data')) if not f.startswith('prefs.sqlite'))
           == ['page', 'shell.lock', 'web-profile'], 'the data folder holds %s' % os.listdir(os.path.join(ctx.tmp, 'data')))
    expect('index.html' in installed and 'js/vexa-bridge.js' in installed,
           'installed files: %s' % sorted(installed))
    # Every listed file plus index.html, which the listing holds too.
    expect(len(installed) == total, '%d files listed, %d installed: %s' % (total, len(installed), sorted(installed)))
    expect(not shell.matching(r'^(INSTALL|MESSAGE) (FAILED|REFUSED|DROPPED)'),
           'install or bridge trouble: %s' % shell.matching(r'^(INSTALL|MESSAGE) (FAILED|REFUSED|DROPPED)'))


UPDATE_LOADED_SCRIPT = '0 wait-log ^CallOnLoaded\\[ 40\n0 quit\n'

# The full-disk launches, run in one sandbox whose small tmpfs is the data folder: installed,
# the disk filled, launched again unchanged, then once more with a file of the game changed.
FULL_DISK_STEPS = '''exe=$1 game=$2 data=$3 script=$4 out=$5
"$exe" --game "$game" --data-dir "$data" --script "$script" > "$out/1.log"; echo $? > "$out/1.status"
head -c 1G /dev/zero > "$data/filler" 2>/dev/null; df -k "$data" | tail -1 > "$out/df"
"$exe" --game "$game" --data-dir "$data" --script "$script" > "$out/2.log"; echo $? > "$out/2.status"
printf 'changed' > "$game/data/levels/2.json"
"$exe" --game "$game" --data-dir "$data" --script "$script" > "$out/3.log"; echo $? > "$out/3.status"
find "$data/page" | sort > "$out/page"
'''


def write_game(folder, files):
    """The game folder holding exactly files ({relative path: text})."""
    shutil.rmtree(folder, ignore_errors=True)
    for relative, text in files.items():
        path = os.path.join(folder, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w') as f:
            f.write(text)


def page_files(page):
    """{relative path: text} of the installed page's files, the installer's record left out."""
    found = {}
    for root, _, files in os.walk(page):
        for name in files:
            relative = os.path.relpath(os.path.join(root, name), page)
            if relative != INSTALL_RECORD:
                with open(os.path.join(root, name), errors='replace') as f:
                    found[relative] = f.read()
    return found


def shell_environment():
    env = environment({'QT_QPA_PLATFORM': 'offscreen'})
    env.setdefault('XDG_RUNTIME_DIR', tempfile.mkdtemp(prefix='vexa-e2e-xdg-'))
    return env


def launch_until_loaded(exe, game, data, script):
    """One launch that quits once its page has loaded (or at once, offscreen, when it cannot
    start): (exit status, log lines)."""
    done = subprocess.run([exe, '--game', game, '--data-dir', data, '--script', script], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, env=shell_environment(), timeout=RUN_FOR_SECONDS)
    return done.returncode, done.stdout.decode('utf-8', 'replace').splitlines()


def expect_launched(name, status, lines, page, files):
    expect(status == 0 and any(line.startswith('CallOnLoaded[') for line in lines),
           '%s: did not launch (status %s): %s' % (name, status, [l for l in lines if l.startswith('INSTALL')]))
    expect(page_files(page) == files, '%s: the page folder holds %s' % (name, sorted(page_files(page))))


def case_install_updates(ctx):
    """Updates that change the game's tree under an installed copy each launch, the new version
    installed whole, the saves and the web profile left alone: a file turned folder and back, a
    folder of files the installer never recorded where a file goes, leftovers of a cut install
    where files go. On a disk filled up (a small tmpfs of bubblewrap's) a whole installed copy
    launches, and a changed game fails saying the disk is full."""
    index = {'index.html': '<!DOCTYPE html><html><body>update</body></html>'}
    levels_file = dict(index, **{'data/levels': '1,2'})
    levels_folder = dict(index, **{'data/levels/1.json': '[1]', 'data/levels/2.json': '[2]'})

    def leftovers(page):
        os.makedirs(os.path.join(page, 'data', 'levels.vexa-partial', 'sub'))
        with open(os.path.join(page, 'data', 'more.json.vexa-partial'), 'w') as f:
            f.write('[cut')

    def unrecorded_folder(page):
        os.remove(os.path.join(page, INSTALL_RECORD))
        with open(os.path.join(page, 'data', 'levels', 'stray.tmp'), 'w') as f:
            f.write('not the game\'s')

    rows = [
        ('file to folder', levels_file, None, levels_folder),
        ('folder to file', levels_folder, None, levels_file),
        ('unrecorded folder to file', levels_folder, unrecorded_folder, levels_file),
        ('partial leftovers', levels_file, leftovers, dict(levels_file, **{'data/levels': '1,2,3',
                                                                            'data/more.json': '[1]'})),
    ]
    script = os.path.join(ctx.tmp, 'loaded.script')
    with open(script, 'w') as f:
        f.write(UPDATE_LOADED_SCRIPT)
    for number, (name, before, leave, after) in enumerate(rows):
        game, data = os.path.join(ctx.tmp, 'game-%d' % number), os.path.join(ctx.tmp, 'data-%d' % number)
        page = os.path.join(data, 'page')
        write_game(game, before)
        status, lines = launch_until_loaded(ctx.exe, game, data, script)
        expect_launched(name + ' (first version)', status, lines, page, before)
        if leave:
            leave(page)
        with open(os.path.join(data, 'prefs.sqlite'), 'rb') as f:
            saves = f.read()
        write_game(game, after)
        status, lines = launch_until_loaded(ctx.exe, game, data, script)
        expect_launched(name, status, lines, page, after)
        expect(os.path.isdir(os.path.join(data, 'web-profile')), '%s: the web profile is gone' % name)
        with open(os.path.join(data, 'prefs.sqlite'), 'rb') as f:
            expect(f.read()[:100] == saves[:100], '%s: the saves database was replaced' % name)
        print('update %-28s launched; %s' % (name, [l for l in lines if l.startswith('INSTALL')]))

    bwrap = shutil.which('bwrap')
    expect(bwrap is not None, 'bubblewrap (bwrap) is not installed')
    game, data = os.path.join(ctx.tmp, 'game-full'), os.path.join(ctx.tmp, 'data-full')
    os.makedirs(data)
    write_game(game, dict(levels_folder, **{'big.bin': 'x' * 200000}))
    report = os.path.join(ctx.tmp, 'full-disk')
    os.makedirs(report)
    steps = os.path.join(ctx.tmp, 'full-disk.sh')
    with open(steps, 'w') as f:
        f.write(FULL_DISK_STEPS)
    subprocess.run([bwrap, '--dev-bind', '/', '/', '--size', str(64 << 20), '--tmpfs', data, 'sh', steps,
                    ctx.exe, game, data, script, report], env=shell_environment(), timeout=3 * RUN_FOR_SECONDS,
                   check=True)

    def read(name):
        with open(os.path.join(report, name), errors='replace') as f:
            return f.read()
    expect(read('1.status').strip() == '0', 'the first install on the small disk failed: %s'
           % [l for l in read('1.log').splitlines() if l.startswith('INSTALL')])
    free_kib = int(read('df').split()[3])
    expect(free_kib < 64, 'the disk was not full: %d KiB free' % free_kib)
    second = read('2.log').splitlines()
    expect(read('2.status').strip() == '0' and any(l.startswith('CallOnLoaded[') for l in second),
           'a whole installed copy did not launch on the full disk (status %s): %s'
           % (read('2.status').strip(), [l for l in second if l.startswith('INSTALL')]))
    expect('INSTALLED: 0 copied, 0 removed' in second,
           'the launch on the full disk copied: %s' % [l for l in second if l.startswith('INSTALLED')])
    third = read('3.log').splitlines()
    failed = [l for l in third if l.startswith('INSTALL FAILED: ')]
    expect(read('3.status').strip() == '3' and failed and 'No space left on device' in failed[0],
           'a changed game on the full disk: status %s, %s' % (read('3.status').strip(), failed))
    expect(not any(l.endswith('.vexa-partial') for l in read('page').splitlines()),
           'a partial copy was left: %s' % read('page'))
    print('update %-28s launched; then a changed game failed: %s' % ('full disk, whole copy', failed[0]))


CASES = {
    'signals': case_signals,
    'install-updates': case_install_updates,
    'memory': case_memory,
    'ads': case_ads,
    'ads-no-reward': case_ads_no_reward,
    'ads-screenshot': case_ads_screenshot,
    'ads-double-tap': case_ads_double_tap,
    'ads-cover': case_ads_cover,
    'ads-flood': case_ads_flood,
    'demo': case_demo,
    'device-refused': case_device_refused,
    'bad-manifest': case_bad_manifest,
    'manifest': case_manifest,
    'handshake': case_handshake,
    'language': case_language,
    'saves': case_saves,
    'web-storage': case_web_storage,
    'origin': case_origin,
    'limits': case_limits,
    'files': case_files,
    'web': case_web,
    'console': case_console,
    'dialogs': case_dialogs,
    'windows': case_windows,
    'links': case_links,
    'links-desktop': case_links_desktop,
    'webgl': case_webgl,
    'fullscreen': case_fullscreen,
    'renderer': case_renderer,
    'renderer-quit': case_renderer_quit,
    'script': case_script,
    'game-script': case_game_script,
    'watch': case_watch,
    'devtools-desktop': case_devtools_desktop,
    'devtools-port': case_devtools_port,
    'overlay-button': case_overlay_button,
    'press-button': case_press_button,
    'lazy-libraries': case_lazy_libraries,
    'settings-sound': case_settings_sound,
    'back-menu': case_back_menu,
    'plain-game': case_plain_game,
    'no-bridge': case_no_bridge,
    'scene-covered': case_scene_covered,
    'tab-keys': case_tab_keys,
    'permissions': case_permissions,
    'isolated': case_isolated,
    'back-landscape': case_back_landscape,
    'back-game': case_back_game,
    'home-trips': case_home_trips,
    'focus': case_focus,
    'focus-desktop': case_focus_desktop,
    'second-shell': case_second_shell,
    'install-failed': case_install_failed,
    'install-failed-window': case_install_failed_window,
    'database-name': case_database_name,
    'transparent': case_transparent,
    'transparent-desktop': case_transparent_desktop,
    'overlay': case_overlay,
    'perf-overlay': case_perf_overlay,
    'overlay-desktop': case_overlay_desktop,
    'landscape': case_landscape,
    'layout': case_layout,
    'layout-landscape': case_layout_landscape,
    'unread-stdout': case_unread_stdout,
    'unread-stderr': case_unread_stderr,
    'data-folders': case_data_folders,
    'quit-saves': case_quit_saves,
    'window-close': case_window_close,
    'quiet': case_quiet,
    'row-trails': case_row_trails,
    'window-sizes': case_window_sizes,
    'row-screens': case_row_screens,
    'press-crossing': case_press_crossing,
    'folder-names': case_folder_names,
    'screenshot-failed': case_screenshot_failed,
}


class Context:
    def __init__(self, exe, pages, tmp):
        self.exe, self.pages, self.tmp = exe, pages, tmp
        self.shells = []
        self.servers = []

    def desktop(self, size='1280x1024'):
        server = Xvfb(size)
        self.servers.append(server)
        return server

    def start(self, page, data_dir=None, **kwargs):
        game = os.path.join(self.pages, page) if page else None
        shell = Shell(self.exe, game, os.path.join(self.tmp, 'data') if data_dir is None else data_dir, **kwargs)
        self.shells.append(shell)
        return shell


def run_case(name, case, ctx):
    """Runs one case on ctx (its shells, servers and folder ctx.tmp, all gone afterwards); the exit status."""
    try:
        case(ctx)
    except Failure as failure:
        print('FAIL %s: %s' % (name, failure))
        if ctx.shells:
            print('--- last shell output ---')
            print(ctx.shells[-1].log_tail())
        return 1
    finally:
        for shell in ctx.shells:
            shell.stop()
        for server in ctx.servers:
            server.stop()
        shutil.rmtree(ctx.tmp, ignore_errors=True)
    if os.environ.get("VEXA_E2E_VERBOSE"):
        print(ctx.shells[-1].log_tail(400) if ctx.shells else "")
    print("PASS %s" % name)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--shell', required=True)
    parser.add_argument('--pages', required=True)
    parser.add_argument('case', choices=sorted(CASES))
    args = parser.parse_args()
    ctx = Context(os.path.abspath(args.shell), os.path.abspath(args.pages), tempfile.mkdtemp(prefix='vexa-e2e-'))
    return run_case(args.case, CASES[args.case], ctx)


if __name__ == '__main__':
    sys.exit(main())
