#!/usr/bin/env python3
"""Draws every image of the shipped skin into cfg/skin/ (or the folder given).

    python3 tools/skinart/skinart.py [--out cfg/skin] [--sheet review.png]

Each image is one entry of the table in images(): its file (relative to the skin folder), its size
and what is drawn. Sizes follow how the windows draw them: 16x16 small icons, 20x20 for the quote
panel's buttons (drawn stretched to 20x20), 30x24 for title-bar buttons, 24x12 for the tick list's
button, tight sizes for the rise and fall arrows that stand beside a price. Glyphs are drawn on a 16-unit grid and scaled to the image. The theme is dark:
light grey icons, brighter on hover, the accent blue when pressed or chosen, dim when disabled;
rises red and falls green as the charts colour them. Window buttons sit on dark and light title
bars alike, so their normal glyph is a middle grey.
"""

import argparse
import math
import os
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from raster import Canvas  # noqa: E402

NORMAL = (176, 182, 192)
HOVER = (236, 239, 244)
ACCENT = (57, 133, 230)
DIM = (86, 92, 102)
WHITE = (255, 255, 255)
RISE = (255, 59, 59)
FALL = (30, 204, 90)
GOLD = (230, 170, 40)
FIELD = (26, 30, 37)  # controls' fill on the RGB(16,18,22) windows
FIELD_HOT = (34, 39, 48)
BORDER = (48, 54, 65)
BORDER_HOT = (92, 100, 114)
WIN_GLYPH = (128, 134, 144)
WIN_HOVER_FILL = (70, 76, 88)
CLOSE_HOVER = (232, 17, 35)
CLOSE_DOWN = (170, 20, 30)

STATES = {"normal": NORMAL, "light": HOVER, "press": ACCENT, "disabled": DIM}
CHOSEN = {"normal": ACCENT, "light": (98, 160, 240), "press": (40, 104, 190), "disabled": DIM}


class Pen:
    """Draws in 16-unit glyph coordinates onto a canvas region (scaled, offset)."""

    def __init__(self, canvas, box=None):
        self.c = canvas
        x0, y0, x1, y1 = box or (0, 0, canvas.w, canvas.h)
        self.s = min(x1 - x0, y1 - y0) / 16.0
        self.ox = x0 + ((x1 - x0) - 16 * self.s) / 2.0
        self.oy = y0 + ((y1 - y0) - 16 * self.s) / 2.0

    def p(self, x, y):
        return (self.ox + x * self.s, self.oy + y * self.s)

    def pts(self, pts):
        return [self.p(x, y) for x, y in pts]

    def line(self, pts, w, col, cap=True):
        self.c.line(self.pts(pts), w * self.s, col, cap)

    def poly(self, pts, col):
        self.c.polygon(self.pts(pts), col)

    def rect(self, x0, y0, x1, y1, col, r=0.0):
        a, b = self.p(x0, y0), self.p(x1, y1)
        self.c.rect(a[0], a[1], b[0], b[1], col, r * self.s)

    def frame(self, x0, y0, x1, y1, w, col, r=0.0):
        a, b = self.p(x0, y0), self.p(x1, y1)
        self.c.frame(a[0], a[1], b[0], b[1], w * self.s, col, r * self.s)

    def circle(self, x, y, r, col):
        cx, cy = self.p(x, y)
        self.c.circle(cx, cy, r * self.s, col)

    def ring(self, x, y, r, w, col):
        cx, cy = self.p(x, y)
        self.c.ring(cx, cy, r * self.s, w * self.s, col)

    def arc(self, x, y, r, w, a0, a1, col):
        cx, cy = self.p(x, y)
        self.c.arc(cx, cy, r * self.s, w * self.s, a0, a1, col)


# -- glyphs (16-unit grid) ---------------------------------------------------------------------

def g_kline(p, col):
    for x, top, bot, b0, b1 in ((3.5, 3, 12, 5, 10), (8, 2, 14, 4, 11), (12.5, 5, 13, 7, 11)):
        p.line([(x, top), (x, bot)], 1.1, col)
        p.rect(x - 1.6, b0, x + 1.6, b1, col, 0.4)


def g_quote(p, col):
    p.line([(2, 14), (14, 14)], 1.2, col)
    p.line([(2.5, 11), (6, 7), (9, 9.5), (13.5, 3.5)], 1.6, col)
    p.circle(13.5, 3.5, 1.4, col)


def g_news(p, col):
    p.frame(2.5, 1.5, 13.5, 14.5, 1.4, col, 1.5)
    for y in (5, 8, 11):
        p.line([(5, y), (11 if y < 11 else 9, y)], 1.3, col)


BELL = [(8, 1.8), (10.6, 3), (12, 6), (12, 10), (14, 12.2), (2, 12.2), (4, 10), (4, 6), (5.4, 3)]


def g_bell(p, col):
    p.poly(BELL, col)
    p.circle(8, 13.6, 1.7, col)


def g_bell_outline(p, col):
    p.line([(x * 0.9 + 0.8, y * 0.9 + 0.6) for x, y in BELL + BELL[:1]], 1.3, col)
    p.circle(8, 13.8, 1.5, col)


def g_bell_off(p, col):
    g_bell_outline(p, col)
    p.line([(2.2, 1.8), (14, 14.4)], 1.4, col)


def g_gear(p, col):
    for k in range(8):
        a = math.radians(k * 45)
        ca, sa = math.cos(a), math.sin(a)
        pts = []
        for r, t in ((4.5, -1.3), (7.2, -1.0), (7.2, 1.0), (4.5, 1.3)):
            pts.append((8 + r * ca - t * sa, 8 + r * sa + t * ca))
        p.poly(pts, col)
    p.ring(8, 8, 4.1, 2.6, col)


