#!/usr/bin/env python3
"""Draws the street people: flat side-on sprite figures with their frames, their faces, and the index.

Writes assets/People/Figures.png (every frame of every figure, one row per figure, plus the carried
box), assets/People/Avatars.png (a head-and-shoulders face per figure on a coloured disc) and
assets/People/figures.json (names, kinds, frame rectangles per animation, frame rates, pixels per
metre, walking-speed ratios and weights).

Figures face +x (to the right). Shapes are signed-distance primitives drawn at twice the size with a
soft edge, each with a dark outline, then averaged down, so edges come out smooth.

Regenerate with:  python3 tools/make_figures.py  (from the repository root; standard library only)
"""
import json
import math
import multiprocessing
import os
import re
import struct
import zlib

FRAME_W, FRAME_H = 64, 112
PPM = 50.0                  # pixels per metre in the sheet
FOOT_PX = 4                 # soles stand this many pixels above a frame's bottom edge
SS = 2                      # supersampling factor
AVATAR = 96
OUTLINE = (44, 30, 26)
OUTLINE_W = 1.15 / PPM      # metres: a little over one sheet pixel

# Animations in column order: (name, frames, frames per second, loops).
ANIMATIONS = [("idle", 2, 2.0, True), ("walk", 6, 10.0, True), ("run", 6, 14.0, True),
              ("wave", 3, 5.0, True), ("carry", 6, 9.0, True), ("hold", 1, 1.0, True),
              ("enter", 2, 4.0, False), ("exit", 2, 4.0, False)]

SKIN = {"fair": (238, 200, 168), "light": (224, 178, 138), "olive": (200, 150, 104),
        "tan": (178, 124, 84), "brown": (146, 98, 64)}
HAIR = {"black": (34, 28, 30), "dark": (58, 40, 30), "brown": (104, 66, 40), "auburn": (128, 58, 34),
        "grey": (150, 146, 140), "salt": (110, 106, 102)}

# The people. top: jacket/shirt/coat/dress colour; legs: trousers or stockings; style keys below.
FIGURES = [
    dict(name="ManBrownSuit", kind="regular", weight=3, speed=1.0, skin="light", hair="black",
         hairStyle="sideburns", top=(120, 78, 46), topStyle="suit", shirt=(236, 226, 200), tie=(150, 44, 36),
         legs=(104, 68, 40), legStyle="flare", shoes=(52, 34, 26), moustache=True, disc=(232, 150, 60)),
    dict(name="ManMustardShirt", kind="regular", weight=3, speed=1.05, skin="olive", hair="dark",
         hairStyle="sideburns", top=(214, 164, 52), topStyle="shirt", legs=(118, 76, 52), legStyle="flare",
         shoes=(70, 44, 30), belt=(70, 44, 30), moustache=True, disc=(96, 150, 160)),
    dict(name="ManBlueShirt", kind="regular", weight=3, speed=1.0, skin="fair", hair="brown",
         hairStyle="curly", top=(150, 186, 214), topStyle="shirt", legs=(92, 92, 100), legStyle="flare",
         shoes=(40, 32, 30), belt=(40, 32, 30), disc=(214, 120, 84)),
    dict(name="ManGreySuit", kind="regular", weight=2, speed=0.95, skin="tan", hair="salt",
         hairStyle="short", top=(116, 118, 120), topStyle="suit", shirt=(240, 236, 226), tie=(46, 70, 120),
         legs=(108, 110, 112), legStyle="straight", shoes=(36, 28, 24), moustache=True, disc=(140, 180, 110)),
    dict(name="WomanCamelCoat", kind="regular", weight=3, speed=0.95, skin="light", hair="dark",
         hairStyle="bob", scarf=(150, 40, 44), top=(196, 152, 96), topStyle="coat", legs=(70, 50, 44),
         legStyle="stockings", shoes=(60, 36, 28), disc=(104, 150, 120)),
    dict(name="WomanOliveCoat", kind="regular", weight=2, speed=0.9, skin="olive", hair="black",
         hairStyle="bob", scarf=(236, 222, 186), top=(98, 104, 58), topStyle="coat", legs=(56, 44, 40),
         legStyle="stockings", shoes=(40, 30, 26), disc=(214, 140, 100)),
    dict(name="WomanOrangeDress", kind="regular", weight=2, speed=1.0, skin="fair", hair="auburn",
         hairStyle="bob", top=(226, 116, 46), topStyle="dress", pattern=(250, 204, 90), legs=(232, 196, 162),
         legStyle="bare", shoes=(250, 240, 220), boots=True, disc=(90, 140, 170)),
    dict(name="WomanTealDress", kind="regular", weight=2, speed=1.0, skin="light", hair="black",
         hairStyle="long", top=(40, 128, 128), topStyle="dress", pattern=(236, 226, 190), belt=(236, 226, 190),
         legs=(214, 170, 132), legStyle="bare", shoes=(120, 50, 40), disc=(236, 176, 80)),
    dict(name="StudentBoy", kind="regular", weight=2, speed=1.12, skin="olive", hair="black",
         hairStyle="short", top=(246, 244, 236), topStyle="shirt", vest=(60, 78, 120), legs=(80, 84, 96),
         legStyle="straight", shoes=(44, 34, 30), belt=(44, 34, 30), satchel=(138, 84, 44), glasses=True,
         disc=(236, 196, 90)),
    dict(name="StudentGirl", kind="regular", weight=2, speed=1.1, skin="fair", hair="brown",
         hairStyle="long", top=(190, 70, 70), topStyle="cardigan", skirt=(54, 64, 104), legs=(236, 232, 222),
         legStyle="socks", shoes=(40, 30, 28), books=((60, 110, 160), (216, 170, 60)), disc=(130, 170, 200)),
    dict(name="MerchantVest", kind="regular", weight=2, speed=0.95, skin="tan", hair="black",
         hairStyle="short", cap=(70, 62, 56), top=(240, 234, 218), topStyle="shirt", vest=(84, 56, 44),
         apron=(232, 222, 196), legs=(70, 66, 62), legStyle="straight", shoes=(50, 36, 28),
         moustache=True, disc=(200, 110, 70)),
    dict(name="MerchantElder", kind="regular", weight=1, speed=0.82, skin="brown", hair="grey",
         hairStyle="bald", cap=(236, 232, 220), capStyle="skull", top=(226, 220, 200), topStyle="shirt",
         vest=(40, 48, 60), apron=(170, 120, 70), legs=(90, 80, 70), legStyle="straight",
         shoes=(44, 34, 28), beard=True, moustache=True, disc=(110, 150, 100)),
    dict(name="VipBlackSuit", kind="vip", weight=1, speed=1.0, skin="light", hair="black",
         hairStyle="slick", top=(30, 30, 36), topStyle="suit", shirt=(246, 246, 246), tie=(20, 20, 24),
         legs=(30, 30, 36), legStyle="straight", shoes=(16, 14, 14), sunglasses=True, disc=(212, 176, 80)),
    dict(name="VipCharcoalSuit", kind="vip", weight=1, speed=1.0, skin="tan", hair="salt",
         hairStyle="slick", top=(56, 58, 66), topStyle="suit", shirt=(240, 240, 236), tie=(120, 24, 36),
         legs=(56, 58, 66), legStyle="straight", shoes=(20, 16, 14), sunglasses=True, moustache=True,
         disc=(170, 60, 60)),
]


