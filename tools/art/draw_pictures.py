#!/usr/bin/env python3
"""Draws the IDE's pictures: the toolbar strip (27 images of 24 x 24 in one 8-bit bitmap) and
the two icons QXCONICON and SOURCE (16 x 16 and 32 x 32 each).

Run it from anywhere; it writes toolbar.bmp, qxcon.ico and source.ico into ide/resources
(or into the folder given as the first argument). Standard library only.

The strip is mapped by the frame when it loads it: black, dark grey (128,128,128), light grey
(192,192,192, the button face and background) and white follow the user's colour scheme, so the
pictures use them for outlines, shadows, faces and highlights, and other colours for the rest.
"""

import math
import os
import struct
import sys

# Colours. The first four are the ones the system maps to the button colours.
BLACK = (0, 0, 0)
DARK = (128, 128, 128)
FACE = (192, 192, 192)
WHITE = (255, 255, 255)
NAVY = (0, 0, 128)
BLUE = (0, 0, 255)
SKY = (96, 160, 255)
PALE = (200, 224, 255)
TEAL = (0, 128, 128)
CYAN = (0, 255, 255)
GREEN = (0, 160, 0)
LIME = (0, 224, 0)
DKGREEN = (0, 96, 0)
RED = (224, 0, 0)
MAROON = (128, 0, 0)
PINK = (255, 128, 128)
YELLOW = (255, 255, 0)
GOLD = (224, 176, 32)
OLIVE = (128, 128, 0)
BROWN = (128, 64, 0)
TAN = (200, 150, 90)
ORANGE = (255, 160, 0)
STEEL = (96, 96, 96)
SILVER = (224, 224, 224)
CREAM = (255, 248, 220)

PALETTE = [BLACK, DARK, FACE, WHITE, NAVY, BLUE, SKY, PALE, TEAL, CYAN, GREEN, LIME, DKGREEN,
           RED, MAROON, PINK, YELLOW, GOLD, OLIVE, BROWN, TAN, ORANGE, STEEL, SILVER, CREAM]

# A small 5 x 7 font for the few letters the pictures show.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "?": ["01110", "10001", "00001", "00110", "00100", "00000", "00100"],
    ">": ["10000", "01000", "00100", "00010", "00100", "01000", "10000"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
}