def g_trade(p, col):
    p.line([(2.5, 5), (13, 5)], 1.5, col)
    p.poly([(10, 1.8), (14.2, 5), (10, 8.2)], col)
    p.line([(13.5, 11), (3, 11)], 1.5, col)
    p.poly([(6, 7.8), (1.8, 11), (6, 14.2)], col)


def heart_points(scale=0.4):
    pts = []
    for k in range(64):
        t = 2 * math.pi * k / 64
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((8 + x * scale, 7.6 - y * scale))
    return pts


def g_heart(p, col):
    p.poly(heart_points(), col)


def g_heart_outline(p, col):
    pts = heart_points(0.36)
    p.line(pts + pts[:1], 1.4, col)


def g_user(p, col):
    p.circle(8, 5, 3.2, col)
    pts = [(8 + 6 * math.cos(math.radians(a)), 15 - 6.5 * math.sin(math.radians(a)))
           for a in range(0, 181, 10)]
    p.poly(pts, col)


def g_lock(p, col, open_=False):
    p.rect(3, 7, 13, 15, col, 1.5)
    if open_:
        p.arc(11, 5, 3, 1.6, 180, 360, col)
        p.line([(14, 5), (14, 6.5)], 1.6, col)
        p.line([(8, 5), (8, 7.5)], 1.6, col)
    else:
        p.arc(8, 5.5, 3, 1.6, 180, 360, col)
        p.line([(5, 5.5), (5, 7.5)], 1.6, col)
        p.line([(11, 5.5), (11, 7.5)], 1.6, col)


def g_signal(p, col, bars_col=None):
    for k, h in enumerate((3, 6, 9, 12)):
        x = 2.5 + k * 3.4
        p.rect(x, 14 - h, x + 2.2, 14, bars_col or col, 0.5)


def g_search(p, col):
    p.ring(6.8, 6.8, 4.4, 1.7, col)
    p.line([(10.2, 10.2), (14, 14)], 2.0, col)


def g_refresh(p, col):
    p.arc(8, 8, 5, 1.6, 20, 300, col)
    a = math.radians(300)
    tx, ty = 8 + 5 * math.cos(a), 8 + 5 * math.sin(a)
    p.poly([(tx - 2.6, ty - 2.0), (tx + 2.4, ty - 2.6), (tx + 0.6, ty + 2.4)], col)


def g_live(p, col):
    p.circle(8, 8, 1.9, col)
    for r in (4.2, 6.6):
        p.arc(8, 8, r, 1.4, -50, 50, col)
        p.arc(8, 8, r, 1.4, 130, 230, col)


def g_info(p, col):
    p.ring(8, 8, 6, 1.4, col)
    p.circle(8, 4.9, 1.1, col)
    p.line([(8, 7.4), (8, 11.6)], 1.8, col, cap=False)


def g_style(p, col):
    p.ring(8, 8, 6, 1.4, col)
    pts = [(8 + 5.2 * math.cos(math.radians(a)), 8 + 5.2 * math.sin(math.radians(a)))
           for a in range(-90, 91, 10)]
    p.poly(pts, col)


def g_back(p, col):
    p.line([(9.5, 3.5), (5, 8), (9.5, 12.5)], 1.8, col)
    p.line([(5.5, 8), (13, 8)], 1.8, col)


def g_picture(p, col):
    p.frame(1.5, 2.5, 14.5, 13.5, 1.3, col, 1.5)
    p.circle(10.5, 6, 1.5, col)
    p.poly([(3, 12.3), (6.5, 7.5), (9, 10.5), (10.5, 9), (13.2, 12.3)], col)


def g_logo(p, col=GOLD):
    # An ingot seen from the front: a trapezoid with a lighter top face.
    p.poly([(1, 13), (15, 13), (12.5, 6.5), (3.5, 6.5)], col)
    p.poly([(3.5, 6.5), (12.5, 6.5), (11, 4), (5, 4)], (250, 214, 120))
    p.line([(4.5, 10.5), (11.5, 10.5)], 0.9, (160, 110, 20))


def g_list(p, col):
    for y in (4, 8, 12):
        p.line([(3, y), (13, y)], 1.5, col)


def g_plus(p, col):
    p.line([(3, 8), (13, 8)], 1.8, col)
    p.line([(8, 3), (8, 13)], 1.8, col)


def g_minus(p, col):
    p.line([(3, 8), (13, 8)], 1.8, col)


def g_chevron(p, col, direction, w=1.7):
    pts = {"up": [(4, 10), (8, 6), (12, 10)], "down": [(4, 6), (8, 10), (12, 6)],
           "left": [(10, 4), (6, 8), (10, 12)], "right": [(6, 4), (10, 8), (6, 12)]}[direction]
    p.line(pts, w, col)


def g_triangle(p, col, direction):
    pts = {"up": [(3, 11.5), (8, 4.5), (13, 11.5)], "down": [(3, 4.5), (8, 11.5), (13, 4.5)],
           "left": [(11.5, 3), (4.5, 8), (11.5, 13)], "right": [(4.5, 3), (11.5, 8), (4.5, 13)]}
    p.poly(pts[direction], col)