# ---------------------------------------------------------------- shapes (metres; y up)

def clamp(v, lo, hi):
    return lo if v < lo else hi if v > hi else v


def quant(v, step):
    """v (0..1) as a byte, rounded to a multiple of step, 255 kept."""
    b = clamp(v * 255.0, 0.0, 255.0)
    return 255 if b >= 255.0 - step / 2.0 else int(round(b / step) * step)


def shade(c, k):
    return tuple(int(clamp(round(v * k), 0, 255)) for v in c)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


class Shape:
    """A signed distance (negative inside) over a box, a colour and whether it gets an outline."""

    def __init__(self, box, sdf, colour, outline=True):
        self.box, self.sdf, self.colour, self.outline = box, sdf, colour, outline


def circle(c, r, colour, outline=True):
    cx, cy = c
    return Shape((cx - r, cy - r, cx + r, cy + r), lambda x, y: math.hypot(x - cx, y - cy) - r, colour, outline)


def ellipse(c, rx, ry, colour, outline=True):
    cx, cy = c
    k = min(rx, ry)

    def sdf(x, y):
        u, v = (x - cx) / rx, (y - cy) / ry
        return (math.hypot(u, v) - 1.0) * k
    return Shape((cx - rx, cy - ry, cx + rx, cy + ry), sdf, colour, outline)


def limb(a, b, r0, r1, colour, outline=True):
    """A capsule from a to b whose radius goes from r0 to r1."""
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy or 1e-9
    r = max(r0, r1)

    def sdf(x, y):
        t = clamp(((x - ax) * dx + (y - ay) * dy) / ll, 0.0, 1.0)
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - (r0 + (r1 - r0) * t)
    return Shape((min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r), sdf, colour, outline)


def polygon(points, colour, rounding=0.0, outline=True):
    pts = list(points)
    n = len(pts)
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]

    def sdf(x, y):
        best = 1e9
        inside = False
        j = n - 1
        for i in range(n):
            xi, yi = pts[i]
            xj, yj = pts[j]
            ex, ey = xj - xi, yj - yi
            t = clamp(((x - xi) * ex + (y - yi) * ey) / (ex * ex + ey * ey or 1e-9), 0.0, 1.0)
            d = (x - xi - t * ex) ** 2 + (y - yi - t * ey) ** 2
            if d < best:
                best = d
            if (yi > y) != (yj > y) and x < xi + (y - yi) * ex / (ey or 1e-9):
                inside = not inside
            j = i
        d = math.sqrt(best)
        return (-d if inside else d) - rounding
    r = rounding
    return Shape((min(xs) - r, min(ys) - r, max(xs) + r, max(ys) + r), sdf, colour, outline)


def cut(shape, other):
    """shape with other taken out of it."""
    f, g = shape.sdf, other.sdf
    return Shape(shape.box, lambda x, y: max(f(x, y), -g(x, y)), shape.colour, shape.outline)


def clip_above(shape, point, normal, offset=0.0):
    """The part of shape on the side of the line through point that normal points to."""
    px, py = point
    nx, ny = normal
    k = math.hypot(nx, ny)
    nx, ny = nx / k, ny / k
    f = shape.sdf
    return Shape(shape.box, lambda x, y: max(f(x, y), -((x - px) * nx + (y - py) * ny - offset)),
                 shape.colour, shape.outline)


def union(shapes, colour, outline=True):
    fs = [s.sdf for s in shapes]
    box = (min(s.box[0] for s in shapes), min(s.box[1] for s in shapes),
           max(s.box[2] for s in shapes), max(s.box[3] for s in shapes))
    return Shape(box, lambda x, y: min(f(x, y) for f in fs), colour, outline)


# ---------------------------------------------------------------- raster

class Canvas:
    """Premultiplied RGBA floats at SS times the size; origin (in metres) at (ox, oy) pixels."""

    def __init__(self, w, h, ppm, ox, oy):
        self.w, self.h = w * SS, h * SS
        self.scale = ppm * SS
        self.ox, self.oy = ox * SS, oy * SS
        self.px = [0.0] * (self.w * self.h * 4)

    def draw(self, shape):
        s = self.scale
        grow = OUTLINE_W + 2.0 / s
        x0 = max(0, int(math.floor(self.ox + (shape.box[0] - grow) * s)))
        x1 = min(self.w, int(math.ceil(self.ox + (shape.box[2] + grow) * s)))
        y0 = max(0, int(math.floor(self.oy - (shape.box[3] + grow) * s)))
        y1 = min(self.h, int(math.ceil(self.oy - (shape.box[1] - grow) * s)))
        fr, fg, fb = (c / 255.0 for c in shape.colour)
        orr, og, ob = (c / 255.0 for c in OUTLINE)
        ow = OUTLINE_W * s if shape.outline else 0.0
        sdf, px, w = shape.sdf, self.px, self.w
        for j in range(y0, y1):
            y = (self.oy - (j + 0.5)) / s
            row = j * w
            for i in range(x0, x1):
                d = sdf((i + 0.5 - self.ox) / s, y) * s
                if d >= ow + 0.5:
                    continue
                k = (row + i) * 4
                if ow > 0.0:
                    a = clamp(ow + 0.5 - d, 0.0, 1.0)
                    if a > 0.0:
                        q = 1.0 - a
                        px[k] = orr * a + px[k] * q
                        px[k + 1] = og * a + px[k + 1] * q
                        px[k + 2] = ob * a + px[k + 2] * q
                        px[k + 3] = a + px[k + 3] * q
                a = clamp(0.5 - d, 0.0, 1.0)
                if a > 0.0:
                    q = 1.0 - a
                    px[k] = fr * a + px[k] * q
                    px[k + 1] = fg * a + px[k + 1] * q
                    px[k + 2] = fb * a + px[k + 2] * q
                    px[k + 3] = a + px[k + 3] * q

    def rows(self):
        """Downscaled straight-alpha rows of (r, g, b, a) bytes; clear pixels keep the outline colour
        so that filtering never pulls a pale fringe in."""
        out = []
        w, px = self.w, self.px
        n = float(SS * SS)
        for j in range(self.h // SS):
            row = []
            for i in range(self.w // SS):
                r = g = b = a = 0.0
                for dj in range(SS):
                    base = ((j * SS + dj) * w + i * SS) * 4
                    for di in range(SS):
                        k = base + di * 4
                        r += px[k]
                        g += px[k + 1]
                        b += px[k + 2]
                        a += px[k + 3]
                a /= n
                if a <= 1.0 / 255.0:
                    row.append(OUTLINE + (0,))
                    continue
                # Coarse steps (12 in colour, 51 in alpha) cost nothing the eye sees and halve the file.
                row.append((quant(r / n / a, 12), quant(g / n / a, 12), quant(b / n / a, 12), quant(a, 51)))
            out.append(row)
        return out


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    # Each row is filtered the way that leaves the smallest differences (None, Sub, Up, Paeth), which
    # flat-coloured sprites compress far better from.
    out = bytearray()
    prev = bytes(width * 4)
    for row in rows:
        cur = bytes(v for px in row for v in px)
        sub = bytes((cur[i] - (cur[i - 4] if i >= 4 else 0)) & 0xFF for i in range(len(cur)))
        up = bytes((cur[i] - prev[i]) & 0xFF for i in range(len(cur)))
        paeth = bytearray(len(cur))
        for i in range(len(cur)):
            a = cur[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            pred = a if pa <= pb and pa <= pc else b if pb <= pc else c
            paeth[i] = (cur[i] - pred) & 0xFF
        options = [(0, cur), (1, sub), (2, up), (4, bytes(paeth))]
        kind, data = min(options, key=lambda o: len(zlib.compress(o[1], 6)))
        out.append(kind)
        out += data
        prev = cur
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(out), 9)) +
            chunk(b"IEND", b""))


