#!/usr/bin/env python3
"""Render every skin image listed in images.tsv into an output directory.

usage: render_skin.py OUTDIR [--stamp FILE]

One coherent theme: azure blue on the light page colour the dialogs paint
(#eaf1f9), orange accents, green rise / red fall, dark quote and chart areas.
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from raster import (Canvas, rgba, mix, vgrad, hgrad, radial, rrect, circle, ellipse,
                    polyline, line, polygon, arc_points, ring, union, subtract,
                    intersect, scaled, png_bytes, bmp_bytes)
from glyphs import GLYPHS, CAPTCHA_ALPHABET

# ---- palette -------------------------------------------------------------------
BLUE = '#2071cd'      # vertical tab bar, link text
BLUE_HI = '#4a9af0'
BLUE_LO = '#1a5db0'
BLUE_EDGE = '#174f96'
SKY = '#c8ddf8'       # status strip, borders of the main window
PAGE = '#eaf1f9'      # dialog fill
FRAME = '#a9c3e3'     # control frames
FRAME_HOT = '#3d8be0'
INK = '#3b5678'       # icon ink on light ground
ORANGE_HI = '#f7a957'
ORANGE = '#e48f3f'
ORANGE_LO = '#cf7422'
UP = '#1fae5b'
DOWN = '#e2433b'
SLATE_HI = '#70819a'
SLATE_LO = '#4b5a71'
WHITE = '#ffffff'

DRAW = {}


def draws(*names):
    def reg(fn):
        for n in names:
            DRAW[n] = fn
        return fn
    return reg


# ---- building blocks -----------------------------------------------------------

def button_face(c, top, bottom, edge, r=4, x0=0, y0=0, x1=None, y1=None, gloss=0.28):
    x1 = c.w if x1 is None else x1
    y1 = c.h if y1 is None else y1
    c.fill(rrect(x0, y0, x1, y1, r), edge)
    c.fill(rrect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, max(0, r - 1)), vgrad(y0 + 1, y1 - 1, top, bottom))
    if gloss:
        c.fill(rrect(x0 + r, y0 + 1, x1 - r, y0 + 2, 0), rgba(WHITE, gloss))


def frame(c, fill, border, r, width=1.0, glow=None):
    if glow:
        c.fill(rrect(0, 0, c.w, c.h, r), rgba(glow, 0.35))
        c.fill(rrect(1, 1, c.w - 1, c.h - 1, max(0, r - 1)), border)
        c.fill(rrect(2, 2, c.w - 2, c.h - 2, max(0, r - 2)), fill)
    else:
        c.fill(rrect(0, 0, c.w, c.h, r), border)
        c.fill(rrect(width, width, c.w - width, c.h - width, max(0, r - width)), fill)


def icon(c, shape, paint, box=16.0, pad=0.0, dx=0.0, dy=0.0):
    """Draw a shape designed in a box x box grid, fitted into the canvas."""
    k = (min(c.w, c.h) - 2 * pad) / box
    ox = (c.w - box * k) / 2.0 + dx
    oy = (c.h - box * k) / 2.0 + dy
    c.fill(scaled(shape, ox, oy, k), paint)


def cross(cx, cy, half, width):
    return union(line(cx - half, cy - half, cx + half, cy + half, width),
                 line(cx - half, cy + half, cx + half, cy - half, width))


def tick(cx, cy, s, width):
    return polyline([(cx - 0.45 * s, cy), (cx - 0.12 * s, cy + 0.33 * s), (cx + 0.48 * s, cy - 0.36 * s)], width)


def chevron(cx, cy, s, width, direction):
    pts = {'down': [(-1, -0.5), (0, 0.5), (1, -0.5)], 'up': [(-1, 0.5), (0, -0.5), (1, 0.5)],
           'left': [(0.5, -1), (-0.5, 0), (0.5, 1)], 'right': [(-0.5, -1), (0.5, 0), (-0.5, 1)]}[direction]
    return polyline([(cx + x * s, cy + y * s) for x, y in pts], width)


def triangle(cx, cy, s, direction):
    pts = {'down': [(-1, -0.6), (1, -0.6), (0, 0.6)], 'up': [(-1, 0.6), (1, 0.6), (0, -0.6)],
           'right': [(-0.6, -1), (0.6, 0), (-0.6, 1)], 'left': [(0.6, -1), (-0.6, 0), (0.6, 1)]}[direction]
    return polygon([(cx + x * s, cy + y * s) for x, y in pts])


def gear(cx, cy, r_out, r_in, teeth=8, hole=None):
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = r_out if (i % 4) in (0, 1) else r_in
        pts.append((cx + r * math.cos(a + math.pi / teeth / 4), cy + r * math.sin(a + math.pi / teeth / 4)))
    g = polygon(pts)
    if hole:
        g = subtract(g, circle(cx, cy, hole))
    return g


def person(cx, cy, s):
    head = circle(cx, cy - 0.28 * s, 0.22 * s)
    body = intersect(ellipse(cx, cy + 0.5 * s, 0.42 * s, 0.42 * s), rrect(cx - s, cy + 0.04 * s, cx + s, cy + 0.5 * s))
    return union(head, body)


def lock(cx, cy, s):
    body = rrect(cx - 0.42 * s, cy - 0.05 * s, cx + 0.42 * s, cy + 0.5 * s, 0.08 * s)
    shackle = polyline(arc_points(cx, cy - 0.12 * s, 0.25 * s, 0.3 * s, 180, 360) +
                       [(cx + 0.25 * s, cy - 0.05 * s)], 0.11 * s)
    shackle = union(shackle, line(cx - 0.25 * s, cy - 0.12 * s, cx - 0.25 * s, cy - 0.02 * s, 0.11 * s))
    return union(body, shackle)


def keyhole(cx, cy, s):
    return union(circle(cx, cy + 0.15 * s, 0.07 * s), rrect(cx - 0.03 * s, cy + 0.15 * s, cx + 0.03 * s, cy + 0.32 * s))


def save(c, path, bmp_bg=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = bmp_bytes(c, bmp_bg) if bmp_bg else png_bytes(c)
    tmp = path + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(data)
    os.replace(tmp, path)


# ---- title bar and caption buttons --------------------------------------------

@draws('res\\title_back.bmp')
def title_back(c, name):
    c.rect(0, 0, c.w, c.h, vgrad(0, c.h, '#f4f8fe', '#d3e4f8'))
    c.rect(0, 0, c.w, 1, '#ffffff')
    c.rect(0, c.h - 1, c.w, c.h, '#a9c3e3')


@draws('Res\\Button\\btn_close_normal.png', 'Res\\Button\\btn_close_press.png', '134')
def close_button(c, name):
    w, h = c.w, c.h
    cx, cy = w / 2.0, h / 2.0
    s = min(w, h)
    if 'press' in name:
        c.fill(circle(cx, cy, s / 2.0), vgrad(0, h, '#f06a5f', '#cf3328'))
        c.fill(cross(cx, cy, s * 0.2, max(1.4, s * 0.1)), WHITE)
    elif name == '134':
        c.fill(circle(cx, cy, s / 2.0 - 0.5), rgba('#ffffff', 0.0))
        c.fill(ring(cx, cy, s / 2.0 - 1.5, 1.4), rgba('#8aa7cc'))
        c.fill(cross(cx, cy, s * 0.17, 2.0), '#5d7596')
    else:
        c.fill(cross(cx, cy, s * 0.24, max(1.5, s * 0.1)), '#55708f')


@draws('Res\\Button\\sy_close_normal.png', 'Res\\Button\\sy_close_press.png',
       'Res\\Button\\btn_mini_normal.png', 'Res\\Button\\btn_mini_press.png',
       'Res\\Button\\btn_max_normal.png', 'Res\\Button\\btn_max_press.png')
def caption_button(c, name):
    w, h = c.w, c.h
    pressed = 'press' in name
    ink = WHITE if pressed else '#3f5a7c'
    if pressed:
        face = ('#ec5a4f', '#c9342a') if 'close' in name else (BLUE_HI, BLUE_LO)
        c.fill(rrect(0, 0, w, h, 2.5), vgrad(0, h, *face))
    if 'close' in name:
        c.fill(cross(w / 2.0, h / 2.0, 3.2, 1.5), ink)
    elif 'mini' in name:
        c.fill(rrect(3, h - 4.5, w - 3, h - 3, 0.5), ink)
    else:
        c.fill(subtract(rrect(3, 3, w - 3, h - 3, 0.5), rrect(4.4, 5.2, w - 4.4, h - 4.4, 0)), ink)


@draws('Res\\Button\\set.png')
def settings_gear(c, name):
    c.fill(gear(c.w / 2.0, c.h / 2.0, 6.3, 4.6, 8, 2.0), '#3f5a7c')


@draws('Res\\Button\\set_close.png')
def set_close(c, name):
    c.fill(circle(7.5, 7.5, 7.5), rgba(WHITE, 0.18))
    c.fill(cross(7.5, 7.5, 3.3, 1.6), WHITE)


@draws('Res\\button\\uninstall_close.png')
def uninstall_close(c, name):
    c.fill(circle(13.5, 13.5, 12.5), vgrad(0, 27, '#ffffff', '#e9f1fb'))
    c.fill(ring(13.5, 13.5, 12.5, 1.2), '#9db8da')
    c.fill(cross(13.5, 13.5, 4.5, 2.0), '#4a6a90')


# ---- push buttons ------------------------------------------------------------------

PUSH = {
    'Res\\Button\\switch_normal.png': (BLUE_HI, BLUE_LO, BLUE_EDGE, 4),
    'Res\\login\\error.png': (BLUE_HI, BLUE_LO, BLUE_EDGE, 4),
    'Res\\Button\\submit_normal.png': (ORANGE_HI, ORANGE_LO, '#b4621a', 4),
    'Res\\Button\\switch.png': (SLATE_HI, SLATE_LO, '#3c485b', 5),
    'Res\\login\\retry.png': ('#a6b3c4', '#7d8ca1', '#6b7a8f', 4),
    'Res\\button\\done.png': ('#4fa3f5', '#1d68c4', '#154f96', 5),
    '142': (BLUE_HI, BLUE_LO, BLUE_EDGE, 10),
    '143': ('#93a3b9', '#66788f', '#56677d', 10),
    'Res\\trade\\buy.png': ('#36c476', '#179a4e', '#12793d', 5),
    'Res\\trade\\sell.png': ('#f2655d', '#cf3329', '#a92820', 5),
}


@draws(*PUSH)
def push_button(c, name):
    top, bottom, edge, r = PUSH[name]
    button_face(c, top, bottom, edge, r)
    if name in ('142', '143'):
        c.fill(rrect(r, c.h - 3, c.w - r, c.h - 1, 0), rgba('#000000', 0.08))


@draws('Res\\Button\\set_pre.png', 'Res\\Button\\set_down.png')
def settings_tab(c, name):
    if 'down' in name:
        button_face(c, BLUE_HI, BLUE_LO, BLUE_EDGE, 5)
        c.fill(rrect(6, 9, 9, c.h - 9, 1.5), ORANGE)
    else:
        c.fill(rrect(0, 0, c.w, c.h, 5), '#d6e4f4')
        c.fill(rrect(1, 1, c.w - 1, c.h - 1, 4), vgrad(0, c.h, '#ffffff', '#f3f7fc'))


@draws('Res\\Button\\close.png', 'Res\\Button\\open.png')
def panel_toggle(c, name):
    w, h = c.w, c.h
    c.fill(rrect(0, 0, w + 6, h, 6), '#9fbbe0')
    c.fill(rrect(1, 1, w + 6, h - 1, 5), hgrad(0, w, '#f7faff', '#dce8f7'))
    d = 'left' if name.endswith('close.png') else 'right'
    for yy in (h / 2.0 - 5, h / 2.0 + 5):
        c.fill(chevron(w / 2.0, yy, 3.0, 1.6, d), BLUE)


# ---- check boxes and radios ------------------------------------------------------

def checkbox(c, checked, hover, dark=False, radio=False):
    s = c.w
    if radio:
        border = FRAME_HOT if (hover or checked) else '#8fa9c9'
        c.fill(circle(7.5, 7.5, 7.0), border)
        c.fill(circle(7.5, 7.5, 6.0), vgrad(1, 14, '#ffffff', '#eef4fb' if not hover else '#e1edfb'))
        if checked:
            c.fill(circle(7.5, 7.5, 3.6), vgrad(4, 11, BLUE_HI, BLUE_LO))
        return
    if checked:
        c.fill(rrect(0.5, 0.5, s - 0.5, s - 0.5, 3), vgrad(0, s, '#5aa6f5' if hover else BLUE_HI, BLUE_LO))
        c.fill(tick(7.5, 7.8, 9.0, 1.9), WHITE)
        if hover:
            c.fill(subtract(rrect(0, 0, s, s, 3.5), rrect(1.2, 1.2, s - 1.2, s - 1.2, 2.5)), rgba('#9fd0ff', 0.9))
        return
    if dark:
        c.fill(rrect(0.5, 0.5, s - 0.5, s - 0.5, 3), '#ffffff' if hover else '#c9d7ea')
        c.fill(rrect(1.7, 1.7, s - 1.7, s - 1.7, 2), rgba('#0d2140', 0.55 if not hover else 0.35))
    else:
        c.fill(rrect(0.5, 0.5, s - 0.5, s - 0.5, 3), FRAME_HOT if hover else '#8fa9c9')
        c.fill(rrect(1.5, 1.5, s - 1.5, s - 1.5, 2), vgrad(1, 14, '#ffffff', '#e1edfb' if hover else '#eef4fb'))


@draws('Res\\Button\\check.png', 'Res\\Button\\uncheck.png', 'Res\\ListCtrl\\check.png',
       'Res\\ListCtrl\\uncheck.png', 'Res\\Button\\set_check.png', 'Res\\Button\\set_uncheck.png',
       'Res\\Button\\checkbox_normal.png', 'Res\\Button\\checkbox_hightlight.png',
       'Res\\Button\\checkbox_tick_normal.png', 'Res\\Button\\checkbox_tick_highlight.png',
       'Res\\Button\\radiobtn_normal.png', 'Res\\Button\\radiobtn_highlight.png',
       'Res\\Button\\radiobtn_tick_normal.png', 'Res\\Button\\radiobtn_tick_highlight.png')
def check_images(c, name):
    base = name.split('\\')[-1]
    checked = ('tick' in base) or base in ('check.png', 'set_check.png')
    hover = 'highlight' in base or 'hightlight' in base
    checkbox(c, checked, hover, dark=base.startswith('checkbox'), radio=base.startswith('radio'))


# ---- frames ------------------------------------------------------------------------

@draws('Res\\ComboBox\\frameBorderEffect_normalDraw.png', 'Res\\Edit\\frameBorderEffect_normalDraw.png')
def input_frame(c, name):
    frame(c, WHITE, FRAME, 2.5)


@draws('Res\\ComboBox\\frameBorderEffect_mouseDownDraw.png', 'Res\\Edit\\frameBorderEffect_mouseDownDraw.png')
def input_frame_hot(c, name):
    frame(c, WHITE, FRAME_HOT, 3, glow='#7db7f5')


@draws('Res\\Edit\\edit_border.png', '144')
def round_edit(c, name):
    r = 6 if c.h < 30 else 7
    c.fill(rrect(0, 0, c.w, c.h, r), '#9cb7dc')
    c.fill(rrect(1, 1, c.w - 1, c.h - 1, r - 1), vgrad(1, c.h - 1, '#f6f9fd', '#ffffff'))
    c.fill(rrect(r, 1, c.w - r, 2, 0), rgba('#000000', 0.05))


@draws('Res\\Edit\\edit_border_nocircle.png')
def square_edit(c, name):
    c.rect(0, 0, c.w, c.h, '#8f9aa8')
    c.rect(1, 1, c.w - 1, c.h - 1, WHITE)
    c.rect(1, 1, c.w - 1, 2, '#eceff3')


@draws('Res\\ComboBox\\login_inputbtn_highlight.png', 'Res\\ComboBox\\login_inputbtn_down.png')
def drop_button(c, name):
    w, h = c.w, c.h
    if 'down' in name:
        c.fill(rrect(1, 1, w - 1, h - 1, 3), vgrad(1, h - 1, BLUE_HI, BLUE_LO))
        c.fill(chevron(w / 2.0, h / 2.0 + 0.5, 3.6, 1.8, 'down'), WHITE)
    else:
        c.rect(0, 3, 1, h - 3, '#d3e0f0')
        c.fill(chevron(w / 2.0 + 0.5, h / 2.0 + 0.5, 3.6, 1.8, 'down'), '#4f6f95')


@draws('Res\\ComboBox\\listitem_select.png')
def list_select(c, name):
    c.fill(rrect(0, 0, c.w, c.h, 2.5), vgrad(0, c.h, BLUE_HI, '#2f7fd8'))


@draws('Res\\Edit\\serach.png')
def search_icon(c, name):
    c.fill(ring(6.5, 6.5, 4.6, 1.8), INK)
    c.fill(line(10.0, 10.0, 14.0, 14.0, 2.4), INK)


@draws('Res\\login\\key.png')
def key_icon(c, name):
    c.fill(subtract(circle(5.5, 9, 4.2), circle(5.5, 9, 1.6)), '#6c87a8')
    c.fill(union(line(9, 9, 16.5, 9, 2.0), line(14, 9, 14, 12, 1.8), line(16, 9, 16, 11.5, 1.8)), '#6c87a8')


# ---- lists, headers, menus, trees, tabs --------------------------------------------

@draws('Res\\ListCtrl\\folder_nav_item_bg_hover.png', 'Res\\ListCtrl\\folder_nav_item_bg_pressed.png')
def header_back(c, name):
    if 'pressed' in name:
        c.rect(0, 0, c.w, c.h, vgrad(0, c.h, '#d3e3f6', '#c2d7f1'))
    else:
        c.rect(0, 0, c.w, c.h, vgrad(0, c.h, '#fbfdff', '#e4eef9'))
        c.rect(0, 0, c.w, 1, WHITE)
    c.rect(0, c.h - 1, c.w, c.h, '#b9cfe9')


@draws('Res\\ListCtrl\\category_sep.png')
def header_sep(c, name):
    c.rect(0, 0, 1, c.h, vgrad(0, c.h, rgba('#b9cfe9', 0.2), '#b9cfe9'))
    c.rect(1, 0, 2, c.h, rgba(WHITE, 0.9))


ROWS = {
    'Res\\ListCtrl\\item_bg_hover.png': ('#eef5fe', '#e3eefc', '#cfe1f7'),
    'Res\\ListCtrl\\item_bg_selected.png': ('#d6e8fc', '#c6ddf9', '#8db9ec'),
    'Res\\ListCtrl\\item_bg_hover - yellow.png': ('#fff7dc', '#ffefc0', '#efcf78'),
    'Res\\TreeCtrl\\LIST_ITEM_SELECT.png': ('#eef5fe', '#e3eefc', '#cfe1f7'),
    'Res\\TreeCtrl\\LIST_ITEM_DOWN.png': ('#d6e8fc', '#c6ddf9', '#8db9ec'),
}


@draws(*ROWS)
def row_back(c, name):
    top, bottom, border = ROWS[name]
    c.fill(rrect(0, 0, c.w, c.h, 2), border)
    c.fill(rrect(1, 1, c.w - 1, c.h - 1, 1), vgrad(0, c.h, top, bottom))


@draws('Res\\Menu\\menu_right_bg.png')
def menu_back(c, name):
    c.rect(0, 0, c.w, c.h, '#ffffff')


@draws('Res\\Menu\\menu_selected.png')
def menu_selected(c, name):
    c.fill(rrect(0, 0, c.w, c.h, 2.5), vgrad(0, c.h, BLUE_HI, '#2c7bd5'))


@draws('Res\\Menu\\menu_separtor.png')
def menu_sep(c, name):
    c.rect(0, 0, c.w, c.h, '#d3dfee')


@draws('Res\\TabCtrl\\tab_before.png', 'Res\\TabCtrl\\tab_end.png')
def small_tab(c, name):
    w, h = c.w, c.h
    if 'before' in name:
        c.fill(rrect(0, 0, w, h + 4, 4), '#b7cde9')
        c.fill(rrect(1, 1, w - 1, h + 4, 3), vgrad(0, h, '#ffffff', '#f4f8fd'))
    else:
        c.fill(rrect(0, 0, w, h + 4, 4), '#a3c0e4')
        c.fill(rrect(1, 1, w - 1, h + 4, 3), vgrad(0, h, '#e1edfb', '#c9ddf6'))
        c.rect(1, h - 2, w - 1, h, '#2f7fd8')


@draws('res\\TabCtrl\\back.png')
def tab_strip_back(c, name):
    c.rect(0, 0, c.w, c.h, vgrad(0, c.h, '#f7faff', '#e6eff9'))
    c.rect(0, c.h - 1, c.w, c.h, '#b7cde9')


@draws('res\\TabCtrl\\normal.png')
def tab_normal(c, name):
    c.rect(c.w - 1, 9, c.w, c.h - 9, '#c9d9ee')


@draws('Res\\TabCtrl\\Hoven.png')
def tab_hover(c, name):
    c.fill(rrect(0, 2, c.w, c.h + 3, 3), vgrad(2, c.h, '#eaf3fe', '#d7e7fa'))


@draws('Res\\TabCtrl\\down.png')
def tab_down(c, name):
    c.fill(rrect(0, 0, c.w, c.h + 3, 3), '#b7cde9')
    c.fill(rrect(1, 1, c.w - 1, c.h + 3, 2), WHITE)
    c.rect(1, 0, c.w - 1, 2, '#2f7fd8')


@draws('Res\\TreeCtrl\\Button.png')
def tree_expander(c, name):
    c.fill(triangle(6, 6, 3.2, 'right'), '#5b7899')
    c.fill(triangle(18, 6.5, 3.2, 'down'), BLUE)


@draws('Res\\TreeCtrl\\root.png')
def tree_root(c, name):
    c.fill(person(8, 10.5, 11), vgrad(5, 16, '#3b8ee6', '#1c5fb3'))
    c.fill(polygon([(4.5, 0.3), (6.2, 1.8), (8, 0), (9.8, 1.8), (11.5, 0.3), (11, 3.4), (5, 3.4)]), ORANGE)


@draws('Res\\TreeCtrl\\parent.png', 'Res\\TreeCtrl\\child.png')
def group_toggle(c, name):
    c.fill(rrect(1.5, 1.5, 14.5, 14.5, 3), '#7e9dc4')
    c.fill(rrect(2.5, 2.5, 13.5, 13.5, 2), vgrad(2, 14, '#ffffff', '#e6effa'))
    c.fill(rrect(5, 7.25, 11, 8.75, 0.5), BLUE)
    if 'parent' in name:
        c.fill(rrect(7.25, 5, 8.75, 11, 0.5), BLUE)


# ---- progress bars ------------------------------------------------------------------

@draws('Res\\progress\\progress_bg.png', '147')
def progress_back(c, name):
    r = c.h / 2.0
    c.fill(rrect(0, 0, c.w, c.h, r), '#b3c6dd')
    c.fill(rrect(1, 1, c.w - 1, c.h - 1, r - 1), vgrad(1, c.h, '#dfe7f1', '#f4f7fb'))


@draws('Res\\progress\\Contrast.png', '146')
def progress_fill(c, name):
    r = c.h / 2.0
    shape = rrect(0, 0, c.w, c.h, r)
    c.fill(shape, vgrad(0, c.h, '#56acf7', '#1d69c6'))
    inner = rrect(1, 1, c.w - 1, c.h - 1, r - 1)
    step = c.h
    stripes = []
    for x in range(-c.h, c.w + c.h, step):
        stripes.append(polygon([(x, c.h), (x + step / 2.0, c.h), (x + step / 2.0 + c.h, 0), (x + c.h, 0)]))
    for s in stripes:
        c.fill(intersect(s, inner), rgba(WHITE, 0.12))
    c.fill(rrect(r, 1, c.w - r, c.h * 0.42, c.h * 0.2), rgba(WHITE, 0.22))


@draws('Res\\progress\\Sip.png', '148')
def progress_shimmer(c, name):
    cx = c.w / 2.0

    def paint(x, y):
        t = 1.0 - min(1.0, abs(x - cx) / cx)
        return (1.0, 1.0, 1.0, 0.55 * t * t)
    c.fill(rrect(0, 2, c.w, c.h - 2, (c.h - 4) / 2.0), paint)


# ---- app emblem, banner and login background -------------------------------------

def emblem(c, x, y, s, shadow=True):
    """Rounded blue tile with a rising chart line: the suite's mark."""
    if shadow:
        c.fill(rrect(x + s * 0.02, y + s * 0.06, x + s * 1.02, y + s * 1.04, s * 0.24), rgba('#000000', 0.18))
    c.fill(rrect(x, y, x + s, y + s, s * 0.24), vgrad(y, y + s, '#4aa0f4', '#1656ac'))
    c.fill(rrect(x + s * 0.06, y + s * 0.04, x + s * 0.94, y + s * 0.46, s * 0.2), rgba(WHITE, 0.14))
    for i, hh in enumerate((0.22, 0.36, 0.5)):
        bx = x + s * (0.2 + 0.2 * i)
        c.fill(rrect(bx, y + s * (0.8 - hh), bx + s * 0.12, y + s * 0.8, s * 0.03), rgba(WHITE, 0.45))
    pts = [(x + s * 0.18, y + s * 0.62), (x + s * 0.4, y + s * 0.46), (x + s * 0.56, y + s * 0.54), (x + s * 0.8, y + s * 0.26)]
    c.fill(polyline(pts, max(1.6, s * 0.085)), ORANGE_HI)
    c.fill(circle(x + s * 0.8, y + s * 0.26, max(1.2, s * 0.07)), WHITE)