def g_corner(p, col, corner):
    # An arrow from the middle to a corner: "leftup", "rightup", "leftdown", "rightdown".
    sx = -1 if "left" in corner else 1
    sy = -1 if "up" in corner else 1
    tip = (8 + 5.5 * sx, 8 + 5.5 * sy)
    p.line([(8 - 3 * sx, 8 - 3 * sy), tip], 1.6, col)
    p.line([(tip[0] - 4 * sx, tip[1]), tip, (tip[0], tip[1] - 4 * sy)], 1.6, col)


def g_toggle_on(p, col):
    p.rect(1, 4.5, 15, 11.5, col, 3.5)
    p.circle(11.5, 8, 2.6, WHITE)


def g_win_min(p, col):
    p.line([(4, 8.5), (12, 8.5)], 1.2, col, cap=False)


def g_win_max(p, col):
    p.frame(4, 4, 12, 12, 1.2, col)


def g_win_restore(p, col):
    p.frame(4, 6, 10, 12, 1.2, col)
    p.line([(6.6, 6), (6.6, 4.6), (12, 4.6), (12, 9.4), (10, 9.4)], 1.2, col, cap=False)


def g_win_close(p, col):
    p.line([(4.5, 4.5), (11.5, 11.5)], 1.3, col)
    p.line([(11.5, 4.5), (4.5, 11.5)], 1.3, col)


# -- image kinds -------------------------------------------------------------------------------

def icon(glyph, col, **kw):
    """A glyph on a transparent image."""
    return lambda c: glyph(Pen(c), col, **kw)


def icon_in(glyph, col, margin, **kw):
    """A glyph inside margin pixels of a transparent image (kept square, centred)."""
    return lambda c: glyph(Pen(c, (margin, margin, c.w - margin, c.h - margin)), col, **kw)


def window_button(glyph, state, close=False):
    """A title-bar button, 30x24: glyph alone normally, on a filled square when hot or pressed."""

    def draw(c):
        col = WIN_GLYPH
        if state == "hover":
            c.rect(0, 0, c.w, c.h, CLOSE_HOVER if close else WIN_HOVER_FILL)
            col = WHITE
        elif state == "down":
            c.rect(0, 0, c.w, c.h, CLOSE_DOWN if close else ACCENT)
            col = WHITE
        glyph(Pen(c, (7, 4, c.w - 7, c.h - 4)), col)

    return draw


def field(fill, border, radius=2.0, width=1.0):
    """A stretched background (button or edit): fill with a one-pixel frame."""

    def draw(c):
        c.rect(0, 0, c.w, c.h, fill, radius)
        c.frame(0, 0, c.w, c.h, width, border, radius)

    return draw


def checkbox(border, fill=None, mark=None, part=False):
    def draw(c):
        p = Pen(c)
        if fill:
            p.rect(2, 2, 14, 14, fill, 2)
        else:
            p.frame(2, 2, 14, 14, 1.1, border, 2)
        if mark and part:
            p.line([(5, 8), (11, 8)], 1.8, mark)
        elif mark:
            p.line([(4.8, 8.2), (7.1, 10.6), (11.4, 5.6)], 1.7, mark)

    return draw


def radiobox(selected):
    def draw(c):
        p = Pen(c)
        p.ring(8, 8, 5.5, 1.1, ACCENT if selected else NORMAL)
        if selected:
            p.circle(8, 8, 2.8, ACCENT)

    return draw


def scroll_back(c):
    c.rect(0, 0, c.w, c.h, FIELD)


def scroll_arrow(direction, col, fill=None):
    def draw(c):
        c.rect(0, 0, c.w, c.h, fill or FIELD)
        g_triangle(Pen(c, (4, 4, c.w - 4, c.h - 4)), col, direction)

    return draw


def scroll_thumb(col, back=True):
    def draw(c):
        if back:
            c.rect(0, 0, c.w, c.h, FIELD)
        c.rect(3, 1, c.w - 3, c.h - 1, col, (c.w - 6) / 2.0)

    return draw


def arrow(direction, col):
    """A rise or fall arrow filling its small image."""

    def draw(c):
        w, h = c.w, c.h
        if direction == "up":
            c.polygon([(0, h * 0.55), (w / 2.0, 0), (w, h * 0.55)], col)
            c.rect(w * 0.3, h * 0.5, w * 0.7, h, col)
        else:
            c.polygon([(0, h * 0.45), (w / 2.0, h), (w, h * 0.45)], col)
            c.rect(w * 0.3, 0, w * 0.7, h * 0.5, col)

    return draw


def f10_button(col, edge):
    """The chart pages' F10 button, 30x18: its caption in strokes inside a thin rounded frame."""

    def draw(c):
        c.frame(0, 0, c.w, c.h, 1.0, edge, 3.0)
        top, bot, w = 4.5, 13.5, 1.4
        c.line([(9, bot), (9, top), (13.5, top)], w, col)  # F
        c.line([(9, 9), (12.5, 9)], w, col)
        c.line([(15.5, 6), (17.5, top), (17.5, bot)], w, col)  # 1
        c.frame(19.8, top - 0.7, 24.2, bot + 0.7, w, col, 2.2)  # 0

    return draw


def four_states(prefix, glyph, size=(20, 20), colours=STATES, margin=2):
    """The normal, hover ("light"), pressed and disabled images of a button's icon."""
    return [("%s_%s.png" % (prefix, k), size, icon_in(glyph, colours[k], margin))
            for k in ("normal", "light", "press", "disabled")]