# ---------------------------------------------------------------- the body

HIP_Y = 0.86
THIGH, SHIN = 0.43, 0.41
UPPER_ARM, FOREARM = 0.29, 0.27
TORSO = 0.55       # hip to shoulder
HEAD_R = 0.14
NECK = 0.07


def down(angle):
    """Unit vector hanging down, swung forward (+x) by angle radians."""
    return (math.sin(angle), -math.cos(angle))


def add(p, v, k=1.0):
    return (p[0] + v[0] * k, p[1] + v[1] * k)


class Pose:
    def __init__(self, near_leg=(0.0, 0.05), far_leg=(0.0, 0.05), near_arm=(-0.05, 0.15),
                 far_arm=(-0.05, 0.15), lean=0.0, lift=0.0, head=0.0, ground=True, shift=0.0):
        self.near_leg, self.far_leg = near_leg, far_leg
        self.near_arm, self.far_arm = near_arm, far_arm
        self.lean, self.lift, self.head, self.ground = lean, lift, head, ground
        self.shift = shift  # the hips sit this far behind the feet's spot (bending into a car)


class Skeleton:
    """Joint positions of a pose, with the lower sole on the ground (plus any lift)."""

    def __init__(self, pose):
        self.pose = pose
        hip = (-pose.shift, HIP_Y)
        legs = []
        for thigh, knee in (pose.near_leg, pose.far_leg):
            k = add(hip, down(thigh), THIGH)
            a = add(k, down(thigh - knee), SHIN)
            legs.append([hip, k, a])
        low = min(min(a[1] - 0.07, k[1] - 0.08) for _, k, a in legs)
        dy = -low + pose.lift if pose.ground else 0.0
        self.hip = (hip[0], hip[1] + dy)
        self.legs = [[(p[0], p[1] + dy) for p in leg] for leg in legs]
        up = (math.sin(pose.lean), math.cos(pose.lean))
        self.up = up
        self.fwd = (math.cos(pose.lean), -math.sin(pose.lean))
        self.shoulder = add(self.hip, up, TORSO - 0.04)
        self.neck = add(self.hip, up, TORSO)
        hu = (math.sin(pose.lean + pose.head), math.cos(pose.lean + pose.head))
        self.head = add(add(self.neck, hu, NECK + HEAD_R * 0.82), self.fwd, 0.015)
        self.arms = []
        for s, e in (pose.near_arm, pose.far_arm):
            sh = add(self.shoulder, self.fwd, -0.01)
            el = add(sh, down(s + pose.lean), UPPER_ARM)
            wr = add(el, down(s + e + pose.lean), FOREARM)
            self.arms.append([sh, el, wr])

    def at(self, v, u):
        """A point of the torso: v forward, u up from the hip."""
        return (self.hip[0] + self.fwd[0] * v + self.up[0] * u, self.hip[1] + self.fwd[1] * v + self.up[1] * u)


def draw_leg(canvas, f, leg, far):
    hip, knee, ankle = leg
    k = 0.8 if far else 1.0
    style = f["legStyle"]
    legs = shade(f["legs"], k)
    shoes = shade(f["shoes"], k)
    shin_dir = (ankle[0] - knee[0], ankle[1] - knee[1])
    ln = math.hypot(*shin_dir) or 1.0
    sd = (shin_dir[0] / ln, shin_dir[1] / ln)
    # Foot: along the ground-ish, at right angles to the shin, pointing forward.
    foot_dir = (-sd[1], sd[0]) if -sd[1] >= 0 else (sd[1], -sd[0])
    heel = add(add(ankle, sd, 0.035), foot_dir, -0.03)
    toe = add(add(ankle, sd, 0.045), foot_dir, 0.12)
    if f.get("boots"):
        canvas.draw(limb(add(knee, sd, 0.12), ankle, 0.052, 0.05, shoes))
    canvas.draw(limb(heel, toe, 0.04, 0.032, shoes))
    if style == "flare":
        canvas.draw(limb(hip, knee, 0.078, 0.062, legs))
        canvas.draw(limb(knee, add(ankle, sd, 0.02), 0.062, 0.088, legs))
    elif style == "straight":
        canvas.draw(limb(hip, knee, 0.078, 0.064, legs))
        canvas.draw(limb(knee, ankle, 0.064, 0.058, legs))
    else:
        # Stockings, bare legs or socks: slim, under a coat, dress or skirt.
        top = legs if style != "socks" else SKIN[f["skin"]]
        top = shade(top, k)
        canvas.draw(limb(hip, knee, 0.066, 0.05, top))
        canvas.draw(limb(knee, ankle, 0.05, 0.04, top))
        if style == "socks":
            canvas.draw(limb(add(knee, sd, 0.24), ankle, 0.044, 0.042, legs))
        if f.get("boots"):
            canvas.draw(limb(add(knee, sd, 0.12), ankle, 0.054, 0.05, shoes))


