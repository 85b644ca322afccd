#!/usr/bin/env python3
"""Writes the loading screen's sprites and the default application icon under
assets/sprites/ as RGBA PNG files.

Plain zlib and struct, no imaging library: run it again after changing a shape.
"""
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sprites")


def write_png(name, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # filter type: none
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8 bits, RGBA
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(ROOT, name + ".png"), "wb") as out:
        out.write(data)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


def rounded_rect_coverage(x, y, width, height, radius):
    """1 inside a rounded rectangle, 0 outside, a soft edge one pixel wide."""
    cx = min(max(x + 0.5, radius), width - radius)
    cy = min(max(y + 0.5, radius), height - radius)
    distance = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
    return min(max(radius - distance + 0.5, 0.0), 1.0)


def background(x, y):
    # Top to bottom: deep blue to violet.
    return mix((18, 24, 64, 255), (70, 24, 96, 255), y / 191)


def frame(x, y):
    w, h, r, border = 600, 60, 30, 4
    outer = rounded_rect_coverage(x, y, w, h, r)
    inner = rounded_rect_coverage(x - border, y - border, w - 2 * border, h - 2 * border, r - border)
    ring = outer * (1 - inner)
    fill = inner * 0.55
    alpha = ring + fill
    if alpha <= 0:
        return (0, 0, 0, 0)
    colour = mix((10, 10, 24), (255, 255, 255), ring / alpha)
    return colour + (round(alpha * 255),)


def bar(x, y):
    w, h, r = 580, 40, 20
    coverage = rounded_rect_coverage(x, y, w, h, r)
    # Lighter at the top, like a lit tube.
    colour = mix((255, 170, 60), (255, 108, 0), y / (h - 1))
    return colour + (round(coverage * 255),)


def app_icon(x, y):
    # The packaged game's icon when it brings none: the loading screen's colours, a play sign.
    size, r = 256, 48
    coverage = rounded_rect_coverage(x, y, size, size, r)
    colour = mix((70, 24, 96), (18, 24, 64), y / (size - 1))
    px, py = x + 0.5 - 100, y + 0.5 - 128
    inside_play = px >= 0 and abs(py) <= 64 - px * 0.55 and px <= 110
    if inside_play:
        colour = (255, 108, 0)
    return colour + (round(coverage * 255),)


if __name__ == "__main__":
    os.makedirs(ROOT, exist_ok=True)
    write_png("preloader_bg", 108, 192, background)
    write_png("progress_frame", 600, 60, frame)
    write_png("progress_bar", 580, 40, bar)
    write_png("app_icon", 256, 256, app_icon)