def images():
    """Every image of the skin: (file below the skin folder, (width, height), drawing)."""
    I = "img/"
    O = "img0/"
    s16 = (16, 16)
    t = []
    # img/: the older control set.
    t += [(I + "back_img.png", s16, icon(g_back, NORMAL))]
    # btn_style_01 is the user login's proxy button, on that window's blue RGB(21,50,88): a face
    # of its close button's blue with a lighter frame, brighter when hot, dim when disabled.
    for name, fill, border in (("d", (21, 50, 88), (44, 70, 104)), ("h", (32, 74, 128), (110, 160, 224)),
                               ("n", (23, 58, 102), (64, 102, 150)), ("p", (18, 44, 80), ACCENT)):
        t.append((I + "btn_style_01_%s.png" % name, (60, 24), field(fill, border)))
    for name, fill, border in (("disabled", (22, 25, 30), (40, 44, 52)),
                               ("hover", FIELD_HOT, BORDER_HOT), ("normal", FIELD, BORDER),
                               ("pressed", (30, 52, 84), ACCENT)):
        t.append((I + "button_%s.png" % name, (60, 24), field(fill, border)))
    t += [
        (I + "checkbox_disable.png", s16, checkbox(BORDER)),
        (I + "checkbox_hover.png", s16, checkbox(HOVER)),
        (I + "checkbox_normal.png", s16, checkbox(NORMAL)),
        (I + "checkbox_part_normal.png", s16, checkbox(ACCENT, mark=ACCENT, part=True)),
        (I + "checkbox_pressed.png", s16, checkbox(ACCENT)),
        (I + "checkbox_s_disabled.png", s16, checkbox(None, fill=DIM, mark=(40, 44, 52))),
        (I + "checkbox_s_hover.png", s16, checkbox(None, fill=(86, 156, 240), mark=WHITE)),
        (I + "checkbox_s_normal.png", s16, checkbox(None, fill=ACCENT, mark=WHITE)),
        (I + "checkbox_s_pressed.png", s16, checkbox(None, fill=(40, 104, 190), mark=WHITE)),
    ]
    for name, fill, border in (("disabled", (22, 25, 30), (40, 44, 52)), ("focus", FIELD, ACCENT),
                               ("normal", FIELD, BORDER)):
        t.append((I + "editbox_%s.png" % name, (60, 24), field(fill, border)))
    for name, fill, border in (("disabled", (22, 25, 30), (40, 44, 52)),
                               ("hover", FIELD, BORDER_HOT), ("normal", FIELD, BORDER),
                               ("pressed", FIELD, ACCENT)):
        t.append((I + "input_%s.png" % name, (60, 24), field(fill, border)))
    t += [
        (I + "heart_img.png", s16, icon(g_heart, NORMAL)),
        (I + "icon_on_img.png", s16, icon(g_toggle_on, ACCENT)),
        (I + "info_img.png", s16, icon(g_info, NORMAL)),
        (I + "live_img.png", s16, icon(g_live, NORMAL)),
        (I + "quot_img.png", s16, icon(g_quote, NORMAL)),
        (I + "radiobox_normalex.png", s16, radiobox(False)),
        (I + "radiobox_selectedex.png", s16, radiobox(True)),
        (I + "refresh_img.png", s16, icon(g_refresh, NORMAL)),
        (I + "searchbtn_img.png", s16, icon(g_search, NORMAL)),
        (I + "style_img.png", s16, icon(g_style, NORMAL)),
        (I + "user_img.png", s16, icon(g_user, NORMAL)),
    ]
    for end in ("down", "up"):
        t += [
            (I + "scroll_bar_%sbacknormal.png" % end if end == "up" else
             I + "scroll_bar_downbacknornal.png", s16, scroll_back),
            (I + "scroll_bar_%shover.png" % end, s16, scroll_arrow(end, HOVER, FIELD_HOT)),
            (I + "scroll_bar_%snormal.png" % end, s16, scroll_arrow(end, NORMAL)),
            (I + "scroll_bar_%spress.png" % end, s16, scroll_arrow(end, ACCENT, FIELD_HOT)),
        ]
    t += [
        (I + "scroll_bar_midbacknormal.png", s16, scroll_back),
        (I + "scroll_bar_midhover.png", s16, scroll_thumb(BORDER_HOT)),
        (I + "scroll_bar_midnormal.png", s16, scroll_thumb(BORDER)),
        (I + "scroll_bar_midpress.png", s16, scroll_thumb(ACCENT)),
        (I + "systembtn_closebtn.png", s16, icon(g_win_close, WIN_GLYPH)),
        (I + "systembtn_maxbtn.png", s16, icon(g_win_max, WIN_GLYPH)),
        (I + "systembtn_minbtn.png", s16, icon(g_win_min, WIN_GLYPH)),
        (I + "systembtn_minbtn1.png", s16, icon(g_win_min, HOVER)),
        (I + "systembtn_normalbtn.png", s16, icon(g_win_restore, WIN_GLYPH)),
        (I + "systembtn_normalbtn1.png", s16, icon(g_win_restore, HOVER)),
    ]
    # img0/: the current set.
    t += [
        (O + "btnicon_btn_add.png", s16, icon(g_plus, NORMAL)),
        (O + "btnicon_btn_list.png", (24, 12), icon(g_list, NORMAL)),
        (O + "btnicon_btn_press.png", (24, 12), icon(g_list, ACCENT)),
        (O + "btnicon_btn_sub.png", s16, icon(g_minus, NORMAL)),
        (O + "downarrow.png", s16, icon(g_chevron, NORMAL, direction="down")),
    ]
    edges = {"normal": BORDER, "light": BORDER_HOT, "press": ACCENT, "disabled": (40, 44, 52)}
    t += [(O + "icon_f10_%s.png" % k, (30, 18), f10_button(STATES[k], edges[k]))
          for k in ("normal", "light", "press", "disabled")]
    for prefix, glyph in (("kline", g_kline), ("news", g_news), ("quote", g_quote),
                          ("setting", g_gear), ("trade", g_trade), ("warning", g_bell)):
        t += four_states(O + "icon_" + prefix, glyph)
    # The quote panel's toggles: favourite or not, a warning switched on, none, switched off.
    t += four_states(O + "icon_favourite", g_heart, colours=CHOSEN)
    t += four_states(O + "icon_favouriteadd", g_heart_outline)
    t += four_states(O + "icon_warningon", g_bell, colours=CHOSEN)
    t += four_states(O + "icon_warningnone", g_bell_outline)
    t += four_states(O + "icon_warningoff", g_bell_off)
    for d in ("down", "left", "right", "up"):
        t.append((O + "indentbtn_%s.png" % d, s16, icon(g_triangle, NORMAL, direction=d)))
    t += [
        (O + "lock_lock.png", s16, icon(g_lock, NORMAL)),
        (O + "lock_unlock.png", s16, icon(g_lock, NORMAL, open_=True)),
        (O + "logo_menubarlogo.png", (20, 20), icon(g_logo, GOLD)),
        (O + "logo_popupboslogo.png", (20, 20), icon(g_logo, GOLD)),
    ]
    for corner in ("leftdown", "leftup", "rightdown", "rightup"):
        t.append((O + "maxminicon_%s.png" % corner, s16, icon(g_corner, NORMAL, corner=corner)))
    for name, glyph in (("heart", g_heart), ("info", g_info), ("live", g_live),
                        ("quot", g_quote)):
        # The marked page's button is filled with the accent: its glyph is white.
        t.append((O + "navigation_%s_%s_down.png" % (name, name), (24, 24),
                  icon_in(glyph, WHITE, 2)))
        t.append((O + "navigation_%s_%s_nor.png" % (name, name), (24, 24),
                  icon_in(glyph, NORMAL, 2)))
    t += [
        (O + "navigation_user.png", (24, 24), icon_in(g_user, NORMAL, 2)),
        (O + "net_network.png", s16, icon(g_signal, NORMAL)),
        (O + "net_nonetwork.png", s16, lambda c: (g_signal(Pen(c), DIM),
                                                   g_win_close(Pen(c, (6, 0, 16, 10)), RISE))),
        (O + "pic.png", (93, 92), trade_login_banner),
        (O + "scroll_down.png", s16, scroll_arrow("down", NORMAL)),
        (O + "scroll_mid.png", s16, scroll_thumb(BORDER, back=False)),
        (O + "scroll_up.png", s16, scroll_arrow("up", NORMAL)),
        (O + "searchbtn.png", s16, icon(g_search, NORMAL)),
        (O + "upanddown_bigdown.png", (10, 12), arrow("down", FALL)),
        (O + "upanddown_bigup.png", (10, 12), arrow("up", RISE)),
        (O + "upanddown_middown.png", (8, 10), arrow("down", FALL)),
        (O + "upanddown_midup.png", (8, 10), arrow("up", RISE)),
        (O + "upanddown_smldown.png", (6, 8), arrow("down", FALL)),
        (O + "upanddown_smlup.png", (6, 8), arrow("up", RISE)),
        (O + "user.png", s16, icon(g_user, NORMAL)),
    ]
    win = (30, 24)
    for name, glyph, close in (("bigwindows_bigwindows", g_win_max, False),
                               ("closewindows_closewindow", g_win_close, True)):
        t += [
            (O + "window_%s_down.png" % name, win, window_button(glyph, "down", close)),
            (O + "window_%s_highlight.png" % name, win, window_button(glyph, "hover", close)),
            (O + "window_%s_nor.png" % name, win, window_button(glyph, "normal", close)),
        ]
    t += [
        (O + "window_minwindows_miniwindow_Highlight.png", win, window_button(g_win_min, "hover")),
        (O + "window_minwindows_miniwindow_down.png", win, window_button(g_win_min, "down")),
        (O + "window_minwindows_miniwindow_nor.png", win, window_button(g_win_min, "normal")),
        (O + "window_normal.png", win, window_button(g_win_restore, "normal")),
        (O + "window_normalhight.png", win, window_button(g_win_restore, "hover")),
        (O + "window/ui_kit_03.png", win, window_button(g_win_restore, "normal")),
    ]
    t += trade_images()
    t += login_images()
    t += update_images()
    from marketart import market_images  # the status bar's and the navigation bar's images

    t += market_images()
    return t


