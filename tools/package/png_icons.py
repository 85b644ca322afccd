"""The game's icon at the sizes of the hicolor icon theme, with zlib and struct alone: a
studio's packaging machine needs no imaging library.

Reads 8-bit PNGs (grey, grey and alpha, RGB, RGBA, palette), not interlaced; each size is
the picture averaged over the source pixels it covers (smaller) or the nearest pixel
(larger), written as RGBA.
"""
import struct
import zlib

SIGNATURE = b'\x89PNG\r\n\x1a\n'
THEME_SIZES = (48, 64, 128, 256)


class IconError(Exception):
    pass


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def read(path):
    """(width, height, pixels): pixels a list of rows of (r, g, b, a)."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != SIGNATURE:
        raise IconError('not a PNG image')
    pos, chunks = 8, {}
    idat = b''
    while pos + 8 <= len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IDAT':
            idat += body
        else:
            chunks.setdefault(kind, body)
        pos += 12 + length
    if b'IHDR' not in chunks:
        raise IconError('a PNG without its header')
    width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', chunks[b'IHDR'])
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(colour)
    if depth != 8 or interlace != 0 or channels is None:
        raise IconError('the icon must be an 8-bit PNG that is not interlaced')
    try:
        raw = zlib.decompress(idat)
    except zlib.error:
        raise IconError('a PNG whose picture cannot be read')
    stride = width * channels
    if len(raw) < height * (stride + 1):
        raise IconError('a PNG whose picture is cut short')
    palette = chunks.get(b'PLTE', b'')
    alphas = chunks.get(b'tRNS', b'')
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            upper_left = previous[i - channels] if i >= channels else 0
            line[i] = (line[i] + (0, left, up, (left + up) // 2, _paeth(left, up, upper_left))[kind]) & 0xff \
                if kind <= 4 else line[i]
        previous = line
        row = []
        for x in range(width):
            px = line[x * channels:(x + 1) * channels]
            if colour == 0:
                row.append((px[0], px[0], px[0], 255))
            elif colour == 4:
                row.append((px[0], px[0], px[0], px[1]))
            elif colour == 2:
                row.append((px[0], px[1], px[2], 255))
            elif colour == 6:
                row.append(tuple(px))
            else:
                index = px[0]
                r, g, b = palette[index * 3:index * 3 + 3] or b'\0\0\0'
                row.append((r, g, b, alphas[index] if index < len(alphas) else 255))
        rows.append(row)
    return width, height, rows


def scaled(width, height, rows, size):
    """A size x size picture of the source, its aspect kept, centred on transparency."""
    scale = size / max(width, height)
    out_w, out_h = max(1, round(width * scale)), max(1, round(height * scale))
    left, top = (size - out_w) // 2, (size - out_h) // 2
    out = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for y in range(out_h):
        y0, y1 = int(y / scale), max(int(y / scale) + 1, int((y + 1) / scale))
        for x in range(out_w):
            x0, x1 = int(x / scale), max(int(x / scale) + 1, int((x + 1) / scale))
            covered = [rows[sy][sx] for sy in range(y0, min(y1, height)) for sx in range(x0, min(x1, width))]
            alpha = sum(p[3] for p in covered)
            if alpha == 0:
                continue
            # Weighted by alpha, so transparent pixels lend no colour to the edge.
            out[top + y][left + x] = tuple(sum(p[c] * p[3] for p in covered) // alpha for c in range(3)) + (
                alpha // len(covered),)
    return out


def write(path, rows):
    size_y, size_x = len(rows), len(rows[0])
    raw = b''.join(b'\0' + bytes(c for p in row for c in p) for row in rows)

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    with open(path, 'wb') as f:
        f.write(SIGNATURE + chunk(b'IHDR', struct.pack('>IIBBBBB', size_x, size_y, 8, 6, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
