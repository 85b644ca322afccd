"""A game's manifest, vexa.json at the root of its folder, read as vexa-shell reads it.

The checks are sdk/vexa.schema.json's, read from that file, with the few it cannot say
(addresses, the device's limits, paths) written out below; the words of every refusal
are vexa-shell's, so the two refuse the same manifests the same way
(tests/data/manifests/bad.json holds the cases both are run on).
"""
import json
import math
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCHEMA_FILE = os.path.join(ROOT, 'sdk', 'vexa.schema.json')
FILE_NAME = 'vexa.json'

MAX_SCREEN_SIDE = 16384
MAX_SCREEN_PIXELS = 1 << 25
MIN_DPI, MAX_DPI = 40, 800
DEVICE = re.compile(r'^([0-9]+)x([0-9]+)@([0-9]+(\.[0-9]+)?)$')
WEB_ADDRESS_WHY = 'must be an http:// or https:// address with a host, such as https://example.com/games'


class ManifestError(Exception):
    """Every problem of a manifest, one line each: "FIELD: WHY"."""


class Members(dict):
    """An object of the manifest, with the names it gave more than once (the dict keeps the last)."""

    def __init__(self, pairs):
        super().__init__(pairs)
        names = [name for name, _ in pairs]
        self.twice = [name for i, name in enumerate(names) if name in names[:i]]


def type_name(value):
    if isinstance(value, bool):
        return 'true or false'
    if value is None:
        return 'null'
    if isinstance(value, (int, float)):
        return 'a number'
    return {str: 'a string', list: 'an array', dict: 'an object'}[type(value)]


def shown(value):
    text = json.dumps(value, ensure_ascii=False, separators=(',', ':'))
    return text if len(text) <= 60 else text[:60] + '...'


def one_line(text):
    if not text:
        return 'must not be empty'
    if not text.strip(' '):
        return 'must not be blank'
    if any(ord(c) < 0x20 or ord(c) == 0x7f for c in text):
        return 'must be one line without control characters'
    return None


def web_address(text):
    if any(ord(c) <= 0x20 or ord(c) == 0x7f or c in '"\\<>`' for c in text):
        return WEB_ADDRESS_WHY
    match = re.match(r'^https?://([^/?#]*)', text)
    host = match.group(1).rsplit('@', 1)[-1].split(':')[0] if match else ''
    return None if host else WEB_ADDRESS_WHY


def device(text):
    match = DEVICE.match(text)
    if match:
        width, height, dpi = int(match.group(1)), int(match.group(2)), float(match.group(3))
        if (0 < width <= MAX_SCREEN_SIDE and 0 < height <= MAX_SCREEN_SIDE and width * height <= MAX_SCREEN_PIXELS
                and MIN_DPI <= dpi <= MAX_DPI):
            return None
    return ('must be "WIDTHxHEIGHT@DPI" such as "1080x1920@420", sides up to %d pixels, %d pixels in all, '
            'DPI from %d to %d' % (MAX_SCREEN_SIDE, MAX_SCREEN_PIXELS, MIN_DPI, MAX_DPI))


def icon(text):
    parts = text.split('/')
    if (one_line(text) or text.startswith('/') or '\\' in text or len(text) < 5 or not text.endswith('.png')
            or any(part in ('', '.', '..') for part in parts)):
        return 'must be the path of a PNG file inside the game\'s folder, such as "icon.png"'
    return None


def maintainer(text):
    if one_line(text) is None and re.match(r'^[^<>]+ <[^<>@\s]+@[^<>@\s]+>$', text):
        return None
    return 'must be a name and a mail address, such as "Studio <studio@example.com>"'


def ad_unit(text):
    return one_line(text) or (None if not re.search(r'[ "\\]', text) else 'must have no spaces, quotes or backslashes')


FORMATS = {'vexa-one-line': one_line, 'vexa-web-address': web_address, 'vexa-device': device, 'vexa-icon': icon,
           'vexa-maintainer': maintainer, 'vexa-ad-unit': ad_unit}