def draw_arm(canvas, f, arm, far, holding=None):
    sh, el, wr = arm
    k = 0.8 if far else 1.0
    skin = shade(SKIN[f["skin"]], k)
    style = f["topStyle"]
    sleeve = f["top"]
    if style == "shirt" and f.get("vest"):
        sleeve = f["top"]
    sleeve = shade(sleeve, k)
    hand_dir = (wr[0] - el[0], wr[1] - el[1])
    ln = math.hypot(*hand_dir) or 1.0
    hand = add(wr, (hand_dir[0] / ln, hand_dir[1] / ln), 0.03)
    if style == "dress":
        canvas.draw(limb(el, wr, 0.04, 0.034, skin))
        canvas.draw(limb(sh, el, 0.048, 0.042, skin))
        mid = add(sh, (el[0] - sh[0], el[1] - sh[1]), 0.45)
        canvas.draw(limb(sh, mid, 0.062, 0.058, sleeve))
    else:
        canvas.draw(limb(el, wr, 0.05, 0.044, sleeve))
        canvas.draw(limb(sh, el, 0.058, 0.05, sleeve))
        if style == "suit":
            canvas.draw(limb(add(wr, (hand_dir[0] / ln, hand_dir[1] / ln), -0.012), wr, 0.04, 0.04,
                             shade(f["shirt"], k), outline=False))
    canvas.draw(circle(hand, 0.046, skin))


def torso_outline(sk, f):
    """Front and back of the torso as points, bottom at u (below the hip for jackets)."""
    style = f["topStyle"]
    bottom = -0.12 if style in ("suit", "cardigan") else -0.02
    return [sk.at(-0.115, bottom), sk.at(-0.135, 0.22), sk.at(-0.13, 0.46), sk.at(-0.08, 0.56),
            sk.at(0.07, 0.56), sk.at(0.145, 0.44), sk.at(0.14, 0.26), sk.at(0.125, bottom)]


def hem(sk, f, height, flare):
    """A skirt or coat body from the waist down to height, wide enough to cover the swinging legs."""
    xs = [p[0] for leg in sk.legs for p in leg[1:]]
    front = max(max(xs) * 0.75, sk.hip[0] + 0.05) + flare
    back = min(min(xs) * 0.75, sk.hip[0] - 0.05) - flare
    base = sk.legs[0][0][1] - HIP_Y + height
    return [sk.at(-0.12, 0.1), sk.at(0.12, 0.1), (front + 0.02, base + 0.04), (front, base),
            (back, base), (back - 0.02, base + 0.04)]


def draw_torso(canvas, f, sk):
    style = f["topStyle"]
    top = f["top"]
    if style == "coat":
        canvas.draw(polygon(hem(sk, f, 0.30, 0.05), shade(top, 0.94), rounding=0.012))
        canvas.draw(polygon(torso_outline(sk, f), top, rounding=0.02))
        canvas.draw(limb(sk.at(0.125, 0.2), sk.at(0.115, 0.0), 0.012, 0.012, shade(top, 0.7), outline=False))
        for u in (0.36, 0.2, 0.04):
            canvas.draw(circle(sk.at(0.1, u), 0.014, shade(top, 0.55), outline=False))
        canvas.draw(limb(sk.at(-0.1, 0.08), sk.at(0.12, 0.08), 0.022, 0.022, shade(top, 0.82)))
        return
    if style == "dress":
        canvas.draw(polygon(hem(sk, f, 0.46, 0.09), top, rounding=0.012))
        canvas.draw(polygon(torso_outline(sk, f), top, rounding=0.02))
        # A period pattern: a band of dots round the hem and one at the neck.
        base = sk.legs[0][0][1] - HIP_Y + 0.46
        pts = hem(sk, f, 0.46, 0.09)
        x0, x1 = pts[4][0], pts[3][0]
        n = 5
        for i in range(n):
            x = x0 + (x1 - x0) * (i + 0.5) / n
            canvas.draw(circle((x, base + 0.07), 0.022, f["pattern"], outline=False))
        canvas.draw(circle(sk.at(0.02, 0.36), 0.024, f["pattern"], outline=False))
        canvas.draw(circle(sk.at(-0.06, 0.22), 0.022, f["pattern"], outline=False))
        if f.get("belt"):
            canvas.draw(limb(sk.at(-0.11, 0.1), sk.at(0.12, 0.1), 0.018, 0.018, f["belt"]))
        return
    if f.get("skirt"):
        canvas.draw(polygon(hem(sk, f, 0.44, 0.07), f["skirt"], rounding=0.012))
    canvas.draw(polygon(torso_outline(sk, f), top, rounding=0.02))
    if style == "suit":
        canvas.draw(polygon([sk.at(0.02, 0.56), sk.at(0.125, 0.44), sk.at(0.125, 0.30)], f["shirt"],
                            rounding=0.004, outline=False))
        canvas.draw(limb(sk.at(0.118, 0.5), sk.at(0.13, 0.28), 0.014, 0.02, f["tie"], outline=False))
        canvas.draw(limb(sk.at(0.03, 0.56), sk.at(0.12, 0.28), 0.008, 0.008, shade(f["top"], 0.65),
                         outline=False))
        canvas.draw(limb(sk.at(0.07, 0.12), sk.at(0.11, 0.12), 0.006, 0.006, shade(f["top"], 0.6),
                         outline=False))
    elif style == "cardigan":
        canvas.draw(limb(sk.at(0.12, 0.5), sk.at(0.115, 0.0), 0.01, 0.01, shade(top, 0.7), outline=False))
        for u in (0.42, 0.28, 0.14):
            canvas.draw(circle(sk.at(0.095, u), 0.012, (236, 226, 200), outline=False))
    else:
        canvas.draw(polygon([sk.at(0.03, 0.57), sk.at(0.1, 0.52), sk.at(0.05, 0.5)], shade(top, 0.85),
                            rounding=0.006))
    if f.get("vest"):
        canvas.draw(polygon([sk.at(-0.115, -0.04), sk.at(-0.12, 0.24), sk.at(-0.10, 0.48), sk.at(-0.02, 0.5),
                             sk.at(0.12, 0.3), sk.at(0.118, -0.04)], f["vest"], rounding=0.012))
        for u in (0.24, 0.12, 0.02):
            canvas.draw(circle(sk.at(0.1, u), 0.011, (220, 190, 110), outline=False))
    if f.get("belt") and style == "shirt":
        canvas.draw(limb(sk.at(-0.11, 0.0), sk.at(0.11, 0.0), 0.018, 0.018, f["belt"], outline=False))


def draw_apron(canvas, f, sk):
    if not f.get("apron"):
        return
    base = sk.legs[0][0][1] - HIP_Y + 0.42
    xs = [p[0] for leg in sk.legs for p in leg[1:]]
    front = max(max(xs) * 0.6, sk.hip[0] + 0.1) + 0.06
    canvas.draw(polygon([sk.at(0.08, 0.36), sk.at(0.14, 0.36), sk.at(0.15, 0.1), (front, base), (front - 0.1, base),
                         sk.at(0.06, 0.05)], f["apron"], rounding=0.01))
    canvas.draw(limb(sk.at(-0.11, 0.06), sk.at(0.12, 0.06), 0.012, 0.012, shade(f["apron"], 0.8)))


