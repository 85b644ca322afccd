"""The Qt a portable archive carries: the libraries the shell, its sound module and the web
engine's helper process load (found with ldd), Qt's plugins, QtWebEngineProcess and the web engine's
resources and locales, laid out below one folder that the launcher points Qt at.

What is left to the host: the C library family (glibc of the build machine or newer) and
the graphics driver's own libraries (libGL, libEGL, libdrm, libgbm), which must match the
host's driver.
"""
import os
import re
import shutil
import subprocess

# Loaded from the host, never bundled.
HOST_LIBRARIES = re.compile(r'^(ld-linux.*|libc|libm|libdl|libpthread|librt|libresolv|libutil|libanl|libmvec|'
                            r'libGL|libGLX|libEGL|libOpenGL|libGLdispatch|libGLESv2|libdrm|libgbm|libvulkan)\.so')
PLUGIN_FOLDERS = ('platforms', 'xcbglintegrations', 'egldeviceintegrations', 'imageformats', 'iconengines',
                  'platforminputcontexts', 'tls', 'multimedia', 'networkinformation', 'generic', 'position',
                  'printsupport')


class BundleError(Exception):
    pass


def qt_path(name):
    for qtpaths in ('qtpaths6', 'qtpaths'):
        if shutil.which(qtpaths):
            done = subprocess.run([qtpaths, '--query', name], stdout=subprocess.PIPE, text=True)
            if done.returncode == 0 and done.stdout.strip():
                return done.stdout.strip()
    raise BundleError('qtpaths6 cannot say where Qt keeps %s: install qt6-base-dev-tools' % name)


def libraries_of(binary):
    """The shared libraries binary loads, by soname, with where the build machine has them."""
    done = subprocess.run(['ldd', binary], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    found = {}
    for line in done.stdout.splitlines():
        match = re.match(r'^\s*(\S+) => (\S+) \(0x', line)
        if match:
            found[match.group(1)] = match.group(2)
        elif 'not found' in line:
            raise BundleError('%s needs %s, which this machine does not have' % (binary, line.split()[0]))
    return found


def bundle(shell_binaries, target):
    """Fills target with the Qt of the shell's binaries (its executable and the modules it
    opens); the Debian packages the files came from."""
    plugins, libexec = qt_path('QT_INSTALL_PLUGINS'), qt_path('QT_INSTALL_LIBEXECS')
    data, translations = qt_path('QT_INSTALL_DATA'), qt_path('QT_INSTALL_TRANSLATIONS')
    helper = os.path.join(libexec, 'QtWebEngineProcess')
    if not os.path.isfile(helper):
        raise BundleError('no %s: install libqt6webenginecore6-bin' % helper)
    os.makedirs(os.path.join(target, 'libexec'))
    shutil.copy2(helper, os.path.join(target, 'libexec'))
    binaries = list(shell_binaries) + [helper]
    for folder in PLUGIN_FOLDERS:
        source = os.path.join(plugins, folder)
        if os.path.isdir(source):
            shutil.copytree(source, os.path.join(target, 'plugins', folder))
            binaries += [os.path.join(source, f) for f in os.listdir(source) if f.endswith('.so')]
    shutil.copytree(os.path.join(data, 'resources'), os.path.join(target, 'resources'))
    shutil.copytree(os.path.join(translations, 'qtwebengine_locales'),
                    os.path.join(target, 'translations', 'qtwebengine_locales'))
    sources = [helper]
    libraries, todo = {}, list(binaries)
    while todo:
        for soname, path in libraries_of(todo.pop()).items():
            if soname not in libraries and not HOST_LIBRARIES.match(soname):
                libraries[soname] = path
                todo.append(path)
    os.makedirs(os.path.join(target, 'lib'))
    for soname, path in sorted(libraries.items()):
        shutil.copyfile(os.path.realpath(path), os.path.join(target, 'lib', soname))
        os.chmod(os.path.join(target, 'lib', soname), 0o644)
        sources.append(os.path.realpath(path))
    sources += [os.path.join(plugins, folder) for folder in PLUGIN_FOLDERS if os.path.isdir(os.path.join(plugins, folder))]
    return packages_of(sources)


def packages_of(paths):
    """The Debian packages owning these files or folders."""
    packages = set()
    for path in paths:
        done = subprocess.run(['dpkg', '-S', path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        for line in done.stdout.splitlines():
            packages.update(p.strip().split(':')[0] for p in line.split(': ', 1)[0].split(','))
    return sorted(packages)