# -- the trading windows: light backgrounds (white board and lists, light title), so their
# glyphs are a dark grey, the accent blue when hot, and a pale grey when disabled. ------------

TRADE_GLYPH = (96, 104, 116)
TRADE_PRESS = (40, 104, 190)
TRADE_DIM = (196, 200, 206)
TRADE_STATES = {"nor": TRADE_GLYPH, "hover": ACCENT, "click": TRADE_PRESS, "disable": TRADE_DIM}
DELETE_RED = (224, 102, 102)  # the bracket editor's delete-all colour
CHECK_FRAME = (156, 153, 151)
CHECK_FILL = (26, 143, 245)
TAKE_RED = (230, 36, 23)  # the trade lists' long colour
STOP_GREEN = (0, 153, 51)


def g_help(p, col):
    p.ring(8, 8, 6.6, 1.4, col)
    p.arc(8, 6.2, 2.3, 1.5, 180, 395, col)
    p.line([(9.9, 7.6), (8, 9), (8, 10.2)], 1.5, col)
    p.circle(8, 12.4, 1.0, col)


def g_sight(p, col):
    p.ring(8, 8, 5, 1.3, col)
    for a, b in (((8, 1), (8, 5)), ((8, 11), (8, 15)), ((1, 8), (5, 8)), ((11, 8), (15, 8))):
        p.line([a, b], 1.3, col)
    p.circle(8, 8, 1.2, col)