def draw_head(canvas, f, sk):
    c = sk.head
    r = HEAD_R
    skin = SKIN[f["skin"]]
    hair = HAIR[f["hair"]]
    style = f["hairStyle"]
    lean = sk.pose.lean + sk.pose.head
    # The head's own axes, tipped with the body.
    hx = (math.cos(lean), -math.sin(lean))
    hy = (math.sin(lean), math.cos(lean))

    def P(x, y):
        return (c[0] + hx[0] * x + hy[0] * y, c[1] + hx[1] * x + hy[1] * y)

    # Neck, then hair that hangs behind the head.
    canvas.draw(limb(sk.neck, P(0.0, -0.06), 0.045, 0.045, shade(skin, 0.9)))
    if f.get("scarf"):
        scarf = f["scarf"]
        canvas.draw(polygon([P(-0.1, 0.06), P(0.02, -0.08), P(0.04, -0.2), P(-0.19, -0.2), P(-0.17, -0.05)],
                            shade(scarf, 0.9), rounding=0.02))
    elif style == "long":
        canvas.draw(polygon([P(-0.1, 0.08), P(0.0, -0.04), P(-0.04, -0.26), P(-0.18, -0.24), P(-0.16, 0.0)],
                            shade(hair, 0.92), rounding=0.03))
    elif style == "bob":
        canvas.draw(ellipse(P(-0.04, 0.0), r * 1.18, r * 1.08, shade(hair, 0.92)))
    canvas.draw(ellipse(c, r, r * 1.05, skin))
    canvas.draw(circle(P(r * 0.97, -0.012), 0.027, skin))
    canvas.draw(ellipse(P(r * 0.1, -r * 0.72), r * 0.6, r * 0.32, skin, outline=False))
    if f.get("beard"):
        canvas.draw(clip_above(ellipse(P(0.02, -0.05), r * 0.98, r * 0.95, HAIR[f["hair"]]),
                               P(0.0, -0.03), (-0.35 * hx[0] - hy[0], -0.35 * hx[1] - hy[1])))
    if f.get("moustache"):
        canvas.draw(ellipse(P(r * 0.8, -0.048), 0.034, 0.016, HAIR["black"] if f["hair"] != "grey"
                            else HAIR["grey"], outline=False))
    # Eye, brow, mouth.
    canvas.draw(circle(P(r * 0.55, 0.018), 0.014, (30, 22, 20), outline=False))
    canvas.draw(limb(P(r * 0.4, 0.052), P(r * 0.78, 0.05), 0.007, 0.007, shade(hair, 0.8), outline=False))
    canvas.draw(limb(P(r * 0.62, -0.075), P(r * 0.82, -0.072), 0.006, 0.006, (150, 70, 60), outline=False))
    cheek = mix(skin, (230, 110, 100), 0.35)
    canvas.draw(circle(P(r * 0.42, -0.03), 0.02, cheek, outline=False))
    # Hair over the head.
    if f.get("scarf"):
        scarf = f["scarf"]
        hood = cut(ellipse(P(-0.03, 0.012), r * 1.2, r * 1.24, scarf),
                   ellipse(P(0.085, -0.02), r * 0.72, r * 0.95, scarf))
        canvas.draw(hood)
        canvas.draw(polygon([P(0.02, -0.1), P(0.07, -0.16), P(0.0, -0.2), P(-0.06, -0.14)], shade(scarf, 0.85),
                            rounding=0.01))
        canvas.draw(limb(P(-0.06, 0.1), P(0.05, 0.13), 0.006, 0.006, shade(scarf, 0.7), outline=False))
        canvas.draw(limb(P(-0.12, 0.02), P(-0.06, -0.08), 0.006, 0.006, shade(scarf, 0.7), outline=False))
        if style == "bob":
            canvas.draw(clip_above(ellipse(P(0.05, 0.02), r * 0.72, r * 0.97, hair), P(0.0, 0.08), hy))
    elif style in ("short", "sideburns", "slick", "curly", "bob", "long"):
        big = {"short": 1.06, "sideburns": 1.1, "slick": 1.03, "curly": 1.0, "bob": 1.14, "long": 1.1}[style]
        cap = clip_above(ellipse(P(-0.02, 0.02), r * big, r * big * 1.02, hair), P(0.0, 0.0),
                         (-0.8 * hx[0] + hy[0], -0.8 * hx[1] + hy[1]), 0.035)
        if style in ("bob", "long"):
            cap = clip_above(ellipse(P(-0.02, 0.02), r * big, r * big * 1.04, hair), P(0.0, 0.0),
                             (-0.6 * hx[0] + hy[0], -0.6 * hx[1] + hy[1]), 0.03)
        canvas.draw(cap)
        if style == "curly":
            for x, y in ((-0.1, 0.06), (-0.05, 0.11), (0.02, 0.12), (0.08, 0.1), (-0.12, -0.01)):
                canvas.draw(circle(P(x, y), 0.045, hair))
        if style in ("sideburns", "short", "slick"):
            long = 0.08 if style == "sideburns" else 0.035
            canvas.draw(limb(P(0.0, 0.03), P(0.0, 0.03 - long), 0.02, 0.018, hair, outline=False))
        if style == "slick":
            canvas.draw(limb(P(-0.08, 0.09), P(0.07, 0.1), 0.005, 0.005, mix(hair, (255, 255, 255), 0.35),
                             outline=False))
        if style == "bob":
            canvas.draw(polygon([P(0.1, 0.07), P(0.06, 0.1), P(-0.02, 0.14), P(0.02, 0.04)], hair, rounding=0.02))
    elif style == "bald":
        canvas.draw(clip_above(ellipse(P(-0.03, -0.01), r * 1.04, r * 0.95, hair), P(0.0, -0.02),
                               (-1.0 * hx[0] + 0.15 * hy[0], -1.0 * hx[1] + 0.15 * hy[1]), 0.02))
    # Ear over the hair's side.
    canvas.draw(ellipse(P(-0.02, -0.005), 0.024, 0.032, shade(skin, 0.93)))
    if f.get("cap"):
        capc = f["cap"]
        if f.get("capStyle") == "skull":
            canvas.draw(clip_above(ellipse(P(-0.01, 0.03), r * 1.04, r * 1.0, capc), P(0.0, 0.055), hy))
        else:
            canvas.draw(polygon([P(-0.14, 0.04), P(-0.13, 0.12), P(0.0, 0.16), P(0.11, 0.1), P(0.19, 0.055),
                                 P(0.12, 0.04)], capc, rounding=0.015))
            canvas.draw(limb(P(-0.13, 0.05), P(0.12, 0.05), 0.008, 0.008, shade(capc, 0.7), outline=False))
    if f.get("sunglasses"):
        canvas.draw(polygon([P(r * 0.34, 0.04), P(r * 0.92, 0.04), P(r * 0.88, -0.005), P(r * 0.4, -0.01)],
                            (16, 16, 20), rounding=0.012))
        canvas.draw(limb(P(r * 0.36, 0.03), P(-0.01, 0.02), 0.007, 0.007, (16, 16, 20), outline=False))
        canvas.draw(circle(P(r * 0.75, 0.03), 0.006, (150, 160, 180), outline=False))
    if f.get("glasses"):
        ring = cut(circle(P(r * 0.6, 0.018), 0.03, (40, 36, 34)), circle(P(r * 0.6, 0.018), 0.019, (0, 0, 0)))
        ring.outline = False
        canvas.draw(ring)
        canvas.draw(limb(P(r * 0.32, 0.02), P(-0.01, 0.02), 0.005, 0.005, (40, 36, 34), outline=False))