@draws('res\\logo.png', 'res\\logoabout.png')
def logo(c, name):
    emblem(c, 1, 1, c.w - 2.5, shadow=c.w > 40)


@draws('res\\update\\left.png')
def update_icon(c, name):
    c.fill(circle(16, 16, 15), vgrad(1, 31, '#5ab0f8', '#1c62bd'))
    c.fill(polygon([(16, 6), (24, 15), (19.5, 15), (19.5, 24), (12.5, 24), (12.5, 15), (8, 15)]), WHITE)


def area_under(c, pts, paint_top, paint_bottom, y_bottom, fade=0.0):
    """Fill below a polyline (pts sorted by x) with a vertical fade; `fade`
    pixels at both ends blend in and out."""
    a, b = rgba(paint_top), rgba(paint_bottom)
    xa, xb = pts[0][0], pts[-1][0]
    for x in range(int(xa), int(xb)):
        px = x + 0.5
        edge = min(1.0, (px - xa) / fade, (xb - px) / fade) if fade else 1.0
        for i in range(len(pts) - 1):
            if pts[i][0] <= px <= pts[i + 1][0]:
                t = (px - pts[i][0]) / ((pts[i + 1][0] - pts[i][0]) or 1)
                yc = pts[i][1] + (pts[i + 1][1] - pts[i][1]) * t
                break
        else:
            continue
        span = max(1.0, y_bottom - yc)
        for y in range(max(0, int(yc)), min(c.h, int(y_bottom))):
            cov = min(1.0, y + 1 - yc)
            t = (y + 0.5 - yc) / span
            col = [a[i] + (b[i] - a[i]) * t for i in range(4)]
            if 0 <= x < c.w:
                c._blend(y * c.w + x, col[0], col[1], col[2], col[3] * cov * edge)