class Canvas:
    """A picture of palette colours; None is transparent (icons only)."""

    def __init__(self, width, height, fill=None):
        self.width = width
        self.height = height
        self.pixels = [[fill] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def get(self, x, y):
        return self.pixels[y][x]

    def rect(self, x0, y0, x1, y1, fill=None, outline=None):
        """Rectangle with corners included."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge and outline is not None:
                    self.put(x, y, outline)
                elif fill is not None:
                    self.put(x, y, fill)

    def line(self, x0, y0, x1, y1, colour, width=1):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            for ox in range(width):
                for oy in range(width):
                    self.put(x0 + ox, y0 + oy, colour)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def polygon(self, points, fill=None, outline=None):
        if fill is not None:
            ys = [p[1] for p in points]
            for y in range(int(min(ys)), int(max(ys)) + 1):
                yc = y + 0.5
                xs = []
                for i in range(len(points)):
                    (xa, ya), (xb, yb) = points[i], points[(i + 1) % len(points)]
                    if (ya <= yc < yb) or (yb <= yc < ya):
                        xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
                xs.sort()
                for i in range(0, len(xs) - 1, 2):
                    for x in range(int(math.ceil(xs[i] - 0.5)), int(math.floor(xs[i + 1] - 0.5)) + 1):
                        self.put(x, y, fill)
        if outline is not None:
            for i in range(len(points)):
                (xa, ya), (xb, yb) = points[i], points[(i + 1) % len(points)]
                self.line(round(xa), round(ya), round(xb), round(yb), outline)

    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None):
        """Ellipse centred on (cx, cy) (half-pixel centres allowed)."""
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
                if d <= 1.0:
                    inner = ((x - cx) / max(rx - 1, 0.5)) ** 2 + ((y - cy) / max(ry - 1, 0.5)) ** 2
                    if outline is not None and inner > 1.0:
                        self.put(x, y, outline)
                    elif fill is not None:
                        self.put(x, y, fill)

    def arc(self, cx, cy, r, start, end, colour, width=1):
        """Arc of radius r from angle start to end (degrees, 0 = right, counter-clockwise as seen)."""
        steps = max(8, int(abs(end - start) * r / 20))
        prev = None
        for i in range(steps + 1):
            a = math.radians(start + (end - start) * i / steps)
            p = (round(cx + r * math.cos(a)), round(cy - r * math.sin(a)))
            if prev is not None:
                self.line(prev[0], prev[1], p[0], p[1], colour, width)
            prev = p

    def text(self, x, y, s, colour, scale=1):
        for ch in s:
            rows = GLYPHS[ch]
            for gy, row in enumerate(rows):
                for gx, bit in enumerate(row):
                    if bit == "1":
                        self.rect(x + gx * scale, y + gy * scale, x + gx * scale + scale - 1,
                                  y + gy * scale + scale - 1, fill=colour)
            x += 6 * scale

    def paste(self, other, ox, oy):
        for y in range(other.height):
            for x in range(other.width):
                c = other.pixels[y][x]
                if c is not None:
                    self.put(ox + x, oy + y, c)


# ---- Shared picture parts -------------------------------------------------------------------

def page(c, x0, y0, x1, y1, fold=4, lines=False):
    """A sheet of paper with a folded top-right corner."""
    c.polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], fill=WHITE)
    c.line(x0, y0, x1 - fold, y0, BLACK)
    c.line(x1 - fold, y0, x1, y0 + fold, BLACK)
    c.line(x1, y0 + fold, x1, y1, BLACK)
    c.line(x0, y1, x1, y1, BLACK)
    c.line(x0, y0, x0, y1, BLACK)
    c.line(x1 - fold, y0 + 1, x1 - fold, y0 + fold, DARK)
    c.line(x1 - fold, y0 + fold, x1 - 1, y0 + fold, DARK)
    if lines:
        for y in range(y0 + fold + 3, y1 - 1, 2):
            c.line(x0 + 2, y, x1 - 3 - ((y * 7) % 4), y, DARK)


def magnifier(c, cx, cy, r, handle=6):
    c.ellipse(cx, cy, r, r, fill=PALE, outline=BLACK)
    c.put(int(cx - r / 2), int(cy - r / 2), WHITE)
    c.put(int(cx - r / 2) + 1, int(cy - r / 2), WHITE)
    c.put(int(cx - r / 2), int(cy - r / 2) + 1, WHITE)
    hx = int(cx + r * 0.7)
    hy = int(cy + r * 0.7)
    c.line(hx, hy, hx + handle, hy + handle, BROWN, 2)
    c.line(hx + 1, hy, hx + handle, hy + handle - 1, MAROON)


def gear(c, cx, cy, r, body=STEEL, hole=FACE, outline=BLACK):
    teeth = 8
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        rr = r if (i % 4) in (0, 1) else r - 2.5
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    c.polygon(pts, fill=body, outline=outline)
    c.ellipse(cx, cy, r * 0.38, r * 0.38, fill=hole, outline=outline)


def play(c, x0, y0, h, fill=LIME, outline=DKGREEN):
    c.polygon([(x0, y0), (x0 + h * 0.85, y0 + h / 2), (x0, y0 + h)], fill=fill, outline=outline)


def arrow_head(c, x, y, direction, colour, size=3):
    """A filled triangular head with its point at (x, y)."""
    if direction == "right":
        pts = [(x, y), (x - size, y - size), (x - size, y + size)]
    elif direction == "left":
        pts = [(x, y), (x + size, y - size), (x + size, y + size)]
    elif direction == "down":
        pts = [(x, y), (x - size, y - size), (x + size, y - size)]
    else:
        pts = [(x, y), (x - size, y + size), (x + size, y + size)]
    c.polygon(pts, fill=colour, outline=colour)


def code_lines(c, x0, y0, rows, colour=DARK):
    """Short bars standing for source lines."""
    widths = [10, 7, 12, 8, 11, 6]
    for i in range(rows):
        c.line(x0, y0 + i * 3, x0 + widths[i % len(widths)], y0 + i * 3, colour)


def window_frame(c, x0, y0, x1, y1, title=NAVY, body=WHITE):
    c.rect(x0, y0, x1, y1, fill=body, outline=BLACK)
    c.rect(x0 + 1, y0 + 1, x1 - 1, y0 + 3, fill=title)


# ---- The 27 toolbar pictures ----------------------------------------------------------------

def new_file(c):
    page(c, 5, 2, 18, 21, fold=5)


def open_file(c):
    # Back of the folder with its tab, then the open front flap.
    c.polygon([(2, 6), (8, 6), (10, 8), (18, 8), (18, 19), (2, 19)], fill=GOLD, outline=BLACK)
    c.line(3, 9, 17, 9, YELLOW)
    c.polygon([(5, 11), (22, 11), (18, 19), (2, 19)], fill=YELLOW, outline=BLACK)
    c.line(6, 12, 20, 12, CREAM)
    # A small arrow showing it opens.
    c.arc(17, 7, 4, 170, 40, GREEN, 1)
    arrow_head(c, 21, 5, "up", GREEN, 2)


def save_file(c):
    c.polygon([(3, 3), (20, 3), (21, 4), (21, 21), (3, 21)], fill=NAVY, outline=BLACK)
    c.rect(6, 4, 18, 11, fill=WHITE, outline=SILVER)   # label
    c.line(8, 6, 16, 6, SKY)
    c.line(8, 8, 16, 8, SKY)
    c.rect(7, 14, 17, 20, fill=SILVER, outline=STEEL)   # shutter
    c.rect(9, 15, 11, 19, fill=NAVY)


def print_file(c):
    c.rect(6, 2, 17, 10, fill=WHITE, outline=BLACK)     # paper going in
    c.line(8, 5, 15, 5, DARK)
    c.line(8, 7, 13, 7, DARK)
    c.polygon([(2, 10), (21, 10), (21, 18), (2, 18)], fill=SILVER, outline=BLACK)
    c.line(3, 11, 20, 11, WHITE)
    c.rect(3, 15, 20, 17, fill=DARK)
    c.put(18, 12, LIME)
    c.rect(6, 17, 17, 21, fill=WHITE, outline=BLACK)    # printed sheet
    c.line(8, 19, 15, 19, NAVY)


def undo(c):
    c.arc(12, 12, 7, 180, -60, NAVY, 2)
    arrow_head(c, 5, 19, "down", NAVY, 4)


def redo(c):
    undo_pic = Canvas(24, 24)
    undo(undo_pic)
    for y in range(24):
        for x in range(24):
            col = undo_pic.get(23 - x, y)
            if col is not None:
                c.put(x, y, col)


def close_file(c):
    page(c, 3, 2, 16, 20, fold=4, lines=True)
    c.line(12, 12, 20, 20, RED, 3)
    c.line(20, 12, 12, 20, RED, 3)


def cut(c):
    # Blades crossing above the handles.
    c.polygon([(9, 1), (11, 1), (13, 13), (11, 14)], fill=SILVER, outline=STEEL)
    c.polygon([(15, 1), (13, 1), (11, 13), (13, 14)], fill=SILVER, outline=STEEL)
    c.put(12, 12, BLACK)
    c.ellipse(7.5, 18.5, 4, 4, outline=RED)
    c.ellipse(7.5, 18.5, 3, 3, outline=RED)
    c.ellipse(16.5, 18.5, 4, 4, outline=RED)
    c.ellipse(16.5, 18.5, 3, 3, outline=RED)
    c.line(10, 14, 11, 13, RED, 2)
    c.line(13, 13, 14, 14, RED, 2)


def copy(c):
    page(c, 2, 2, 13, 16, fold=3, lines=True)
    page(c, 9, 7, 21, 21, fold=3, lines=True)


def paste(c):
    c.rect(3, 4, 18, 21, fill=TAN, outline=BROWN)
    c.rect(7, 2, 14, 6, fill=SILVER, outline=BLACK)
    c.rect(9, 1, 12, 2, fill=STEEL)
    page(c, 10, 9, 21, 22, fold=3, lines=True)


def find(c):
    magnifier(c, 9, 9, 6.5, handle=7)


def replace(c):
    magnifier(c, 7, 7, 5.5, handle=4)
    c.text(13, 2, "A", BLUE)
    c.text(2, 16, "B", RED)
    # Arrow from A round to B.
    c.arc(15, 15, 5, 0, -90, GREEN, 1)
    c.line(19, 10, 20, 15, GREEN)
    arrow_head(c, 10, 20, "left", GREEN, 3)
    c.line(10, 20, 15, 20, GREEN)


def goto_line(c):
    page(c, 7, 2, 20, 21, fold=4)
    for i, y in enumerate(range(8, 20, 3)):
        c.line(9, y, 17 - (i % 2) * 3, y, NAVY if y == 14 else DARK)
    c.line(1, 14, 6, 14, RED, 2)
    arrow_head(c, 8, 14, "right", RED, 3)


def find_next(c):
    magnifier(c, 8, 8, 6, handle=5)
    c.line(13, 19, 19, 19, GREEN, 2)
    arrow_head(c, 22, 19, "right", GREEN, 4)


def console(c):
    c.rect(2, 3, 21, 20, fill=BLACK, outline=DARK)
    c.rect(2, 3, 21, 5, fill=NAVY)
    c.rect(18, 4, 20, 4, fill=WHITE)
    c.text(4, 9, ">", SILVER)
    c.line(10, 15, 15, 15, SILVER, 2)


def help_contents(c):
    c.ellipse(11.5, 11.5, 10, 10, fill=BLUE, outline=NAVY)
    # A large question mark drawn with strokes.
    c.arc(11.5, 9, 4, 160, -60, WHITE, 2)
    c.line(12, 12, 12, 14, WHITE, 2)
    c.rect(12, 17, 13, 18, fill=WHITE)


def build_execute(c):
    gear(c, 8, 9, 7)
    play(c, 11, 7, 15, fill=LIME, outline=DKGREEN)


def compile_file(c):
    gear(c, 12, 12, 10)


def step_into(c):
    code_lines(c, 11, 5, 6)
    c.ellipse(14.5, 19.5, 2.5, 2.5, fill=RED, outline=MAROON)
    c.line(3, 2, 3, 14, BLUE, 2)
    c.arc(8, 14, 5, 180, 270, BLUE, 2)
    arrow_head(c, 11, 19, "right", BLUE, 3)


def step_over(c):
    c.ellipse(12, 19, 2.5, 2.5, fill=RED, outline=MAROON)
    c.arc(12, 14, 8, 190, -10, BLUE, 2)
    arrow_head(c, 20, 17, "down", BLUE, 3)


def step_out(c):
    code_lines(c, 3, 12, 4)
    c.ellipse(6, 5, 2.5, 2.5, fill=RED, outline=MAROON)
    c.line(17, 20, 17, 8, BLUE, 2)
    arrow_head(c, 18, 3, "up", BLUE, 4)


def watch(c):
    # Spectacles.
    c.ellipse(6.5, 13, 4.5, 4.5, fill=PALE, outline=BLACK)
    c.ellipse(17.5, 13, 4.5, 4.5, fill=PALE, outline=BLACK)
    c.line(10, 11, 14, 11, BLACK)
    c.line(2, 12, 1, 7, BLACK)
    c.line(22, 12, 23, 7, BLACK)
    c.put(5, 11, WHITE)
    c.put(16, 11, WHITE)


def run_to_cursor(c):
    play(c, 2, 5, 14)
    # Text cursor (I-beam).
    c.line(18, 3, 18, 20, BLACK, 2)
    c.line(15, 3, 21, 3, BLACK)
    c.line(15, 20, 21, 20, BLACK)


def stop(c):
    # A red octagon with a white bar: the program halts at the next line.
    c.polygon([(8, 2), (15, 2), (21, 8), (21, 15), (15, 21), (8, 21), (2, 15), (2, 8)], fill=RED, outline=MAROON)
    c.rect(6, 10, 17, 13, fill=WHITE)


def cpu(c):
    c.rect(5, 5, 18, 18, fill=STEEL, outline=BLACK)
    c.rect(8, 8, 15, 15, fill=DARK, outline=SILVER)
    for i in range(6, 18, 3):
        for (x0, y0, x1, y1) in ((i, 1, i, 4), (i, 19, i, 22), (1, i, 4, i), (19, i, 22, i)):
            c.line(x0, y0, x1, y1, GOLD)
    c.put(7, 7, WHITE)


def debug_file(c):
    # A beetle: legs, body, head and feelers.
    for y in (10, 14, 18):
        c.line(3, y - 2, 7, y, BLACK)
        c.line(20, y - 2, 16, y, BLACK)
    c.ellipse(11.5, 15, 5.5, 7, fill=RED, outline=MAROON)
    c.line(11, 9, 11, 21, MAROON)
    c.line(12, 9, 12, 21, MAROON)
    c.put(9, 13, BLACK)
    c.put(14, 15, BLACK)
    c.put(9, 18, BLACK)
    c.put(14, 19, BLACK)
    c.ellipse(11.5, 7, 3.5, 3, fill=BLACK)
    c.line(10, 4, 7, 1, BLACK)
    c.line(13, 4, 16, 1, BLACK)


PICTURES = [
    new_file, open_file, save_file, print_file, undo, redo, close_file,
    cut, copy, paste, find, replace, goto_line, find_next, console,
    help_contents, build_execute, compile_file, run_to_cursor, step_out, step_into,
    step_over, stop, watch, console, cpu, debug_file,
]


def toolbar_strip():
    strip = Canvas(24 * len(PICTURES), 24, FACE)
    for i, draw in enumerate(PICTURES):
        pic = Canvas(24, 24)
        draw(pic)
        strip.paste(pic, 24 * i, 0)
    return strip


# ---- Icons --------------------------------------------------------------------------------

def program_icon(size):
    c = Canvas(size, size)
    s = size / 32.0

    def sc(v):
        return int(round(v * s))
    # A console window with the product's letters and a prompt.
    c.rect(sc(1), sc(3), size - 1 - sc(1), size - 1 - sc(3), fill=BLACK, outline=STEEL)
    c.rect(sc(1), sc(3), size - 1 - sc(1), sc(3) + max(2, sc(5)), fill=NAVY, outline=STEEL)
    c.rect(size - 1 - sc(6), sc(4), size - 1 - sc(3), sc(3) + max(1, sc(4)), fill=WHITE)
    if size >= 32:
        c.text(5, 10, "QX", YELLOW, 2)
        c.line(5, 25, 10, 25, LIME)
        c.line(5, 26, 10, 26, LIME)
    else:
        c.text(2, 6, ">", LIME)
        c.line(8, 11, 11, 11, YELLOW)
    return c


def source_icon(size):
    c = Canvas(size, size)
    if size >= 32:
        page(c, 5, 1, 26, 30, fold=7)
        colours = [BLUE, DARK, DARK, BLUE, DARK, GREEN, BLUE, DARK]
        widths = [8, 14, 10, 7, 15, 12, 6, 11]
        for i in range(8):
            y = 10 + i * 2 + (1 if i > 3 else 0)
            indent = 2 if 0 < i < 3 or 4 < i < 7 else 0
            c.line(8 + indent, y, 8 + indent + widths[i], y, colours[i])
    else:
        page(c, 2, 0, 13, 15, fold=4)
        for i, (w, col) in enumerate([(5, BLUE), (7, DARK), (6, DARK), (4, BLUE), (7, GREEN)]):
            c.line(4 + (1 if col == DARK else 0), 6 + i * 2 - (1 if i == 0 else 0), 4 + w, 6 + i * 2 - (1 if i == 0 else 0), col)
    return c


# ---- File formats -------------------------------------------------------------------------

def bmp_bytes(canvas):
    """An 8-bit bottom-up BMP with the palette above."""
    index = {colour: i for i, colour in enumerate(PALETTE)}
    row_size = (canvas.width + 3) & ~3
    pixels = bytearray()
    for y in range(canvas.height - 1, -1, -1):
        row = bytearray(index[canvas.get(x, y)] for x in range(canvas.width))
        row.extend(b"\0" * (row_size - canvas.width))
        pixels.extend(row)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 8, 0, len(pixels),
                       2835, 2835, len(PALETTE), 0)
    offset = 14 + len(info) + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + colours + bytes(pixels)


def icon_image(canvas):
    """One icon image: a 32-bit colour bitmap with alpha, then the 1-bit mask."""
    w, h = canvas.width, canvas.height
    xor = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            c = canvas.get(x, y)
            xor.extend(b"\0\0\0\0" if c is None else bytes((c[2], c[1], c[0], 255)))
    mask_row = ((w + 31) // 32) * 4
    mask = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(mask_row)
        for x in range(w):
            if canvas.get(x, y) is None:
                row[x // 8] |= 0x80 >> (x % 8)
        mask.extend(row)
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + bytes(xor) + bytes(mask)


def ico_bytes(canvases):
    images = [icon_image(c) for c in canvases]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for c, data in zip(canvases, images):
        out += struct.pack("<BBBBHHII", c.width % 256, c.height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "ide", "resources")
    with open(os.path.join(target, "toolbar.bmp"), "wb") as f:
        f.write(bmp_bytes(toolbar_strip()))
    with open(os.path.join(target, "qxcon.ico"), "wb") as f:
        f.write(ico_bytes([program_icon(16), program_icon(32)]))
    with open(os.path.join(target, "source.ico"), "wb") as f:
        f.write(ico_bytes([source_icon(16), source_icon(32)]))


if __name__ == "__main__":
    main()