def draw_satchel(canvas, f, sk):
    if not f.get("satchel"):
        return
    bag = f["satchel"]
    canvas.draw(limb(sk.at(-0.06, 0.56), sk.at(0.1, 0.08), 0.014, 0.014, shade(bag, 0.8), outline=False))
    canvas.draw(polygon([sk.at(-0.16, -0.04), sk.at(0.02, -0.04), sk.at(0.02, 0.16), sk.at(-0.16, 0.16)], bag,
                        rounding=0.02))
    canvas.draw(polygon([sk.at(-0.16, 0.07), sk.at(0.02, 0.07), sk.at(0.02, 0.16), sk.at(-0.16, 0.16)],
                        shade(bag, 0.82), rounding=0.02))
    canvas.draw(circle(sk.at(-0.07, 0.08), 0.012, (220, 190, 110), outline=False))


def draw_books(canvas, f, sk, arm):
    if not f.get("books"):
        return
    sh, el, wr = arm
    a, b = f["books"]
    cx, cy = el[0] + 0.06, el[1] + 0.06
    canvas.draw(polygon([(cx - 0.03, cy - 0.12), (cx + 0.07, cy - 0.12), (cx + 0.07, cy + 0.12),
                         (cx - 0.03, cy + 0.12)], a, rounding=0.01))
    canvas.draw(polygon([(cx + 0.07, cy - 0.1), (cx + 0.12, cy - 0.1), (cx + 0.12, cy + 0.1),
                         (cx + 0.07, cy + 0.1)], b, rounding=0.01))


def draw_figure(canvas, f, pose, holds_books=True):
    sk = Skeleton(pose)
    draw_arm(canvas, f, sk.arms[1], True)
    draw_leg(canvas, f, sk.legs[1], True)
    draw_leg(canvas, f, sk.legs[0], False)
    draw_torso(canvas, f, sk)
    draw_apron(canvas, f, sk)
    draw_head(canvas, f, sk)
    draw_satchel(canvas, f, sk)
    if holds_books and f.get("books"):
        draw_books(canvas, f, sk, sk.arms[0])
    draw_arm(canvas, f, sk.arms[0], False)
    return sk


# ---------------------------------------------------------------- poses per animation

TAU = 2.0 * math.pi


def walk_pose(p, stride=0.42, arms=0.36, carry=False, books=False):
    legs = []
    for ph in (p, p + 0.5):
        s = math.sin(TAU * ph)
        c = math.cos(TAU * ph)
        legs.append((stride * s, 0.08 + 0.6 * max(0.0, math.cos(TAU * (ph + 0.1))) ** 1.4))
    near_arm = (-arms * math.sin(TAU * p), 0.2 + 0.25 * max(0.0, -math.sin(TAU * p)))
    far_arm = (arms * math.sin(TAU * p), 0.2 + 0.25 * max(0.0, math.sin(TAU * p)))
    if carry:
        near_arm = far_arm = (1.05, 0.55)
    if books:
        near_arm = (-0.15, 1.9)
    return Pose(legs[0], legs[1], near_arm, far_arm, lean=0.04)


def run_pose(p, books=False):
    legs = []
    for ph in (p, p + 0.5):
        s = math.sin(TAU * ph)
        c = math.cos(TAU * ph)
        legs.append((0.1 + 0.58 * s, 0.35 + 0.95 * max(0.0, c) ** 1.2))
    s = math.sin(TAU * p)
    near_arm = (-0.85 * s, 1.5)
    far_arm = (0.85 * s, 1.5)
    if books:
        near_arm = (-0.1, 1.9)
    return Pose(legs[0], legs[1], near_arm, far_arm, lean=0.24, lift=0.05 * abs(math.sin(TAU * p)))


def poses(f):
    books = bool(f.get("books"))
    out = {}
    rest_arm = (-0.15, 1.9) if books else (-0.04, 0.14)
    out["idle"] = [Pose((0.03, 0.04), (-0.05, 0.04), rest_arm, (0.05, 0.12), head=0.0),
                   Pose((0.03, 0.07), (-0.05, 0.07), rest_arm if books else (-0.02, 0.2), (0.07, 0.16),
                        head=0.04)]
    out["walk"] = [walk_pose(i / 6.0, books=books) for i in range(6)]
    out["run"] = [run_pose(i / 6.0, books=books) for i in range(6)]
    out["wave"] = [Pose((0.04, 0.04), (-0.06, 0.04), (2.75, e), (0.05, 0.12), head=-0.06)
                   for e in (-0.55, 0.0, 0.5)]
    out["carry"] = [walk_pose(i / 6.0, stride=0.32, carry=True) for i in range(6)]
    out["hold"] = [Pose((0.03, 0.04), (-0.05, 0.04), (1.05, 0.55), (1.05, 0.55))]
    out["enter"] = [Pose((0.95, 1.3), (-0.1, 0.1), (0.6, 0.4), (0.4, 0.3), lean=0.18),
                    Pose((0.9, 1.7), (0.55, 1.3), (-0.4, 0.1), (-0.3, 0.1), lean=0.75, head=-0.2, shift=0.14)]
    out["exit"] = [Pose((0.85, 1.6), (0.5, 1.2), (-0.4, 0.1), (-0.3, 0.1), lean=0.65, head=-0.15, shift=0.12),
                   Pose((0.35, 0.1), (-0.25, 0.12), (0.3, 0.2), (-0.3, 0.2), lean=0.08)]
    return out


def frame_rows(f, pose, holds_books):
    canvas = Canvas(FRAME_W, FRAME_H, PPM, FRAME_W / 2.0, FRAME_H - FOOT_PX)
    draw_figure(canvas, f, pose, holds_books)
    return canvas.rows()