def g_trash(p, col):
    p.line([(2.5, 4), (13.5, 4)], 1.4, col)
    p.line([(6, 4), (6.5, 2), (9.5, 2), (10, 4)], 1.2, col)
    p.line([(4, 5.5), (4.8, 14.2), (11.2, 14.2), (12, 5.5)], 1.3, col)
    for x in (6.6, 9.4):
        p.line([(x, 7), (x, 12.2)], 1.1, col)


def g_bracket(p, take, stop=STOP_GREEN, mid=TRADE_GLYPH):
    # A price between its take-profit level above and its stop-loss level below.
    p.line([(2.5, 3.5), (13.5, 3.5)], 1.6, take)
    p.poly([(8, 5.6), (5.8, 8), (10.2, 8)], take)
    p.line([(2.5, 12.5), (13.5, 12.5)], 1.6, stop)
    p.poly([(8, 10.4), (5.8, 8), (10.2, 8)], stop)
    p.line([(2.5, 8), (4.6, 8)], 1.2, mid)
    p.line([(11.4, 8), (13.5, 8)], 1.2, mid)


def g_unwind(p, col):
    # A position handed back: an arrow out of an open box.
    p.line([(9, 3), (3, 3), (3, 13), (9, 13)], 1.4, col)
    p.line([(6.5, 8), (14, 8)], 1.5, col)
    p.line([(11, 5), (14, 8), (11, 11)], 1.5, col)


def trade_delete(state):
    """The bracket row's delete button, 54x24: a bin; tinted when hot, filled when pressed."""

    def draw(c):
        col = DELETE_RED
        if state == "hover":
            c.rect(0.5, 0.5, c.w - 0.5, c.h - 0.5, (252, 236, 236), 3)
        elif state == "click":
            c.rect(0.5, 0.5, c.w - 0.5, c.h - 0.5, DELETE_RED, 3)
            col = WHITE
        elif state == "disable":
            col = TRADE_DIM
        mid = c.w / 2.0
        g_trash(Pen(c, (mid - 8, 4, mid + 8, 20)), col)

    return draw


def trade_bracket_cell(enabled):
    """The positions list's bracket cell, a small button: white with a frame, both levels."""

    def draw(c):
        frame = ACCENT if enabled else TRADE_DIM
        c.rect(0.5, 0.5, c.w - 0.5, c.h - 0.5, WHITE, 3)
        c.frame(0.5, 0.5, c.w - 0.5, c.h - 0.5, 1.0, frame, 3)
        take, stop, mid = (TAKE_RED, STOP_GREEN, TRADE_GLYPH) if enabled else (TRADE_DIM,) * 3
        g_bracket(Pen(c, (4, 2, c.w - 4, c.h - 2)), take, stop, mid)

    return draw


def trade_login_banner(c):
    """The trade login's picture beside its fields: the ingot on a pale rounded square."""
    c.rect(0.5, 0.5, c.w - 0.5, c.h - 0.5, (236, 242, 255), 10)
    c.frame(0.5, 0.5, c.w - 0.5, c.h - 0.5, 1.0, (204, 214, 235), 10)
    g_logo(Pen(c, (14, 12, c.w - 14, c.h - 16)))


def trade_images():
    """The images the trading windows name."""
    O = "img0/"
    t = [
        (O + "Trade_logo.png", (28, 28), icon_in(g_logo, GOLD, 1)),
        (O + "Trade_help.png", (15, 15), icon(g_help, TRADE_GLYPH)),
        (O + "TradeLock/lock.png", (20, 20), icon_in(g_lock, ACCENT, 2)),
        (O + "TradeLock/Unlock.png", (20, 20), icon_in(g_lock, TRADE_GLYPH, 2, open_=True)),
        (O + "sight.png", (18, 18), icon_in(g_sight, TRADE_GLYPH, 2)),
        (O + "checkbox/Checkbox_nor.png", (16, 16), checkbox(CHECK_FRAME)),
        (O + "checkbox/Checkbox_down.png", (16, 16), checkbox(None, fill=CHECK_FILL, mark=WHITE)),
        (O + "btn/BtnPlusLoss.png", (16, 16), icon(g_bracket, TAKE_RED)),
        (O + "btn/BtnUnwind.png", (16, 16), icon(g_unwind, TRADE_GLYPH)),
        ("img/enable.png", (26, 20), trade_bracket_cell(True)),
        ("img/disable.png", (26, 20), trade_bracket_cell(False)),
    ]
    for state, col in TRADE_STATES.items():
        t.append((O + "TradeRefresh/Refresh_%s.png" % state, (15, 15), icon(g_refresh, col)))
        t.append((O + "TradeDeleteBtn/delete_%s.png" % state, (54, 24), trade_delete(state)))
    return t


# -- the login windows, the trade login and the password views -------------------------------
# The trade login, proxy, exit-settings dialogs and the password views are light (white fields
# on RGB(249,249,249)); the user login window is dark blue RGB(21,50,88). Check marks and radio
# marks serve both: a white box, or the accent with a white mark.