def chart_series(x0, x1, y_mid, amp, n, seed):
    pts = []
    v = 0.0
    state = seed
    for i in range(n + 1):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        v += ((state >> 8) % 1000 / 1000.0 - 0.42) * amp
        pts.append((x0 + (x1 - x0) * i / n, y_mid - v))
    return pts


def draw_series(c, pts, colour, width):
    for a, b in zip(pts, pts[1:]):
        c.fill(line(a[0], a[1], b[0], b[1], width), colour)


@draws('res\\login\\back.png')
def login_back(c, name):
    w, h = c.w, c.h

    def bg(x, y):
        t = min(1.0, max(0.0, (x * 0.35 + y) / (w * 0.35 + h)))
        top, bot = rgba('#18437a'), rgba('#0a1a33')
        return tuple(top[i] + (bot[i] - top[i]) * t for i in range(4))
    c.rect(0, 0, w, h, bg)
    c.fill(circle(w * 0.2, h * 0.15, h * 0.9), radial(w * 0.2, h * 0.15, h * 0.9, rgba('#3d8be0', 0.22), rgba('#3d8be0', 0.0)))
    for gx in range(0, int(w * 0.52), 28):
        c.rect(gx, 0, gx + 1, h, rgba(WHITE, 0.035))
    for gy in range(0, h, 28):
        c.rect(0, gy, int(w * 0.52), gy + 1, rgba(WHITE, 0.035))
    # candles of a quiet session along the lower left
    state = 7
    for i in range(17):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        x = 24 + i * 20
        mid = h * 0.74 - i * 4.2 + (state % 23) - 11
        body = 8 + (state >> 5) % 22
        rising = (state >> 3) % 3 != 0
        col = rgba('#2fd27a' if rising else '#ff5a4f', 0.30)
        c.rect(x + 4, mid - body / 2 - 8, x + 5, mid + body / 2 + 8, col)
        c.fill(rrect(x, mid - body / 2, x + 9, mid + body / 2, 1), col)
    pts = chart_series(0, w * 0.52, h * 0.62, 9.0, 26, 11)
    pts = [(x, y - (x / (w * 0.52)) * h * 0.22) for x, y in pts]
    area_under(c, pts, rgba('#3d8be0', 0.35), rgba('#3d8be0', 0.0), h, fade=40)
    draw_series(c, pts, '#63b3ff', 2.2)
    c.fill(circle(pts[-1][0] - 2, pts[-1][1], 4.5), rgba('#63b3ff', 0.35))
    c.fill(circle(pts[-1][0] - 2, pts[-1][1], 2.5), WHITE)
    emblem(c, 30, 28, 46)
    # the form panel on the right
    px0, py0, px1, py1 = w * 0.53, h * 0.2, w - 14, h - 14
    c.fill(rrect(px0, py0, px1, py1, 10), rgba(WHITE, 0.07))
    c.fill(subtract(rrect(px0, py0, px1, py1, 10), rrect(px0 + 1, py0 + 1, px1 - 1, py1 - 1, 9)), rgba(WHITE, 0.12))
    c.rect(0, 0, w, 2, rgba('#63b3ff', 0.6))