def render_figure(f):
    """Every frame of one figure, in column order."""
    ps = poses(f)
    frames = []
    for name, count, _, _ in ANIMATIONS:
        for pose in ps[name][:count]:
            frames.append(frame_rows(f, pose, name not in ("carry", "hold", "wave")))
    return frames


# ---------------------------------------------------------------- box and avatars

def box_rows():
    size = 64
    canvas = Canvas(size, size, PPM, size / 2.0, size / 2.0)
    card = (186, 140, 86)
    canvas.draw(polygon([(-0.2, -0.16), (0.2, -0.16), (0.2, 0.16), (-0.2, 0.16)], card, rounding=0.015))
    canvas.draw(polygon([(-0.2, 0.1), (0.2, 0.1), (0.2, 0.16), (-0.2, 0.16)], shade(card, 0.86),
                        rounding=0.01, outline=False))
    canvas.draw(limb((-0.03, -0.16), (-0.03, 0.16), 0.03, 0.03, (214, 196, 150), outline=False))
    canvas.draw(limb((-0.12, -0.06), (0.0, -0.06), 0.006, 0.006, shade(card, 0.6), outline=False))
    canvas.draw(limb((0.06, 0.02), (0.15, 0.02), 0.008, 0.008, shade(card, 0.7), outline=False))
    return canvas.rows()


def avatar_rows(f):
    """Head and shoulders, front on, on a coloured disc. Units here: the avatar is 1 wide."""
    ppm = float(AVATAR)
    canvas = Canvas(AVATAR, AVATAR, ppm, AVATAR / 2.0, AVATAR / 2.0)
    global OUTLINE_W
    saved = OUTLINE_W
    OUTLINE_W = 1.6 / ppm
    disc = f["disc"]
    skin = SKIN[f["skin"]]
    hair = HAIR[f["hair"]]
    style = f["hairStyle"]
    canvas.draw(circle((0.0, 0.0), 0.48, disc))
    canvas.draw(circle((0.0, 0.0), 0.43, mix(disc, (255, 248, 230), 0.25), outline=False))
    inner = circle((0.0, 0.0), 0.455, disc)

    def inside(shape):
        f_, g = shape.sdf, inner.sdf
        return Shape(shape.box, lambda x, y: max(f_(x, y), g(x, y)), shape.colour, shape.outline)

    top = f["top"]
    if f.get("scarf"):
        canvas.draw(inside(polygon([(-0.3, -0.5), (-0.22, -0.02), (0.22, -0.02), (0.3, -0.5)], f["scarf"],
                                   rounding=0.03)))
    elif style == "long":
        canvas.draw(inside(polygon([(-0.2, -0.3), (-0.2, 0.14), (0.2, 0.14), (0.2, -0.3)], hair, rounding=0.04)))
    canvas.draw(inside(polygon([(-0.4, -0.6), (-0.36, -0.3), (-0.16, -0.2), (0.16, -0.2), (0.36, -0.3), (0.4, -0.6)],
                               top, rounding=0.04)))
    canvas.draw(inside(limb((0.0, -0.12), (0.0, -0.24), 0.07, 0.07, shade(skin, 0.9))))
    style_top = f["topStyle"]
    if style_top == "suit":
        canvas.draw(inside(polygon([(-0.09, -0.2), (0.09, -0.2), (0.0, -0.44)], f["shirt"], rounding=0.005)))
        canvas.draw(inside(polygon([(-0.025, -0.22), (0.025, -0.22), (0.035, -0.4), (0.0, -0.46), (-0.035, -0.4)],
                                   f["tie"], rounding=0.004)))
    elif f.get("vest"):
        canvas.draw(inside(polygon([(-0.36, -0.6), (-0.32, -0.3), (-0.12, -0.22), (-0.03, -0.5)], f["vest"],
                                   rounding=0.02)))
        canvas.draw(inside(polygon([(0.36, -0.6), (0.32, -0.3), (0.12, -0.22), (0.03, -0.5)], f["vest"],
                                   rounding=0.02)))
    else:
        canvas.draw(inside(polygon([(-0.11, -0.19), (0.0, -0.27), (0.11, -0.19), (0.0, -0.24)], shade(top, 0.85),
                                   rounding=0.01)))
    if style == "bob" and not f.get("scarf"):
        canvas.draw(ellipse((0.0, 0.05), 0.23, 0.24, hair))
    if f.get("scarf"):
        canvas.draw(ellipse((0.0, 0.06), 0.23, 0.25, f["scarf"]))
    canvas.draw(ellipse((-0.17, 0.04), 0.035, 0.05, skin))
    canvas.draw(ellipse((0.17, 0.04), 0.035, 0.05, skin))
    canvas.draw(ellipse((0.0, 0.05), 0.17, 0.2, skin))
    if f.get("beard"):
        canvas.draw(clip_above(ellipse((0.0, -0.02), 0.17, 0.16, hair), (0.0, -0.01), (0.0, -1.0)))
        canvas.draw(ellipse((0.0, -0.05), 0.06, 0.03, skin, outline=False))
    if f.get("scarf"):
        hood = cut(ellipse((0.0, 0.07), 0.23, 0.25, f["scarf"]), ellipse((0.0, 0.03), 0.165, 0.2, f["scarf"]))
        canvas.draw(hood)
        canvas.draw(polygon([(-0.06, -0.19), (0.06, -0.19), (0.0, -0.26)], shade(f["scarf"], 0.85), rounding=0.015))
        if style == "bob":
            canvas.draw(clip_above(ellipse((0.0, 0.1), 0.15, 0.12, hair), (0.0, 0.14), (0.0, 1.0)))
    elif style == "curly":
        for x, y in ((-0.14, 0.14), (-0.07, 0.2), (0.02, 0.22), (0.1, 0.19), (0.16, 0.12)):
            canvas.draw(circle((x, y), 0.07, hair))
    elif style == "bald":
        canvas.draw(clip_above(ellipse((0.0, 0.04), 0.185, 0.19, hair), (0.0, 0.06), (0.0, -1.0)))
        canvas.draw(ellipse((0.0, 0.05), 0.165, 0.195, skin, outline=False))
    elif style in ("short", "sideburns", "slick", "bob", "long"):
        fringe = {"short": 0.12, "sideburns": 0.1, "slick": 0.14, "bob": 0.06, "long": 0.08}[style]
        canvas.draw(clip_above(ellipse((0.0, 0.08), 0.19, 0.2, hair), (0.0, fringe), (0.0, 1.0)))
        if style in ("bob", "long"):
            canvas.draw(polygon([(-0.19, 0.1), (-0.12, 0.16), (-0.15, -0.1), (-0.21, -0.08)], hair, rounding=0.02))
            canvas.draw(polygon([(0.19, 0.1), (0.12, 0.16), (0.15, -0.1), (0.21, -0.08)], hair, rounding=0.02))
        if style == "sideburns":
            for s in (-1, 1):
                canvas.draw(limb((s * 0.155, 0.1), (s * 0.155, -0.02), 0.022, 0.018, hair, outline=False))
    if f.get("cap"):
        if f.get("capStyle") == "skull":
            canvas.draw(clip_above(ellipse((0.0, 0.1), 0.175, 0.17, f["cap"]), (0.0, 0.15), (0.0, 1.0)))
        else:
            canvas.draw(polygon([(-0.2, 0.13), (-0.17, 0.24), (0.0, 0.28), (0.17, 0.24), (0.22, 0.13)], f["cap"],
                                rounding=0.02))
            canvas.draw(limb((-0.19, 0.13), (0.21, 0.13), 0.015, 0.015, shade(f["cap"], 0.75)))
    # Face.
    eye = (30, 22, 20)
    if f.get("sunglasses"):
        for s in (-1, 1):
            canvas.draw(ellipse((s * 0.07, 0.07), 0.06, 0.04, (16, 16, 20)))
        canvas.draw(limb((-0.02, 0.08), (0.02, 0.08), 0.008, 0.008, (16, 16, 20), outline=False))
        canvas.draw(circle((-0.09, 0.085), 0.012, (150, 160, 180), outline=False))
        canvas.draw(circle((0.05, 0.085), 0.012, (150, 160, 180), outline=False))
    else:
        for s in (-1, 1):
            canvas.draw(ellipse((s * 0.065, 0.07), 0.022, 0.026, eye, outline=False))
            canvas.draw(circle((s * 0.065 + 0.008, 0.078), 0.007, (255, 255, 255), outline=False))
            canvas.draw(limb((s * 0.03, 0.125), (s * 0.1, 0.12), 0.009, 0.009, shade(hair, 0.8), outline=False))
        if f.get("glasses"):
            for s in (-1, 1):
                ring = cut(circle((s * 0.065, 0.07), 0.05, (40, 36, 34)), circle((s * 0.065, 0.07), 0.038, eye))
                ring.outline = False
                canvas.draw(ring)
    cheek = mix(skin, (230, 110, 100), 0.35)
    for s in (-1, 1):
        canvas.draw(circle((s * 0.11, 0.0), 0.03, cheek, outline=False))
    canvas.draw(ellipse((0.0, 0.02), 0.022, 0.035, shade(skin, 0.88), outline=False))
    if f.get("moustache"):
        mc = HAIR["black"] if f["hair"] != "grey" else HAIR["grey"]
        canvas.draw(polygon([(-0.06, -0.035), (0.06, -0.035), (0.045, -0.06), (-0.045, -0.06)], mc, rounding=0.012,
                            outline=False))
    canvas.draw(clip_above(ellipse((0.0, -0.065), 0.045, 0.03, (160, 64, 58), outline=False), (0.0, -0.065),
                           (0.0, -1.0)))
    OUTLINE_W = saved
    return canvas.rows()


