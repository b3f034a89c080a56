#!/usr/bin/python3
"""Draws the program icon: a small satellite in grey line drawing on the left and the letters
"GPS" in dark grey on the right, on a transparent background.

Dark grey alone vanishes on a dark panel or menu, so every stroke and letter stands on a thin
light halo: on a light panel the halo melts into the panel, on a dark one it outlines the
artwork. The picture is laid out on a 48-unit square and drawn at any pixel size, at eight times
the size and then reduced, for smooth edges.

Without arguments the script writes the 48 x 48 icon built into the program (assets/embed) and
the other sizes a desktop menu asks for (packaging/icons: 16, 32 and 256 px; the menu's 48 px
icon is the built-in one). The PNGs are written chunk by chunk here (IHDR, IDAT, IEND) so that
the bytes do not depend on Pillow's encoder settings.

Usage: /usr/bin/python3 assets/make_icon.py              (every size, in place)
       /usr/bin/python3 assets/make_icon.py SIZE OUT.png (one size)
"""
import math
import os
import struct
import sys
import zlib

from PIL import Image, ImageDraw, ImageFilter, ImageFont

UNITS = 48          # the layout grid: the artwork is laid out as if 48 px wide
SCALE = 8           # drawn at eight times the pixel size and reduced
MENU_SIZES = (16, 32, 256)
SMALL_SIZES = (16, 32)  # drawn for their size (small_satellite), not reduced from the large one

SATELLITE_GREY = (112, 118, 126)
LETTER_GREY = (58, 62, 68)
HALO = (244, 246, 248)
HALO_WIDTH = 1.4    # units around every stroke and letter
LETTER_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"

# Where things stand, in units: the satellite's centre, its size against its own drawing below
# and its tilt (degrees, panels from lower left to upper right); the letters' font size, right
# edge and baseline, which put the middle of the capitals level with the satellite's centre.
SAT_X, SAT_Y, SAT_SIZE, TURN = 10.5, 24.0, 1.05, -60.0
# The menu's large icon is drawn this much smaller about the square's centre, so that the lower
# panel's halo stays inside the canvas (at 48 px the window system's own icon keeps the full size).
LARGE_FIT = 0.9
FONT_SIZE, TEXT_RIGHT, BASELINE = 12.0, 46.6, 29.0
HERE = os.path.dirname(os.path.abspath(__file__))


class Canvas:
    """A coverage mask of the artwork in one colour, at SCALE times the pixel size."""

    def __init__(self, size, fit=1.0):
        self.k = size * SCALE / UNITS * fit  # mask pixels per unit
        self.o = size * SCALE * (1 - fit) / 2  # where unit 0 is, in mask pixels
        self.mask = Image.new("L", (size * SCALE, size * SCALE), 0)
        self.draw = ImageDraw.Draw(self.mask)


def satellite(canvas):
    """The satellite, tilted, in the left part of the square: a body, two solar panels with a
    cell line each, a dish and two signal arcs towards the letters, all strokes of one width."""
    k, o, draw = canvas.k, canvas.o, canvas.draw
    cx, cy, size = SAT_X, SAT_Y, SAT_SIZE
    width = round(1.8 * k)
    turn = math.radians(TURN)

    def point(u, v):
        # The satellite's own axes: panels along u, the dish along v. Turned so that the panels
        # run steeply from lower left to upper right and the dish looks to the letters.
        u, v = u * size, v * size
        return ((cx + u * math.cos(turn) - v * math.sin(turn)) * k + o,
                (cy + u * math.sin(turn) + v * math.cos(turn)) * k + o)

    def outline(u0, v0, u1, v1):
        corners = [point(u0, v0), point(u1, v0), point(u1, v1), point(u0, v1)]
        draw.line(corners + [corners[0]], fill=255, width=width, joint="curve")

    def segment(a, b):
        draw.line([point(*a), point(*b)], fill=255, width=width)

    def arc(v, radius, spread):
        # An arc about the point (0, v), opening in the +v direction.
        x, y = point(0, v)
        r = radius * size * k
        facing = math.degrees(turn) + 90
        draw.arc([x - r, y - r, x + r, y + r], facing - spread, facing + spread, fill=255,
                 width=width)

    outline(-3.8, -3.8, 3.8, 3.8)
    for side in (-1, 1):
        segment((side * 3.8, 0), (side * 5.6, 0))
        u0, u1 = side * 5.6, side * 13.5
        outline(u0, -3.6, u1, 3.6)
        segment(((u0 + u1) / 2, -3.6), ((u0 + u1) / 2, 3.6))
    segment((0, 3.8), (0, 6.5))
    arc(4.5, 4.0, 60)
    arc(4.5, 8.5, 45)