@draws('133')
def setup_banner(c, name):
    w, h = c.w, c.h
    shape = rrect(0, 0, w, h, 12)
    c.fill(shape, hgrad(0, w, '#2c7fdc', '#1a4f9c'))
    c.fill(intersect(circle(w * 0.85, -h * 0.2, h * 1.1), shape), rgba(WHITE, 0.08))
    c.fill(intersect(circle(w * 0.1, h * 1.3, h * 0.9), shape), rgba(WHITE, 0.06))
    pts = chart_series(w * 0.38, w - 16, h * 0.72, 7.0, 18, 5)
    pts = [(x, y - (x - w * 0.38) / (w * 0.62) * h * 0.35) for x, y in pts]
    area_under(c, pts, rgba(WHITE, 0.28), rgba(WHITE, 0.0), h - 2, fade=30)
    draw_series(c, pts, rgba(WHITE, 0.95), 2.2)
    c.fill(circle(pts[-1][0], pts[-1][1], 3.2), ORANGE_HI)
    emblem(c, w * 0.08, h * 0.2, h * 0.58)


# ---- message box, QR, status strip ---------------------------------------------------

@draws('res\\login\\tip.png')
def tip_icon(c, name):
    c.fill(circle(9, 9, 8.5), vgrad(0, 18, BLUE_HI, BLUE_LO))
    c.fill(circle(9, 5.2, 1.4), WHITE)
    c.fill(rrect(7.8, 7.6, 10.2, 14, 1), WHITE)


