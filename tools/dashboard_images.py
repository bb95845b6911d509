#!/usr/bin/env python3
"""Writes the nine vector images of the dashboard into resources/images/InstrumentPanel/.

Usage: dashboard_images.py <output folder>

Sizes and orientations are what the dashboard's drawing expects: faces and needles 200 x 200 with the pivot at
the centre, hubs 36 x 36, the vehicle 54 x 54. The speed face reads 0 to 240 over 264 degrees from lower left
over the top to lower right; the speed needle points to 9 o'clock, the altimeter's long pointer to 3 o'clock and
its short pointer to 12 o'clock; the compass card has "N" at the top. Standard library only; the output is
committed.
"""

import math
import os
import sys

FACE = 200
CENTRE = FACE / 2
HUB = 36
CAR = 54
RIM_GREY = "#D8D8D8"
TICK_GREY = "#9B9B9B"
NEEDLE = "#3F3A5C"
SHORT_NEEDLE = "#007DFF"
LABEL = "#161414"
NORTH_MARK = "#FF5636"
FONT = "font-family:'Microsoft YaHei UI',sans-serif"

SPEED_MAX = 240
SPEED_STEP = 20
SPEED_START = -42   # screen degrees clockwise from 9 o'clock where "0" stands
SPEED_SPAN = 264


def header(width, height):
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n')


def point(radius, clockwise_from_top):
    """A point at `radius` from the centre, `clockwise_from_top` degrees clockwise from 12 o'clock."""
    a = math.radians(clockwise_from_top)
    return CENTRE + radius * math.sin(a), CENTRE - radius * math.cos(a)


def speed_angle(value):
    """Clockwise from 12 o'clock of a speed value on the face."""
    from_nine = SPEED_START + value * SPEED_SPAN / SPEED_MAX
    return from_nine - 90


def line(r1, r2, angle, colour, width):
    x1, y1 = point(r1, angle)
    x2, y2 = point(r2, angle)
    return (f'  <line x1="{x1:.2f}" y1="{y1:.2f}" x2="{x2:.2f}" y2="{y2:.2f}" stroke="{colour}" '
            f'stroke-width="{width}" stroke-linecap="round"/>\n')


def text(radius, angle, value, size, colour=LABEL, weight="normal"):
    x, y = point(radius, angle)
    return (f'  <text x="{x:.2f}" y="{y + size * 0.35:.2f}" font-size="{size}" fill="{colour}" '
            f'text-anchor="middle" font-weight="{weight}" style="{FONT}">{value}</text>\n')


def ring(radius, width, colour=RIM_GREY):
    return (f'  <circle cx="{CENTRE}" cy="{CENTRE}" r="{radius}" fill="none" stroke="{colour}" '
            f'stroke-width="{width}"/>\n')


def speed_face():
    out = header(FACE, FACE) + ring(94, 12)
    # The coloured arc inside the scale, blue at 0 to pink at 240, in short segments.
    segments = 48
    for i in range(segments):
        a0 = speed_angle(SPEED_MAX * i / segments)
        a1 = speed_angle(SPEED_MAX * (i + 1) / segments)
        t = i / (segments - 1)
        r, g, b = int(0x3D + t * (0xFF - 0x3D)), int(0x8B + t * (0x6E - 0x8B)), int(0xFF + t * (0xC7 - 0xFF))
        x0, y0 = point(70, a0)
        x1, y1 = point(70, a1)
        out += (f'  <path d="M {x0:.2f} {y0:.2f} A 70 70 0 0 1 {x1:.2f} {y1:.2f}" fill="none" '
                f'stroke="rgb({r},{g},{b})" stroke-width="5"/>\n')
    for minor in range(0, SPEED_MAX + 1, SPEED_STEP // 4):
        major = minor % SPEED_STEP == 0
        out += line(88 if major else 91, 99, speed_angle(minor), TICK_GREY, 2 if major else 1)
    for value in range(0, SPEED_MAX + 1, SPEED_STEP):
        out += text(78, speed_angle(value), value, 10)
    return out + '</svg>\n'


def hub():
    return (header(HUB, HUB) + f'  <circle cx="18" cy="18" r="18" fill="#E0E0E0"/>\n'
            f'  <circle cx="18" cy="18" r="14" fill="#FFFFFF"/>\n</svg>\n')


def needle(length, half_width, direction_from_top, colour):
    """A tapering needle from the pivot to `length` units out, pointing `direction_from_top` clockwise."""
    tip = point(length, direction_from_top)
    left = point(half_width, direction_from_top - 90)
    right = point(half_width, direction_from_top + 90)
    return (header(FACE, FACE) + f'  <path d="M {left[0]:.2f} {left[1]:.2f} L {tip[0]:.2f} {tip[1]:.2f} '
            f'L {right[0]:.2f} {right[1]:.2f} Z" fill="{colour}"/>\n</svg>\n')


def altitude_face():
    out = header(FACE, FACE) + ring(94, 12)
    for tick in range(20):
        major = tick % 2 == 0
        out += line(80 if major else 84, 88, tick * 18, TICK_GREY, 2 if major else 1)
    for digit in range(10):
        out += text(70, digit * 36, digit, 13)
    return out + '</svg>\n'


def heading_card():
    out = header(FACE, FACE) + ring(94, 12)
    for tick in range(36):
        out += line(78 if tick % 3 == 0 else 82, 86, tick * 10, TICK_GREY, 1.5)
    labels = ["N", "3", "6", "E", "12", "15", "S", "21", "24", "W", "30", "33"]
    for index, label in enumerate(labels):
        cardinal = index % 3 == 0
        out += text(66, index * 30, label, 14 if cardinal else 11, LABEL, "bold" if cardinal else "normal")
    for angle, colour in ((0, NORTH_MARK), (90, LABEL), (180, LABEL), (270, LABEL)):
        tip, left, right = point(88, angle), point(99, angle - 4), point(99, angle + 4)
        out += (f'  <path d="M {tip[0]:.2f} {tip[1]:.2f} L {left[0]:.2f} {left[1]:.2f} '
                f'L {right[0]:.2f} {right[1]:.2f} Z" fill="{colour}"/>\n')
    return out + '</svg>\n'


def car():
    return (header(CAR, CAR) + '  <circle cx="27" cy="27" r="27" fill="#FFFFFF"/>\n'
            f'  <path d="M 27 8 C 35 8 37 14 37 20 L 37 42 C 37 46 34 47 27 47 C 20 47 17 46 17 42 L 17 20 '
            f'C 17 14 19 8 27 8 Z" fill="{SHORT_NEEDLE}"/>\n'
            '  <path d="M 20 19 C 23 16 31 16 34 19 L 33 24 L 21 24 Z" fill="#FFFFFF"/>\n'
            '  <path d="M 21 38 L 33 38 L 34 42 L 20 42 Z" fill="#FFFFFF"/>\n</svg>\n')


IMAGES = {
    "background.svg": speed_face,
    "center.svg": hub,
    "pointer.svg": lambda: needle(50, 6, 270, NEEDLE),
    "dashboardAltitude.svg": altitude_face,
    "centerAltitude.svg": hub,
    "longPointerAltitude.svg": lambda: needle(66, 5, 90, NEEDLE),
    "shortPointerAltitude.svg": lambda: needle(50, 6, 0, SHORT_NEEDLE),
    "backgroundHeading.svg": heading_card,
    "carHeading.svg": car,
}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, draw in IMAGES.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
            out.write(draw())


if __name__ == "__main__":
    main()
