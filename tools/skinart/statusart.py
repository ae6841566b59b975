"""The status bar's images: its dark strip, the connection icons beside the clock, the search
box's magnifier and the ticker's rise and fall arrows.

The strip is the bottom band of the dark terminal: the panels' dark fill with a one-pixel line
on top in the frame colour, stretched over the whole bar (and under the clock and connection
captions). The magnifier sits in the white search box, so it is a middle grey; the arrows stand
beside a price in the ticker's rise and fall colours.
"""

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
    art.g_win_close(art.Pen(c, (6, 0, 16, 10)), art.RISE)


def status_images():
    O = "img0/"
    return [
        (O + "statusbar.png", (8, 30), strip),
        (O + "youwang.png", (16, 16), connected),
        (O + "wuwang.png", (16, 16), disconnected),
        (O + "sousuo.png", (16, 16), art.icon(art.g_search, MAGNIFIER)),
        (O + "upanddown/zhang2.png", (8, 10), art.arrow("up", art.RISE)),
        (O + "upanddown/die2.png", (8, 10), art.arrow("down", art.FALL)),
    ]