@draws('res\\login\\ewm.png')
def qr_image(c, name):
    n, m = 25, 8
    c.rect(0, 0, c.w, c.h, WHITE)
    grid = [[None] * n for _ in range(n)]

    def finder(r0, c0):
        for r in range(-1, 8):
            for q in range(-1, 8):
                rr, cc = r0 + r, c0 + q
                if 0 <= rr < n and 0 <= cc < n:
                    on = 0 <= r <= 6 and 0 <= q <= 6 and (r in (0, 6) or q in (0, 6) or (2 <= r <= 4 and 2 <= q <= 4))
                    grid[rr][cc] = on
    finder(0, 0)
    finder(0, n - 7)
    finder(n - 7, 0)
    for i in range(8, n - 8):
        grid[6][i] = grid[i][6] = (i % 2 == 0)
    for r in range(16, 21):
        for q in range(16, 21):
            grid[r][q] = r in (16, 20) or q in (16, 20) or (r == 18 and q == 18)
    state = 2024
    for r in range(n):
        for q in range(n):
            if grid[r][q] is None:
                state = (state * 1103515245 + 12345) & 0x7FFFFFFF
                grid[r][q] = (state >> 16) % 2 == 1
    pad = (c.w - n * m) // 2
    for r in range(n):
        for q in range(n):
            if grid[r][q]:
                c.rect(pad + q * m, pad + r * m, pad + q * m + m, pad + r * m + m, '#111820')
    emblem(c, c.w / 2.0 - 18, c.h / 2.0 - 18, 36, shadow=False)


