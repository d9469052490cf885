#!/usr/bin/env python3
"""Draws the default skin into res/Skins/Default (standard library only).

Background template dialog/DialogBkg.png (400 x 300): a caption whose leftmost and
rightmost columns are its ends and the columns after the left end its stretchable middle,
square bottom corners as high as the caption, borders of 1 dark outer pixel and the rest
frame colour. Caption buttons: three frames side by side (normal, hover, pressed). The
BMP strips carry the caption's own pixels behind the glyph, so they sit seamlessly on the
caption; Button.png has alpha. The caption height, the border width and the buttons' size
and row are the frame's caption metrics, read from skin/FrameLayout.h (38, 3, 20 x 22 at
row 8 when this was written).

Every image also comes at twice the size for screens of a device pixel ratio of 2, as
name@2x.png or name@2x.bmp beside it: drawn again at that resolution from the same shapes,
not scaled from the first (glyph edges sampled on the finer grid, the outer hairline, the
caption's first and last rows one device pixel, its gradient over twice the rows).

The window's icon res/tessera.png is the application icon dist/example.orvane.Tessera.svg
rendered at 64 x 64 (rsvg-convert, from librsvg2-bin).

Run: python3 scripts/make_default_skin.py
"""
import math
import os
import re
import struct
import subprocess
import zlib

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ROOT = os.path.join(TOP, "res", "Skins", "Default")
ICON_SVG = os.path.join(TOP, "dist", "example.orvane.Tessera.svg")
WINDOW_ICON = os.path.join(TOP, "res", "tessera.png")
LAYOUT_HEADER = os.path.join(TOP, "skin", "FrameLayout.h")


def caption_metrics():
    """The integer members of struct CaptionMetrics in skin/FrameLayout.h, by name."""
    with open(LAYOUT_HEADER, encoding="utf-8") as f:
        text = f.read()
    body = text[text.index("struct CaptionMetrics"):]
    body = body[:body.index("};")]
    return {name: int(value) for name, value in re.findall(r"\bint\s+(n\w+)\s*=\s*(-?\d+)\s*;", body)}


METRICS = caption_metrics()
W, H = 400, 300  # template size
T, B = METRICS["nCaptionHeight"], METRICS["nBorderWidth"]  # caption height, border width
# A caption button frame and its row in the caption.
BTN_W, BTN_H, BTN_TOP = METRICS["nButtonWidth"], METRICS["nButtonHeight"], METRICS["nButtonTop"]

EDGE = (14, 16, 19)  # outer hairline of the frame
FRAME = (34, 38, 44)  # borders
TOP_HIGHLIGHT = (60, 66, 76)  # first caption row
CAPTION_TOP = (43, 48, 56)
CAPTION_BOTTOM = (34, 38, 44)
SEPARATOR = (24, 27, 32)  # last caption row, above the client area
INTERIOR = (27, 30, 35)  # never shown: the client area of the template
GLYPH = (236, 239, 243)
HOVER = (62, 68, 78)
PRESSED = (78, 85, 97)
CLOSE_HOVER = (196, 43, 28)
CLOSE_PRESSED = (160, 34, 22)