def letters(canvas):
    """"GPS" on the right, level with the satellite, a halo's width in from the right edge."""
    face = ImageFont.truetype(LETTER_FONT, round(FONT_SIZE * canvas.k))
    canvas.draw.text((TEXT_RIGHT * canvas.k + canvas.o, BASELINE * canvas.k + canvas.o), "GPS", font=face, fill=255,
                     anchor="rs")


def halo(masks, k):
    """The union of the masks, grown by HALO_WIDTH units."""
    union = masks[0]
    for m in masks[1:]:
        union = Image.composite(m, union, m)
    grow = 2 * round(HALO_WIDTH * k) + 1
    grown = union.filter(ImageFilter.MaxFilter(grow)).point(lambda v: 255 if v else 0)
    # Fill the holes too (inside the body and the panels): whatever the outside cannot reach.
    ImageDraw.floodfill(grown, (0, 0), 128)
    return grown.point(lambda v: 0 if v == 128 else 255)


def small_satellite(sat, body, size):
    """The satellite alone for the smallest menu sizes, where letters and fine lines would blur
    into a smudge: upright and filling the square, every part on whole pixels with a pixel of
    space between the parts; two solar cells a panel, the body dark (on the `body` canvas), one
    signal arc at 16 px and two at 32 px. Laid out on a 16-pixel grid, doubled at 32 px."""
    g = size // 16  # icon pixels per grid pixel
    px = sat.k * UNITS / size  # mask pixels per icon pixel

    def box(canvas, x0, y0, x1, y1):  # grid pixels, both ends included
        canvas.draw.rectangle([x0 * g * px, y0 * g * px, (x1 + 1) * g * px - 1, (y1 + 1) * g * px - 1], fill=255)

    for x0 in (0, 11):           # the two panels, each two cells
        box(sat, x0, 4, x0 + 1, 8)
        box(sat, x0 + 3, 4, x0 + 4, 8)
    box(sat, 5, 6, 5, 6)         # the arms
    box(sat, 10, 6, 10, 6)
    box(body, 6, 3, 9, 9)        # the body
    box(sat, 7, 10, 8, 10)       # the dish's stem
    arcs = [3.5] if size <= 16 else [3.0, 5.5]
    width = round(g * px)
    for r in arcs:
        cx, cy = 8 * g * px, 10.5 * g * px
        rr = r * g * px
        sat.draw.arc([cx - rr, cy - rr, cx + rr, cy + rr], 35, 145, fill=255, width=width)


def render(size):
    fit = LARGE_FIT if size > UNITS else 1.0
    sat, text = Canvas(size, fit), Canvas(size, fit)
    if size in SMALL_SIZES:
        small_satellite(sat, text, size)
    else:
        satellite(sat)
        letters(text)
    big = size * SCALE
    image = Image.new("RGBA", (big, big), HALO + (0,))
    image.paste(HALO + (255,), (0, 0), halo([sat.mask, text.mask], sat.k))
    # The letters go on last: where an arc comes close to them, they stay whole.
    image.paste(SATELLITE_GREY + (255,), (0, 0), sat.mask)
    image.paste(LETTER_GREY + (255,), (0, 0), text.mask)
    # Averaging premultiplied colours keeps the halo's edge from darkening the reduced pixels.
    return image.convert("RGBa").reduce(SCALE).convert("RGBA")


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png_bytes(image):
    size = image.width
    rgba = image.tobytes()
    stride = size * 4
    raw = b"".join(b"\x00" + rgba[y * stride:(y + 1) * stride] for y in range(size))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def write(size, out):
    data = png_bytes(render(size))
    with open(out, "wb") as f:
        f.write(data)
    print("%s: %d x %d, %d bytes" % (out, size, size, len(data)))


def main():
    if len(sys.argv) == 3:
        write(int(sys.argv[1]), sys.argv[2])
        return
    write(UNITS, os.path.join(HERE, "embed", "icon.png"))
    icons = os.path.normpath(os.path.join(HERE, "..", "packaging", "icons"))
    os.makedirs(icons, exist_ok=True)
    for size in MENU_SIZES:
        write(size, os.path.join(icons, "quillmark-%d.png" % size))


if __name__ == "__main__":
    main()