def schema():
    with open(SCHEMA_FILE, encoding='utf-8') as f:
        return json.load(f)


def resolve(rule, whole):
    while '$ref' in rule:
        rule = whole['$defs'][rule['$ref'].rsplit('/', 1)[1]]
    return rule


def check_value(where, value, rule, whole, problems):
    rule = resolve(rule, whole)
    if 'enum' in rule:
        if value not in rule['enum'] or isinstance(value, bool):
            problems.append('%s: must be %s (got %s)' % (where, ' or '.join(json.dumps(v) for v in rule['enum']),
                                                         shown(value)))
        return
    types = rule.get('type', [])
    types = types if isinstance(types, list) else [types]
    if value is None and 'null' in types:
        return
    matches = {'string': isinstance(value, str), 'object': isinstance(value, dict),
               'boolean': isinstance(value, bool),
               'number': isinstance(value, (int, float)) and not isinstance(value, bool),
               'integer': isinstance(value, (int, float)) and not isinstance(value, bool)}
    if not any(matches.get(t) for t in types if t != 'null'):
        wanted = rule.get('x-vexa-type') or {'string': 'a string', 'object': 'an object', 'boolean': 'true or false',
                                             'number': 'a number', 'integer': 'a number'}[types[0]]
        problems.append('%s: must be %s (got %s)' % (where, wanted, type_name(value)))
        return
    if isinstance(value, dict):
        check_object(where + '.', value, rule, whole, problems)
        return
    why = None
    if isinstance(value, str):
        if 'format' in rule:
            why = FORMATS[rule['format']](value)
            if why and rule.get('x-vexa-type'):
                why += ', or null for no home page'
        elif 'pattern' in rule and not re.search(rule['pattern'], value):
            why = 'must ' + rule['x-vexa-must']
    elif isinstance(value, (int, float)):
        if (('minimum' in rule and value < rule['minimum']) or ('maximum' in rule and value > rule['maximum'])
                or (types[0] == 'integer' and not float(value).is_integer()) or not math.isfinite(value)):
            why = 'must ' + rule['x-vexa-must']
    if why:
        problems.append('%s: %s (got %s)' % (where, why, shown(value)))


def check_object(prefix, value, rule, whole, problems):
    known = rule['properties']
    # Refused as vexa-shell refuses it: JSON readers differ on which of the two counts.
    for name in getattr(value, 'twice', []):
        problems.append('%s%s: given twice' % (prefix, name))
    for name, member in value.items():
        if name not in known:
            problems.append('%s%s: unknown field (the fields here: %s)' % (prefix, name, ', '.join(known)))
        else:
            check_value(prefix + name, member, known[name], whole, problems)


def read(game_folder):
    """The manifest of the game folder as a dict ({} without one); ManifestError when it is bad."""
    path = os.path.join(game_folder, FILE_NAME)
    if not os.path.exists(path):
        return {}
    try:
        with open(path, 'rb') as f:
            text = f.read().decode('utf-8')
        manifest = json.loads(text, parse_constant=lambda name: (_ for _ in ()).throw(ValueError(name)),
                              object_pairs_hook=Members)
    except (UnicodeDecodeError, ValueError) as error:
        raise ManifestError('not JSON: %s' % error)
    if not isinstance(manifest, dict):
        raise ManifestError('the manifest must be one JSON object { ... } (got %s)' % type_name(manifest))
    whole = schema()
    problems = []
    check_object('', manifest, whole, whole, problems)
    if 'device' in manifest and 'orientation' in manifest and not any(p.startswith(('device:', 'orientation:'))
                                                                       for p in problems):
        width, height = (int(n) for n in manifest['device'].split('@')[0].split('x'))
        shape = 'landscape' if width > height else 'portrait'
        if shape != manifest['orientation']:
            problems.append('device: a %s screen, but orientation is %s' % (shape, manifest['orientation']))
    if problems:
        raise ManifestError('\n'.join(problems))
    return manifest
