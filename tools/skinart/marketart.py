"""The status bar's images (its dark strip, the connection icons beside the clock, the search
box's magnifier and the ticker's rise and fall arrows) and the icons of the navigation bar's
buttons that the image lists name none for: 特色F10 (a contract's data sheet), 特色 (a star) and
客服 (a headset), drawn as the other navigation icons are (24x24, grey, white when marked).

The strip is the bottom band of the dark terminal: the panels' dark fill with a one-pixel line
on top in the frame colour, stretched over the whole bar (and under the clock and connection
captions). The magnifier sits in the white search box, so it is a middle grey; the arrows stand
beside a price in the ticker's rise and fall colours.
"""

import math

import skinart as art

STRIP = (24, 27, 33)  # the panels' dark fill
STRIP_LINE = (48, 54, 65)  # the frame colour, a line between the pages and the bar
MAGNIFIER = (140, 140, 140)  # the search box's hint colour


def strip(c):
    c.rect(0, 0, c.w, c.h, STRIP)
    c.rect(0, 0, c.w, 1, STRIP_LINE)


def connected(c):
    art.g_signal(art.Pen(c), art.NORMAL)


def disconnected(c):
    art.g_signal(art.Pen(c), art.DIM)
    # A red cross over the bars' top right.
    x0, x1, y0, y1 = c.w - 6.5, c.w - 0.8, 0.8, 6.5
    c.line([(x0, y0), (x1, y1)], 1.5, art.RISE)
    c.line([(x1, y0), (x0, y1)], 1.5, art.RISE)


def g_sheet(p, col):
    p.line([(3.5, 1.5), (9.5, 1.5), (12.5, 4.5), (12.5, 14.5), (3.5, 14.5), (3.5, 1.5)], 1.3, col)
    p.line([(9.5, 1.5), (9.5, 4.5), (12.5, 4.5)], 1.1, col)
    for y in (7.5, 10, 12.5):
        p.line([(5.8, y), (10.2, y)], 1.2, col)


def g_star(p, col):
    pts = []
    for k in range(10):
        r = 7 if k % 2 == 0 else 2.9
        a = math.radians(-90 + 36 * k)
        pts.append((8 + r * math.cos(a), 8.6 + r * math.sin(a)))
    p.poly(pts, col)


def g_headset(p, col):
    p.arc(8, 8.5, 5.6, 1.4, 180, 360, col)
    p.rect(1.6, 8, 4.6, 13, col, 1.0)
    p.rect(11.4, 8, 14.4, 13, col, 1.0)
    p.line([(13, 13), (13, 14.6), (9, 14.6)], 1.1, col)


def market_images():
    O = "img0/"
    t = []
    for name, glyph in (("f10", g_sheet), ("feature", g_star), ("service", g_headset)):
        t.append((O + "navigation_%s_down.png" % name, (24, 24), art.icon_in(glyph, art.WHITE, 2)))
        t.append((O + "navigation_%s_nor.png" % name, (24, 24), art.icon_in(glyph, art.NORMAL, 2)))
    return t + [
        (O + "statusbar.png", (8, 30), strip),
        # Narrow: they stand at the clock's right edge, after its time.
        (O + "youwang.png", (12, 14), connected),
        (O + "wuwang.png", (12, 14), disconnected),
        (O + "sousuo.png", (16, 16), art.icon(art.g_search, MAGNIFIER)),
        (O + "upanddown/zhang2.png", (8, 10), art.arrow("up", art.RISE)),
        (O + "upanddown/die2.png", (8, 10), art.arrow("down", art.FALL)),
    ]