LIGHT_GLYPH = (128, 134, 144)
LIGHT_BORDER = (151, 153, 156)
LIGHT_ACCENT = (26, 143, 245)
LIGHT_HOT_FILL = (229, 236, 246)
LIGHT_DOWN_FILL = (210, 224, 242)
LIGHT_OFF = (200, 202, 206)
ON_BLUE = (168, 174, 187)  # the user login's hint colour
ON_BLUE_BRIGHT = (226, 232, 242)


def check14(checked):
    def draw(c):
        if checked:
            c.rect(0, 0, c.w, c.h, LIGHT_ACCENT, 2)
            c.line([(3.3, 7.2), (6.0, 9.9), (10.8, 4.4)], 1.8, WHITE)
        else:
            c.rect(0, 0, c.w, c.h, WHITE, 2)
            c.frame(0, 0, c.w, c.h, 1, LIGHT_BORDER, 2)

    return draw


def radio14(checked):
    def draw(c):
        c.circle(7, 7, 6.8, WHITE)
        c.ring(7, 7, 6.3, 1.1, LIGHT_ACCENT if checked else LIGHT_BORDER)
        if checked:
            c.circle(7, 7, 3.3, LIGHT_ACCENT)

    return draw


def g_keyboard(p, col):
    p.frame(1, 3.5, 15, 12.5, 1.1, col, 1.5)
    for y in (6, 8.3):
        for x in (3.7, 5.9, 8.1, 10.3, 12.5):
            p.rect(x - 0.6, y - 0.55, x + 0.6, y + 0.55, col)
    p.line([(5.5, 10.5), (10.5, 10.5)], 1.1, col)


def proxy_button(fill, col):
    """The trade login's title-bar proxy button, 70x24: a gear, on a rounded fill when hot."""

    def draw(c):
        if fill:
            c.rect(0, 0, c.w, c.h, fill, 3)
        g_gear(Pen(c, (27, 4, 43, 20)), col)

    return draw


def window_glyph(glyph, col):
    """A glyph centred on a 35x30 button face (the user login's close and minimise)."""
    return lambda c: glyph(Pen(c, ((c.w - 16) / 2.0, (c.h - 16) / 2.0, (c.w + 16) / 2.0,
                                   (c.h + 16) / 2.0)), col)


def notice(c):
    c.circle(8, 8, 7.5, (255, 212, 0))
    c.line([(8, 3.8), (8, 9.2)], 2.0, (21, 50, 88))
    c.circle(8, 12, 1.2, (21, 50, 88))


def wechat(c):
    c.circle(14, 14, 14, (26, 173, 25))
    c.circle(11.2, 12, 6.6, WHITE)
    c.polygon([(7, 16.5), (6, 20.5), (10.5, 18)], WHITE)
    c.circle(17.8, 16.8, 6.0, (26, 173, 25))
    c.circle(17.8, 16.8, 5.0, WHITE)
    for x, y in ((8.8, 10.6), (13.6, 10.6)):
        c.circle(x, y, 1.0, (26, 173, 25))
    for x, y in ((15.9, 15.9), (19.7, 15.9)):
        c.circle(x, y, 0.8, (26, 173, 25))


def weibo(c):
    c.circle(14, 14, 14, (230, 22, 45))
    c.circle(12.5, 16, 7.2, WHITE)
    c.circle(12.5, 16.6, 3.4, (230, 22, 45))
    c.circle(12.0, 17.0, 1.3, WHITE)
    c.arc(17.5, 10.5, 4.5, 1.6, 270, 0, WHITE)
    c.arc(17.5, 10.5, 7.5, 1.6, 280, 350, WHITE)


def login_background(c):
    """Stretched over the user login: from its buttons' face at the top to the window's blue a
    third down (where the fields lie on plain RGB(21,50,88)), a shade darker at the foot."""
    top, mid, foot = (23, 58, 102), (21, 50, 88), (16, 40, 72)
    for j in range(c.h):
        t = (j + 0.5) / c.h
        if t < 0.33:
            k = t / 0.33
            col = tuple(round(a + (b - a) * k) for a, b in zip(top, mid))
        elif t < 0.78:
            col = mid
        else:
            k = (t - 0.78) / 0.22
            col = tuple(round(a + (b - a) * k) for a, b in zip(mid, foot))
        c.rect(0, j, c.w, j + 1, col)


def login_logo(c):
    """An ingot beside the product name in stroked letters."""
    g_logo(Pen(c, (0, 10, 48, 58)))
    w, col, base, xh = 3.4, WHITE, 50.0, 29.0  # stroke, colour, baseline, x-height top
    mid = (base + xh) / 2.0
    r = (base - xh) / 2.0 - w / 2.0
    x = 60.0
    c.line([(x, 21), (x + 11, base - 1), (x + 22, 21)], w, col)  # V
    x += 26
    c.ring(x + 9, mid, r, w, col)  # a
    c.line([(x + 9 + r, xh + 1), (x + 9 + r, base - 1)], w, col)
    x += 25
    c.line([(x + 2, xh + 1), (x + 2, base - 1)], w, col)  # r
    c.arc(x + 11, mid + 1, 9, w, 205, 300, col)
    x += 18
    c.arc(x + 9, mid, r, w, 35, 360, col)  # e
    c.line([(x + 9 - r, mid), (x + 9 + r, mid)], w * 0.9, col, cap=False)
    x += 23
    c.arc(x + 6, xh + 5.2, 4.8, w, 90, 330, col)  # s
    c.arc(x + 6, base - 5.6, 4.8, w, 270, 150, col)
    x += 16
    c.line([(x + 4, 22), (x + 4, base - 4), (x + 6, base - 1), (x + 10, base - 1)], w, col)  # t
    c.line([(x, xh + 1), (x + 10, xh + 1)], w * 0.9, col, cap=False)
    x += 15
    c.ring(x + 9, mid, r, w, col)  # o