@draws('res\\zhizhen.png')
def ticker_pointer(c, name):
    c.fill(triangle(7.5, 7, 4.4, 'right'), ORANGE)


@draws('res\\time.png')
def clock_icon(c, name):
    c.fill(circle(7, 7, 6.6), BLUE)
    c.fill(circle(7, 7, 5.3), WHITE)
    c.fill(polyline([(7, 3.6), (7, 7), (9.6, 8.4)], 1.4), BLUE)


@draws('res\\connected.png', 'res\\connecting.png', 'res\\disconnect.png')
def link_icon(c, name):
    col = {'connected': UP, 'connecting': '#e9a23b', 'disconnect': DOWN}[name.split('\\')[-1][:-4]]
    c.fill(circle(7, 7, 6.6), rgba(col, 0.25))
    c.fill(circle(7, 7, 4.6), radial(5.8, 5.6, 5.5, mix(col, WHITE, 0.45), col))


# ---- trading views -------------------------------------------------------------------

@draws('res\\trade\\up.png', 'res\\trade\\down.png')
def updown_arrow(c, name):
    up = name.endswith('up.png')
    c.fill(polygon([(4.5, 1), (8.5, 6), (6, 6), (6, 11), (3, 11), (3, 6), (0.5, 6)] if up else
                   [(4.5, 11), (8.5, 6), (6, 6), (6, 1), (3, 1), (3, 6), (0.5, 6)]), UP if up else DOWN)


@draws('res\\trade\\title_right.png', 'res\\trade\\title_right_show.png')
def box_title_icon(c, name):
    c.fill(circle(6, 6, 5.8), rgba(WHITE, 0.25))
    c.fill(chevron(6, 6.3 if 'show' in name else 5.7, 2.8, 1.6, 'down' if 'show' in name else 'up'), WHITE)


@draws('Res\\trade\\jia.png')
def spinner_icon(c, name):
    h = c.h
    c.rect(0, 1, 1, h - 1, '#d3dae3')
    c.rect(2, h / 2.0 - 0.5, c.w - 2, h / 2.0 + 0.5, '#e3e8ee')
    c.fill(triangle(8.5, h * 0.27, 3.4, 'up'), '#4f6f95')
    c.fill(triangle(8.5, h * 0.73, 3.4, 'down'), '#4f6f95')


@draws('res\\tick_back.png', 'res\\tick_backleft.png')
def chart_tag(c, name):
    w, h = c.w, c.h
    if name.endswith('left.png'):
        body = polygon([(0, 0), (w - 7, 0), (w, h / 2.0), (w - 7, h), (0, h)])
        inner = polygon([(1, 1), (w - 7.4, 1), (w - 1.4, h / 2.0), (w - 7.4, h - 1), (1, h - 1)])
    else:
        body = polygon([(7, 0), (w, 0), (w, h), (7, h), (0, h / 2.0)])
        inner = polygon([(7.4, 1), (w - 1, 1), (w - 1, h - 1), (7.4, h - 1), (1.4, h / 2.0)])
    c.fill(body, '#e07a1f')
    c.fill(inner, vgrad(0, h, '#ffd59c', '#f7b25c'))


@draws('res\\point.png')
def blink_point(c, name):
    c.fill(circle(5.5, 5.5, 5.5), rgba('#ff9a3c', 0.35))
    c.fill(circle(5.5, 5.5, 3.2), radial(4.6, 4.6, 3.6, '#fff2dc', '#ff8a1f'))


@draws('res\\aminate_up.png', 'res\\aminate_down.png')
def row_slide(c, name):
    col = rgba(UP if 'up' in name else DOWN)
    w = float(c.w)

    def paint(x, y):
        t = x / w
        a = 0.6 * (t ** 1.6) if t < 0.85 else 0.6 * (0.85 ** 1.6) * (1 - (t - 0.85) / 0.15 * 0.6)
        return (col[0], col[1], col[2], a)
    c.rect(0, 1, c.w, c.h - 1, paint)


@draws('res\\curveline.png')
def curve_connector(c, name):
    c.fill(line(5, 5, c.w - 5, 5, 1.5), hgrad(0, c.w, rgba(BLUE, 0.2), BLUE))
    c.fill(circle(5, 5, 3), BLUE)
    c.fill(circle(c.w - 5, 5, 3.6), ORANGE)
    c.fill(circle(c.w - 5, 5, 1.6), WHITE)