def lerp(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def blend(dst, src, alpha):
    return tuple(round(d + (s - d) * alpha) for d, s in zip(dst, src))


def caption_row(y, scale=1):
    """Colour of caption row y of an image at that scale (the caption is horizontally
    uniform but for its edges); its first and last rows are one pixel at any scale."""
    rows = T * scale
    if y == 0:
        return TOP_HIGHLIGHT
    if y == rows - 1:
        return SEPARATOR
    return lerp(CAPTION_TOP, CAPTION_BOTTOM, (y - 1) / (rows - 3))


def background(scale=1):
    w, h, t, b = W * scale, H * scale, T * scale, B * scale
    px = [[INTERIOR] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            if y < t:
                c = caption_row(y, scale)
            elif x < b or x >= w - b or y >= h - b:
                c = FRAME
            else:
                continue
            outer = x == 0 or x == w - 1 or y == h - 1
            px[y][x] = EDGE if outer else c
    return px


# Glyphs: coverage of shapes by 8 x 8 supersampling, in frame coordinates (x 0..20, y 0..22).
SS = 8


def coverage(inside, x, y, scale=1):
    """The part of pixel (x, y) of an image at that scale that the shape covers."""
    hits = 0
    for j in range(SS):
        for i in range(SS):
            if inside((x + (i + 0.5) / SS) / scale, (y + (j + 0.5) / SS) / scale):
                hits += 1
    return hits / (SS * SS)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return math.hypot(x - cx, y - cy) <= r

    return inside


def glyph_minimize(x, y):
    return 5 <= x < 15 and 14 <= y < 15


def glyph_maximize(x, y):
    outer = 5 <= x < 15 and 6 <= y < 16
    inner = 6 <= x < 14 and 7 <= y < 15
    return outer and not inner


def glyph_close(x, y):
    w = 0.62  # half the stroke
    return (segment_distance(x, y, 5.5, 6.5, 14.5, 15.5) <= w or
            segment_distance(x, y, 14.5, 6.5, 5.5, 15.5) <= w)


def glyph_about(x, y):
    # An "i" in a ring.
    d = math.hypot(x - 10, y - 11)
    ring = 5.0 <= d <= 6.1
    dot = math.hypot(x - 10, y - 8.1) <= 0.85
    stem = 9.4 <= x <= 10.6 and 9.9 <= y <= 13.9
    return ring or dot or stem


def button_strip(glyph, hover, pressed, with_alpha, scale=1):
    """Three frames; returns rows of (r, g, b, a)."""
    fill = rounded_rect(0.5, 0.5, BTN_W - 0.5, BTN_H - 0.5, 3.0)
    rows = []
    for y in range(BTN_H * scale):
        row = []
        behind = caption_row(BTN_TOP * scale + y, scale)
        for state in range(3):
            for x in range(BTN_W * scale):
                glyph_a = coverage(glyph, x, y, scale)
                if state == 0:
                    fill_a, fill_c = 0.0, behind
                else:
                    fill_a, fill_c = coverage(fill, x, y, scale), hover if state == 1 else pressed
                if with_alpha:
                    # Straight alpha: the fill under the glyph.
                    a = fill_a + glyph_a * (1 - fill_a)
                    if a == 0:
                        row.append((0, 0, 0, 0))
                        continue
                    c = tuple(round((g * glyph_a + f * fill_a * (1 - glyph_a)) / a) for g, f in zip(GLYPH, fill_c))
                    row.append(c + (round(a * 255),))
                else:
                    c = blend(behind, fill_c, fill_a)
                    c = blend(c, GLYPH, glyph_a)
                    row.append(c + (255,))
        rows.append(row)
    return rows


def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(v for p in row for v in (p + (255,) if len(p) == 3 else p)) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_bmp(path, rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = b""
    for row in reversed(rows):  # bottom-up
        line = b"".join(bytes((p[2], p[1], p[0])) for p in row)
        pixels += line + b"\x00" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def main():
    os.makedirs(os.path.join(ROOT, "dialog"), exist_ok=True)
    for scale, suffix in ((1, ""), (2, "@2x")):
        def path(*parts):
            return os.path.join(ROOT, *parts) + suffix

        write_png(path("dialog", "DialogBkg") + ".png", background(scale))
        write_bmp(path("dialog", "dlg_minimize_button") + ".bmp",
                  button_strip(glyph_minimize, HOVER, PRESSED, False, scale))
        write_bmp(path("dialog", "dlg_maxmize_button") + ".bmp",
                  button_strip(glyph_maximize, HOVER, PRESSED, False, scale))
        write_bmp(path("dialog", "dlg_close_btn") + ".bmp",
                  button_strip(glyph_close, CLOSE_HOVER, CLOSE_PRESSED, False, scale))
        write_png(path("Button") + ".png", button_strip(glyph_about, HOVER, PRESSED, True, scale))
    subprocess.run(["rsvg-convert", "-w", "64", "-h", "64", "-o", WINDOW_ICON, ICON_SVG], check=True)


if __name__ == "__main__":
    main()