UPDATE_HEAD = (7, 34, 76)  # the download dialog's title band, its close button's back colour
UPDATE_BODY = (232, 234, 237)  # its body, the install button's back colour
UPDATE_HEAD_ROWS = 56


def update_background(c):
    """Stretched over the download dialog (drawn at its own 416 px height): the navy title band,
    a shade lighter at its top, over the light grey body."""
    top = (12, 46, 98)
    for j in range(c.h):
        if j < UPDATE_HEAD_ROWS:
            k = j / float(UPDATE_HEAD_ROWS - 1)
            col = tuple(round(a + (b - a) * k) for a, b in zip(top, UPDATE_HEAD))
        else:
            col = UPDATE_BODY
        c.rect(0, j, c.w, j + 1, col)


def update_images():
    """The download dialog's pictures, in img0/updater/ (the folder the updater is given too)."""
    D = "img0/updater/"
    close = lambda col: lambda c: g_win_close(Pen(c, (-3, -3, c.w + 3, c.h + 3)), col)
    return [
        (D + "update_bg.png", (4, 416), update_background),
        (D + "update_logo.png", (30, 30), lambda c: g_logo(Pen(c))),
        (D + "close_nor.png", (10, 10), close((176, 190, 212))),
        (D + "close_hover.png", (10, 10), close(WHITE)),
    ]


def login_images():
    O = "img0/"
    U = O + "UserLogin/"
    P = O + "TradeProxySetting/"
    s14, s16 = (14, 14), (16, 16)
    return [
        (O + "radio/Radio_nor.png", s14, radio14(False)),
        (O + "radio/Radio_down.png", s14, radio14(True)),
        (O + "keyboard/jianpan_01.png", (20, 14), icon(g_keyboard, LIGHT_GLYPH)),
        (O + "keyboard/jianpan_03.png", (20, 14), icon(g_keyboard, LIGHT_ACCENT)),
        (O + "Down_arrow_TradeLogin.png", (39, 39),
         lambda c: g_chevron(Pen(c, (13, 13, 26, 26)), LIGHT_GLYPH, "down", 1.9)),
        (O + "lock.png", s16, icon(g_lock, LIGHT_GLYPH)),
        (P + "proxysettingNor.png", (70, 24), proxy_button(None, LIGHT_GLYPH)),
        (P + "proxysettingHover.png", (70, 24), proxy_button(LIGHT_HOT_FILL, LIGHT_ACCENT)),
        (P + "proxysettingClick.png", (70, 24), proxy_button(LIGHT_DOWN_FILL, (14, 110, 200))),
        (P + "proxysettingDisable.png", (70, 24), proxy_button(None, LIGHT_OFF)),
        (U + "checkbox_selected.png", s14, check14(True)),
        (U + "checkbox_unselected.png", s14, check14(False)),
        (U + "closewindow_nor.png", (35, 30), window_glyph(g_win_close, ON_BLUE_BRIGHT)),
        (U + "Miniwindow_nor.png", (35, 30), window_glyph(g_win_min, ON_BLUE_BRIGHT)),
        (U + "user.png", (30, 30), icon_in(g_user, ON_BLUE, 7)),
        (U + "lock.png", (30, 30), icon_in(g_lock, ON_BLUE, 7)),
        (U + "notice.png", s16, notice),
        (U + "weixin.png", (28, 28), wechat),
        (U + "weibo.png", (28, 28), weibo),
        (U + "login_bg.png", (4, 115), login_background),
        (U + "logo.png", (208, 64), login_logo),
    ]


def write_sheet(table, path, zoom=3, cols=12):
    """Every image enlarged zoom times on the windows' background and on a light title colour."""
    cell = 32 * zoom + 8
    rows = (len(table) + cols - 1) // cols
    sheet = Canvas(cols * cell, rows * cell * 2)
    sheet.rect(0, 0, sheet.w, rows * cell, (16, 18, 22))
    sheet.rect(0, rows * cell, sheet.w, sheet.h, (239, 241, 244))
    for k, (_, (w, h), draw) in enumerate(table):
        c = Canvas(w, h)
        draw(c)
        for half in (0, 1):
            x0, y0 = (k % cols) * cell + 4, (k // cols) * cell + 4 + half * rows * cell
            for j in range(h):
                for i in range(w):
                    r, g, b, a = c.px[j * w + i]
                    if a <= 0:
                        continue
                    d = sheet.px
                    for yy in range(zoom):
                        for xx in range(zoom):
                            q = d[(y0 + j * zoom + yy) * sheet.w + x0 + i * zoom + xx]
                            q[0], q[1], q[2] = r + q[0] * (1 - a), g + q[1] * (1 - a), b + q[2] * (1 - a)
    with open(path, "wb") as f:
        f.write(sheet.png())


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(here, "..", "..", "cfg", "skin"))
    ap.add_argument("--sheet", help="also write every image, enlarged, on one PNG for review")
    args = ap.parse_args()
    table = images()
    names = [n for n, _, _ in table]
    if len(names) != len(set(names)):
        sys.exit("skinart: a file is named twice")
    for name, (w, h), draw in table:
        c = Canvas(w, h)
        draw(c)
        path = os.path.join(args.out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(c.png())
    if args.sheet:
        write_sheet(table, args.sheet)
    print("skinart: %d images in %s" % (len(table), os.path.normpath(args.out)))


if __name__ == "__main__":
    main()