# ---- vertical tab bar icons ------------------------------------------------------------

def tab_glyph(kind):
    """Shapes in a 32 x 32 grid."""
    if kind == 'trade':
        return union(line(8, 6, 8, 26, 1.6), rrect(5.5, 10, 10.5, 21, 1),
                     line(16, 4, 16, 20, 1.6), rrect(13.5, 7, 18.5, 15, 1),
                     line(24, 10, 24, 28, 1.6), rrect(21.5, 13, 26.5, 24, 1))
    if kind == 'account':
        card = subtract(rrect(3, 6, 29, 26, 3), rrect(5, 8, 27, 24, 1.5))
        return union(card, person(11.5, 15.5, 8), rrect(17, 12, 25, 14, 1), rrect(17, 17, 25, 19, 1))
    if kind == 'fxcontrol':
        shield = polygon([(16, 3), (27, 7), (26, 17), (16, 29), (6, 17), (5, 7)])
        inner = polygon([(16, 5.6), (24.8, 8.8), (24, 16.4), (16, 26.2), (8, 16.4), (7.2, 8.8)])
        return union(subtract(shield, inner), tick(16, 15.5, 11, 2.4))
    if kind == 'finance':
        return union(rrect(4, 26, 28, 28, 1), rrect(6, 17, 10, 25, 1), rrect(12.5, 12, 16.5, 25, 1),
                     rrect(19, 8, 23, 25, 1), polyline([(5, 13), (12, 7), (17, 9), (27, 3)], 1.8))
    if kind == 'td':
        nodes = [(16, 6), (6, 24), (26, 24), (16, 17)]
        shapes = [circle(x, y, 3.6) for x, y in nodes]
        links = [line(16, 17, 16, 6, 1.8), line(16, 17, 6, 24, 1.8), line(16, 17, 26, 24, 1.8)]
        return union(*(shapes + links))
    return gear(16, 16, 13, 9.5, 8, 4.5)


@draws(*['res\\tab\\vectab_%s_%s.png' % (k, s) for k in ('trade', 'account', 'fxcontrol', 'finance', 'td', 'basicset')
         for s in ('normal', 'press')])
def vertical_tab(c, name):
    kind = name.split('vectab_')[1].rsplit('_', 1)[0]
    g = tab_glyph(kind)
    if name.endswith('press.png'):
        c.fill(rrect(0, 0, 32, 32, 7), vgrad(0, 32, '#ffffff', '#e8f1fc'))
        c.fill(scaled(g, 4, 4, 0.75), ORANGE)
    else:
        c.fill(scaled(g, 4, 4, 0.75), rgba(WHITE, 0.92))


# ---- small icons ------------------------------------------------------------------------

@draws('res\\buy.png', 'res\\sell.png', 'res\\big.png', 'res\\small.png', 'res\\right.png', 'res\\left.png')
def hotkey_icon(c, name):
    kind = name.split('\\')[-1][:-4]
    col = {'buy': UP, 'sell': DOWN}.get(kind, BLUE)
    c.fill(circle(10, 10, 9.5), vgrad(0, 20, mix(col, WHITE, 0.25), col))
    if kind in ('buy', 'sell'):
        c.fill(triangle(10, 10, 5, 'up' if kind == 'buy' else 'down'), WHITE)
    elif kind in ('big', 'small'):
        c.fill(ring(9, 9, 4.2, 1.6), WHITE)
        c.fill(line(12, 12, 15, 15, 2), WHITE)
        c.fill(rrect(6.8, 8.3, 11.2, 9.7, 0.5), WHITE)
        if kind == 'big':
            c.fill(rrect(8.3, 6.8, 9.7, 11.2, 0.5), WHITE)
    else:
        c.fill(chevron(10.5 if kind == 'right' else 9.5, 10, 4.2, 2.2, kind), WHITE)


@draws('res\\oldpwd.png', 'res\\newpwd.png', 'res\\againpwd.png')
def password_icon(c, name):
    kind = name.split('\\')[-1][:-4]
    c.fill(lock(11, 12, 17), vgrad(2, 22, '#5a9fe8', '#2361b5'))
    c.fill(keyhole(11, 12, 17), WHITE)
    if kind == 'newpwd':
        c.fill(circle(19, 18, 5), ORANGE)
        c.fill(union(rrect(16.5, 17.3, 21.5, 18.7, 0.5), rrect(18.3, 15.5, 19.7, 20.5, 0.5)), WHITE)
    elif kind == 'againpwd':
        c.fill(circle(19, 18, 5), UP)
        c.fill(tick(19, 18, 6, 1.5), WHITE)


@draws('res\\fee_updown.png', 'res\\fee_down.png', 'res\\fee_up.png')
def fee_icon(c, name):
    kind = name.split('\\')[-1][:-4]
    c.fill(rrect(0.5, 0.5, 15.5, 15.5, 3.5), vgrad(0, 16, '#eaf3fe', '#d3e4f8'))
    c.fill(subtract(rrect(0.5, 0.5, 15.5, 15.5, 3.5), rrect(1.5, 1.5, 14.5, 14.5, 2.5)), '#8fb0d8')
    if kind == 'fee_updown':
        c.fill(union(circle(5, 5, 1.8), circle(11, 11, 1.8), line(11.5, 4.5, 4.5, 11.5, 1.5)), BLUE)
    elif kind == 'fee_down':
        c.fill(triangle(8, 8.5, 4, 'down'), DOWN)
    else:
        c.fill(triangle(8, 7.5, 4, 'up'), UP)


@draws('res\\addmanager\\username.png', 'res\\addmanager\\pwd.png', 'res\\addmanager\\role.png',
       'res\\addmanager\\group1.png')
def manager_icon(c, name):
    kind = name.split('\\')[-1][:-4]
    paint = vgrad(1, 19, '#4a98ea', '#1f5fb4')
    if kind == 'username':
        c.fill(person(10, 10, 14), paint)
    elif kind == 'pwd':
        c.fill(lock(10, 10.5, 15), paint)
        c.fill(keyhole(10, 10.5, 15), WHITE)
    elif kind == 'role':
        shield = polygon([(10, 1.5), (17, 4.5), (16.3, 11), (10, 18.5), (3.7, 11), (3, 4.5)])
        c.fill(shield, paint)
        c.fill(polygon([(10, 5), (11.2, 8.3), (14.6, 8.3), (11.9, 10.4), (12.9, 13.8), (10, 11.8),
                        (7.1, 13.8), (8.1, 10.4), (5.4, 8.3), (8.8, 8.3)]), WHITE)
    else:
        c.fill(person(13.5, 9, 9.5), rgba('#7fb2ee'))
        c.fill(person(8, 10.5, 12.5), paint)