# ---------------------------------------------------------------- sheets and index

def box_centre():
    """Where the held box sits, from the feet, in metres (facing right)."""
    sk = Skeleton(Pose((0.03, 0.04), (-0.05, 0.04), (1.05, 0.55), (1.05, 0.55)))
    wr = sk.arms[0][2]
    return [round(wr[0] - 0.08, 3), round(wr[1] + 0.03, 3)]


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = os.path.join(root, "assets", "People")
    os.makedirs(out_dir, exist_ok=True)
    columns = sum(a[1] for a in ANIMATIONS)
    with multiprocessing.Pool(4) as pool:
        sheets = pool.map(render_figure, FIGURES)
        faces = pool.map(avatar_rows, FIGURES)
    box = box_rows()

    width = columns * FRAME_W
    height = len(FIGURES) * FRAME_H + 64
    clear = OUTLINE + (0,)
    atlas = [[clear] * width for _ in range(height)]
    index_figures = []
    for fi, (f, frames) in enumerate(zip(FIGURES, sheets)):
        y0 = fi * FRAME_H
        anims = {}
        col = 0
        for name, count, _, _ in ANIMATIONS:
            rects = []
            for _ in range(count):
                rows = frames[col]
                for j, row in enumerate(rows):
                    atlas[y0 + j][col * FRAME_W:(col + 1) * FRAME_W] = row
                rects.append([col * FRAME_W, y0, FRAME_W, FRAME_H])
                col += 1
            anims[name] = rects
        ac, ar = fi % 4, fi // 4
        index_figures.append({"name": f["name"], "kind": f["kind"], "weight": f["weight"],
                              "speedRatio": f["speed"], "avatar": [ac * AVATAR, ar * AVATAR, AVATAR, AVATAR],
                              "animations": anims})
    by = len(FIGURES) * FRAME_H
    for j, row in enumerate(box):
        atlas[by + j][0:64] = row

    arows = (len(FIGURES) + 3) // 4
    avatars = [[clear] * (4 * AVATAR) for _ in range(arows * AVATAR)]
    for fi, rows in enumerate(faces):
        ac, ar = fi % 4, fi // 4
        for j, row in enumerate(rows):
            avatars[ar * AVATAR + j][ac * AVATAR:(ac + 1) * AVATAR] = row

    with open(os.path.join(out_dir, "Figures.png"), "wb") as fh:
        fh.write(png(width, height, atlas))
    with open(os.path.join(out_dir, "Avatars.png"), "wb") as fh:
        fh.write(png(4 * AVATAR, arows * AVATAR, avatars))
    index = {
        "version": 1,
        "sheet": "People/Figures.png",
        "avatarSheet": "People/Avatars.png",
        "pixelsPerMetre": PPM,
        "footPixels": FOOT_PX,
        "frameRates": {name: fps for name, _, fps, _ in ANIMATIONS},
        "loops": {name: loop for name, _, _, loop in ANIMATIONS},
        "box": {"rect": [0, by, 64, 64], "centre": box_centre()},
        "figures": index_figures,
    }
    text = json.dumps(index, indent=1)
    # One rectangle a line keeps the index readable.
    text = re.sub(r"\[\s+(-?[0-9.]+),\s+(-?[0-9.]+),\s+(-?[0-9.]+),\s+(-?[0-9.]+)\s+\]", r"[\1, \2, \3, \4]", text)
    text = re.sub(r"\[\s+(-?[0-9.]+),\s+(-?[0-9.]+)\s+\]", r"[\1, \2]", text)
    with open(os.path.join(out_dir, "figures.json"), "w") as fh:
        fh.write(text + "\n")
    print("wrote", out_dir, width, "x", height)


if __name__ == "__main__":
    main()
