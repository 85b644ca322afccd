#!/usr/bin/env python3
"""Writes the loading screen's sprites, the overlay's buttons, the confirmation
panel's dim, boxes and yes/no buttons, the settings and credits panels' boxes
and buttons and the default application icon under assets/sprites/ as RGBA
PNG files.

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


import math

BUTTON = 130  # pixels: 1.3 game units at 100 pixels a unit


def clamp01(v):
    return min(max(v, 0.0), 1.0)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def stroke(px, py, points, width):
    """Coverage of a polyline drawn with round ends, width pixels wide."""
    d = min(segment_distance(px, py, *points[i], *points[i + 1]) for i in range(len(points) - 1))
    return clamp01(width * 0.5 - d + 0.5)


def arc(cx, cy, r, start, end, steps=24):
    return [(cx + r * math.cos(start + (end - start) * i / steps), cy - r * math.sin(start + (end - start) * i / steps))
            for i in range(steps + 1)]


# Each glyph: coverage in [0, 1] at a pixel centre, on a 130 pixel square centred at 65.
def glyph_home(px, py):
    roof = stroke(px, py, [(30, 66), (65, 34), (100, 66)], 11)
    walls = stroke(px, py, [(40, 60), (40, 96), (90, 96), (90, 60)], 10)
    door = 1.0 if 58 <= px <= 72 and 74 <= py <= 96 else 0.0
    return max(roof, walls, door)


def glyph_gear(px, py):
    dx, dy = px - 65, py - 65
    r, angle = math.hypot(dx, dy), math.atan2(dy, dx)
    teeth = 8
    outer = 34 if math.cos(angle * teeth) > 0.3 else 27
    body = clamp01(outer - r + 0.5)
    hole = clamp01(r - 11 + 0.5)
    return body * hole


def glyph_exit(px, py):
    return max(stroke(px, py, [(40, 40), (90, 90)], 13), stroke(px, py, [(90, 40), (40, 90)], 13))


def glyph_help(px, py):
    hook = stroke(px, py, arc(65, 50, 17, math.pi * 1.0, -math.pi * 0.45) + [(65, 78)], 11)
    dot = clamp01(7 - math.hypot(px - 65, py - 96) + 0.5)
    return max(hook, dot)


def glyph_restart(px, py):
    ring = stroke(px, py, arc(65, 65, 27, math.pi * 0.6, math.pi * 2.25), 10)
    # Arrow head at the ring's open end.
    ex, ey = 65 + 27 * math.cos(math.pi * 0.6), 65 - 27 * math.sin(math.pi * 0.6)
    head = stroke(px, py, [(ex - 14, ey - 10), (ex + 2, ey), (ex - 10, ey + 14)], 9)
    return max(ring, head)


def glyph_sliders(px, py):
    rails = max(stroke(px, py, [(36, y), (94, y)], 6) for y in (44, 65, 86))
    knobs = max(clamp01(8 - math.hypot(px - x, py - y) + 0.5) for x, y in ((50, 44), (80, 65), (58, 86)))
    return max(rails, knobs)


def glyph_pause(px, py):
    return 1.0 if (42 <= px <= 58 or 72 <= px <= 88) and 38 <= py <= 92 else 0.0


def round_button(face, glyph):
    """A filled disc with a light rim and a white glyph."""
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        r = math.hypot(px - 65, py - 65)
        disc = clamp01(63 - r + 0.5)
        if disc <= 0:
            return (0, 0, 0, 0)
        rim = clamp01(r - 57 + 0.5)
        colour = mix(mix(face, (20, 20, 40), (y / BUTTON) * 0.35), (255, 255, 255), rim * 0.8)
        colour = mix(colour, (255, 255, 255), glyph(px, py))
        return colour + (round(disc * 255),)
    return pixel


BUTTONS = {
    "home": ((255, 108, 0), glyph_home),
    "config": ((70, 90, 200), glyph_gear),
    "but_exit": ((210, 40, 50), glyph_exit),
    "but_help_icon": ((40, 150, 220), glyph_help),
    "but_restart": ((40, 170, 90), glyph_restart),
    "but_config": ((120, 80, 190), glyph_sliders),
    "but_pause": ((240, 170, 20), glyph_pause),
}


# The confirmation panel: the dim, the dialog boxes and the yes and no buttons.
PANEL_BUTTON = 150  # pixels: 1.5 game units


def scaled(pixel, size, design=BUTTON):
    """A pixel function drawn for a design-pixel square, sampled on a size-pixel one."""
    k = design / size
    return lambda x, y: pixel((x + 0.5) * k - 0.5, (y + 0.5) * k - 0.5)


def blackscreen(x, y):
    # Only the tint's alpha changes, so the image itself is black.
    return (0, 0, 0, 255)


def dialog_box(width, height):
    """A rounded box: deep violet to blue, an orange frame and a lighter title band."""
    radius, border, band = 40, 8, 150

    def pixel(x, y):
        outer = rounded_rect_coverage(x, y, width, height, radius)
        if outer <= 0:
            return (0, 0, 0, 0)
        inner = rounded_rect_coverage(x - border, y - border, width - 2 * border, height - 2 * border, radius - border)
        colour = mix((58, 34, 110), (22, 26, 70), y / (height - 1))
        if y < band:
            colour = mix(colour, (255, 255, 255), 0.08)
        colour = mix((255, 108, 0), colour, inner)
        return colour + (round(outer * 255),)
    return pixel


def glyph_cross(px, py):
    return max(stroke(px, py, [(42, 42), (88, 88)], 16), stroke(px, py, [(88, 42), (42, 88)], 16))


def glyph_check(px, py):
    return stroke(px, py, [(38, 68), (57, 87), (93, 47)], 16)


CONFIRM_BUTTONS = {
    "but_no": ((210, 45, 55), glyph_cross),
    "but_yes": ((40, 170, 90), glyph_check),
}


def write_confirm_panel():
    write_png("blackscreen", 16, 16, blackscreen)
    write_png("confirm_box", 880, 620, dialog_box(880, 620))
    write_png("confirm_box_landscape", 1200, 620, dialog_box(1200, 620))
    for name, (face, glyph) in CONFIRM_BUTTONS.items():
        write_png(name, PANEL_BUTTON, PANEL_BUTTON, scaled(round_button(face, glyph), PANEL_BUTTON))


# The settings and credits panels: their boxes, the sound switch, the credits and close buttons.
SETTINGS_BUTTON = 180  # pixels: 1.8 game units
CLOSE_BUTTON = 100


def edge(distance):
    """Coverage one pixel soft across an edge, distance positive inside."""
    return clamp01(distance + 0.5)


def glyph_speaker(px, py):
    body = min(edge(px - 28), edge(44 - px), edge(12 - abs(py - 65)))
    cone = min(edge(px - 43), edge(66 - px), edge(12 + (px - 43) * 18 / 23 - abs(py - 65)))
    return max(body, cone)


def glyph_sound_on(px, py):
    waves = max(stroke(px, py, arc(64, 65, r, -0.9, 0.9, 12), 7) for r in (15, 27))
    return max(glyph_speaker(px - 4, py), waves)


def glyph_sound_off(px, py):
    cross = max(stroke(px, py, [(79, 52), (104, 78)], 10), stroke(px, py, [(104, 52), (79, 78)], 10))
    return max(glyph_speaker(px - 4, py), cross)


def glyph_info(px, py):
    dot = edge(9 - math.hypot(px - 65, py - 37))
    stem = stroke(px, py, [(65, 58), (65, 90)], 14)
    serifs = max(stroke(px, py, [(55, 58), (65, 58)], 8), stroke(px, py, [(53, 92), (77, 92)], 8))
    return max(dot, stem, serifs)


def globe(x, y):
    # The maker's site: a globe in the link's orange, on nothing.
    px, py = x + 0.5, y + 0.5
    r = math.hypot(px - 60, py - 60)
    ring = edge(4 - abs(r - 50))
    # A meridian: the outline of an ellipse 0.45 times as wide as the globe.
    meridian = edge(4 - abs(math.hypot((px - 60) / 0.45, py - 60) * 0.45 - 22.5))
    lines = max(edge(4 - abs(px - 60)), edge(4 - abs(py - 60)), edge(3.5 - abs(py - 35)), edge(3.5 - abs(py - 85)))
    coverage = max(ring, max(meridian, lines) * edge(50 - r))
    return (255, 158, 51, round(coverage * 255))


SETTINGS_BUTTONS = {
    "sound_on": ((40, 170, 90), glyph_sound_on),
    "sound_off": ((120, 120, 140), glyph_sound_off),
    "but_credits": ((40, 120, 220), glyph_info),
}


def write_settings_panels():
    write_png("settings_box", 780, 640, dialog_box(780, 640))
    write_png("settings_box_landscape", 1020, 560, dialog_box(1020, 560))
    write_png("credits_box", 720, 740, dialog_box(720, 740))
    write_png("credits_link", 120, 120, globe)
    for name, (face, glyph) in SETTINGS_BUTTONS.items():
        write_png(name, SETTINGS_BUTTON, SETTINGS_BUTTON, scaled(round_button(face, glyph), SETTINGS_BUTTON))
    write_png("but_close", CLOSE_BUTTON, CLOSE_BUTTON, scaled(round_button((190, 40, 50), glyph_cross), CLOSE_BUTTON))


if __name__ == "__main__":
    os.makedirs(ROOT, exist_ok=True)
    write_png("preloader_bg", 108, 192, background)
    write_png("progress_frame", 600, 60, frame)
    write_png("progress_bar", 580, 40, bar)
    write_png("app_icon", 256, 256, app_icon)
    for name, (face, glyph) in BUTTONS.items():
        write_png(name, BUTTON, BUTTON, round_button(face, glyph))
    write_confirm_panel()
    write_settings_panels()