@draws('Res\\Menu\\个人挂单持仓1.png', 'Res\\Menu\\所有挂单持仓1.png', 'Res\\Menu\\交易权限1.png',
       'Res\\Menu\\禁止交易1.png', 'Res\\Menu\\全部禁止做空1.png', 'Res\\Menu\\全部禁止交易1.png')
def menu_icon(c, name):
    base = name.split('\\')[-1]
    paint = vgrad(0, 16, '#2d7ad6', '#174f96')
    if base.startswith('个人') or base.startswith('所有'):
        c.fill(rrect(5, 2, 15, 15, 1.5), '#ffffff')
        c.fill(subtract(rrect(5, 2, 15, 15, 1.5), rrect(6.2, 3.2, 13.8, 13.8, 0.8)), '#174f96')
        for y in (5.5, 8.5, 11.5):
            c.fill(rrect(8, y - 0.6, 13, y + 0.6, 0.3), '#174f96')
        if base.startswith('所有'):
            c.fill(person(6, 9.5, 7.5), rgba('#7fb2ee'))
        c.fill(person(4.5, 10.5, 8), paint)
    elif base.startswith('交易权限'):
        c.fill(polygon([(8, 1), (14.5, 3.5), (14, 9), (8, 15.5), (2, 9), (1.5, 3.5)]), paint)
        c.fill(tick(8, 7.8, 6.5, 1.6), WHITE)
    else:
        ban = subtract(ring(8, 8, 6.2, 2.0), line(3.6, 12.4, 12.4, 3.6, 0.0))
        if base.startswith('全部禁止做空'):
            c.fill(triangle(8, 8.3, 3.2, 'down'), DOWN)
        elif base.startswith('全部禁止交易'):
            c.fill(triangle(8, 7.7, 3.2, 'up'), UP)
        c.fill(union(ban, line(3.8, 3.8, 12.2, 12.2, 1.8)), '#d63a31')


@draws('141')
def folder_icon(c, name):
    c.fill(rrect(1, 3, 10, 8, 1.5), '#e9a23b')
    c.fill(rrect(1, 5, 19, 18, 2), vgrad(5, 18, '#ffc766', '#f0a23a'))
    c.fill(rrect(2, 9, 18, 10, 0), rgba(WHITE, 0.45))


# ---- bitmaps ---------------------------------------------------------------------------

@draws('Res\\Scroll\\SKIN_SCROLL.bmp')
def scroll_sheet(c, name):
    cells = ['up', 'down', 'track', 'thumb', 'grip']
    for i, kind in enumerate(cells):
        x = i * 17
        if kind == 'track':
            c.rect(x, 0, x + 17, 17, '#eef3f9')
            continue
        c.fill(rrect(x + 1, 1, x + 16, 16, 3), '#b9cbe2')
        c.fill(rrect(x + 2, 2, x + 15, 15, 2), vgrad(2, 15, '#fbfdff', '#e1ebf7'))
        if kind in ('up', 'down'):
            c.fill(triangle(x + 8.5, 8.5, 3, kind), '#5b7899')
        elif kind == 'grip':
            for yy in (6, 8.5, 11):
                c.rect(x + 5, yy, x + 12, yy + 1, '#8ea6c4')


@draws('res\\VerificationCode.bmp')
def captcha_sheet(c, name):
    cw, ch = c.w // 9, c.h // 4
    inks = ['#1f4e8c', '#2a7a3e', '#8a2d6b', '#8a4b12', '#224a6e', '#6b2f9a']
    state = 99
    for k, chx in enumerate(CAPTCHA_ALPHABET):
        col, row = k % 9, k // 9
        x0, y0 = col * cw, row * ch
        c.rect(x0, y0, x0 + cw, y0 + ch, vgrad(y0, y0 + ch, '#f5f8fc', '#e3ebf5'))
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        for j in range(2):
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            ya = y0 + 4 + (state >> 4) % (ch - 8)
            yb = y0 + 4 + (state >> 12) % (ch - 8)
            c.fill(line(x0 + 1, ya, x0 + cw - 1, yb, 0.8), rgba('#7d95b5', 0.55))
        k_scale = ch * 0.62
        slant = ((state >> 7) % 9 - 4) * 0.04
        dy = ((state >> 11) % 5 - 2) * 0.6
        ox = x0 + (cw - 0.6 * k_scale) / 2.0
        oy = y0 + ch * 0.14 + dy
        strokes = []
        for stroke in GLYPHS[chx]:
            pts = [(ox + (px + slant * (1.0 - py)) * k_scale, oy + py * k_scale * 0.88) for px, py in stroke]
            strokes.append(polyline(pts, 2.3))
        c.fill(union(*strokes), inks[k % len(inks)])


# ---- driver --------------------------------------------------------------------------------

def load_table(path):
    rows = []
    with open(path, encoding='utf-8') as f:
        for ln in f:
            if ln.startswith('#') or not ln.strip():
                continue
            name, file, w, h, kind, margins, state, use = ln.rstrip('\n').split('\t')
            rows.append(dict(name=name, file=file, w=int(w), h=int(h), kind=kind,
                             margins=margins, state=state, use=use))
    return rows


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    out = argv[1]
    here = os.path.dirname(os.path.abspath(__file__))
    rows = load_table(os.path.join(here, 'images.tsv'))
    missing = [r['name'] for r in rows if r['name'] not in DRAW]
    if missing:
        print('no drawing for: ' + ', '.join(missing), file=sys.stderr)
        return 1
    for r in rows:
        c = Canvas(r['w'], r['h'])
        DRAW[r['name']](c, r['name'])
        bg = None
        if r['file'].lower().endswith('.bmp'):
            bg = '#eaf1f9' if 'title_back' not in r['file'] else '#d3e4f8'
        save(c, os.path.join(out, r['file']), bg)
    if '--stamp' in argv:
        stamp = argv[argv.index('--stamp') + 1]
        with open(stamp, 'w') as f:
            f.write('%d images\n' % len(rows))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
