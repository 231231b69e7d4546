"""The level pictures, each under its level index: @subject(level=N).

A new picture takes the next free index (see tools/art/README.md); the order of the functions in
this file does not matter.
"""
from levelkit import *  # noqa: F401,F403


@subject(level=0)
def apple():
    body = smooth([
        (256, 172), (306, 142), (372, 146), (424, 196), (444, 278), (426, 366),
        (384, 438), (330, 474), (288, 466), (256, 456), (224, 466), (182, 474),
        (128, 438), (86, 366), (68, 278), (88, 196), (140, 146), (206, 142)])
    leaf = smooth([(264, 128), (284, 74), (352, 38), (448, 34), (418, 96), (338, 130)])
    stem = "M256 170C254 140 250 112 240 86"
    over = (s_path(stem, sw=30) + s_path(stem, sw=16, stroke=BROWN)
            + s_path("M296 100Q360 70 420 50", sw=7, extra=' opacity="0.45"')
            + blush(178, 330, 22, 13) + blush(334, 330, 22, 13)
            + eye(206, 292, 15) + eye(306, 292, 15) + smile(256, 322, 44, 13, 9)
            + sparkle(452, 120, 16) + sparkle(70, 430, 11))
    return Subject("apple", "Apple", [
        Stage("body", TOMATO, Shape([body])),
        Stage("leaf", LEAF, Shape([leaf]), hl={"inset": 14, "width": 9}),
    ], over=over, tutorial=True)


@subject(level=1)
def sun():
    cx, cy = 256, 256
    disk = circle(cx, cy, 128)
    pts = star_points(cx, cy, 230, 160, n=10)
    rays = rpoly(pts, [26 if i % 2 == 0 else 14 for i in range(len(pts))])
    over = (eye(214, 236, 15) + eye(298, 236, 15) + smile(256, 280, 64, 18, 10)
            + blush(190, 282, 20, 12) + blush(322, 282, 20, 12)
            + sparkle(60, 70, 16) + sparkle(456, 448, 16) + sparkle(454, 62, 10))
    return Subject("sun", "Sunny", [
        Stage("rays", ORANGE, Shape([rays], [disk]), shade={"width": 18}, hl={"inset": 14, "width": 9}),
        Stage("disk", SUN, Shape([disk]), shade={"width": 26}),
    ], over=over)


@subject(level=2)
def mushroom():
    cap = smooth([(70, 300), (84, 206), (146, 118), (256, 80), (366, 118), (428, 206),
                  (442, 300), (404, 322), (256, 310), (108, 322)])
    capr = cap
    l = boundary_point(capr, x=196, pick="max")
    r = boundary_point(capr, x=316, pick="max")
    stem = (PathBuilder(r).cr([(330, 360), (346, 430)])
            .corner((344, 474), (256, 474), 26).L((256, 474))
            .corner((168, 474), (166, 430), 26).L((166, 430)).cr([(182, 360), l])
            .along(capr, l, r).ring())
    spots = (s_circle(190, 180, 30, WHITE, 10) + s_circle(300, 140, 22, WHITE, 10)
             + s_circle(356, 236, 26, WHITE, 10) + s_circle(128, 262, 16, WHITE, 10)
             + s_circle(262, 236, 17, WHITE, 10))
    over = (eye(226, 380, 13) + eye(286, 380, 13) + smile(256, 410, 34, 11, 8)
            + blush(206, 414, 15, 9) + blush(306, 414, 15, 9)
            + grass(112, 476, 1.0) + grass(402, 476, 0.9))
    return Subject("mushroom", "Mushroom", [
        Stage("cap", TOMATO, Shape([cap])),
        Stage("stem", PEACH, Shape([stem]), hl={"inset": 16, "width": 10}),
    ], over=spots + over)


LIME = "#A8D84E"
WAFFLE = "#F2A65A"


@subject(level=3)
def fish():
    k, tx, ty = 1.14, -38.0, -30.0

    def f(p):
        return (p[0] * k + tx, p[1] * k + ty)
    rt, rb = (362, 234), (362, 282)
    body = (PathBuilder(rb).L(rt)
            .cr([(322, 184), (250, 156), (168, 164), (104, 202), (66, 258), (104, 314),
                 (170, 350), (250, 360), (322, 332), rb]).ring())
    tail = rpoly([rt, (454, 148), (432, 258), (454, 368), rb], [0, 30, 22, 30, 0])
    a = boundary_point(body, x=310, pick="min")
    b = boundary_point(body, x=180, pick="min")
    fin = PathBuilder(b).cr([(204, 116), (262, 90), (334, 92), a]).along(body, a, b).ring()
    body, tail, fin = body.transformed(f), tail.transformed(f), fin.transformed(f)
    g = '<g transform="matrix(%s 0 0 %s %s %s)">\n' % (fmt(k), fmt(k), fmt(tx), fmt(ty))
    over = (g + s_path("M196 200Q222 258 196 318", sw=10)
            + s_path("M262 232Q274 248 262 264M300 216Q312 234 300 252M300 274Q312 292 300 310M262 290Q274 306 262 322",
                     sw=8, stroke=WHITE, extra=' opacity="0.55"')
            + s_circle(134, 238, 26, WHITE, 9) + s_circle(140, 242, 14, OUTLINE) + s_circle(134, 235, 5, WHITE)
            + s_path("M86 284Q104 300 122 290", sw=9) + blush(160, 290, 16, 10) + "</g>\n"
            + s_circle(58, 150, 18, WHITE, 8, ' fill-opacity="0.7"') + s_circle(84, 98, 11, WHITE, 7, ' fill-opacity="0.7"')
            + s_circle(62, 56, 7, WHITE, 6, ' fill-opacity="0.7"')
            + sparkle(430, 460, 14) + sparkle(110, 452, 10) + sparkle(460, 64, 10))
    return Subject("fish", "Fish", [
        Stage("body", SKY, Shape([body]), shade={"width": 26}),
        Stage("tail", SUN, Shape([tail]), hl={"inset": 16, "width": 10}),
        Stage("fin", PEACH, Shape([fin]), hl={"inset": 14, "width": 9}),
    ], over=over)


@subject(level=4)
def tree():
    cx, cy = 256, 166
    pts = []
    n = 180
    for i in range(n):
        t = 2 * math.pi * i / n
        bump = abs(math.sin(4.5 * (t + 0.35)))
        r = 0.86 + 0.14 * bump ** 0.7
        pts.append((cx + 200 * r * math.cos(t), cy + 138 * r * math.sin(t)))
    crown = smooth(pts[::2])
    hill = smooth([(40, 466), (58, 424), (150, 398), (256, 388), (362, 398), (454, 424), (472, 466),
                   (440, 486), (256, 488), (72, 486)])
    hl_ = boundary_point(hill, x=190, pick="min")
    hr = boundary_point(hill, x=322, pick="min")
    ca = boundary_point(crown, x=214, pick="max")
    cb = boundary_point(crown, x=298, pick="max")
    trunk = (PathBuilder(cb).cr([(292, 330), (300, 368), hr]).along(hill, hr, hl_)
             .cr([(212, 368), (220, 330), ca]).along(crown, ca, cb).ring())
    apples = "".join(s_circle(x, y, 17, TOMATO, 8) + s_circle(x - 5, y - 6, 5, WHITE, extra=' fill-opacity="0.8"')
                     for x, y in ((146, 132), (330, 92), (378, 206), (206, 226), (262, 140)))
    over = (apples
            + s_ellipse(262, 352, 12, 18, OUTLINE, extra=' fill-opacity="0.75"')
            + s_path("M236 306Q244 326 238 344", sw=7, extra=' opacity="0.35"')
            + grass(92, 456, 0.8) + grass(424, 458, 0.85)
            + s_circle(148, 446, 10, PINK, 6) + s_circle(366, 444, 10, SUN, 6)
            + sparkle(52, 330, 13) + sparkle(462, 330, 11))
    return Subject("tree", "Apple Tree", [
        Stage("crown", LEAF, Shape([crown]), shade={"width": 26}),
        Stage("hill", LIME, Shape([hill]), hl={"inset": 14, "width": 9}),
        Stage("trunk", BROWN, Shape([trunk]), hl={"inset": 13, "width": 9}, shade={"width": 16}),
    ], over=over)


@subject(level=5)
def icecream():
    top = smooth([(156, 212), (162, 150), (204, 104), (256, 90), (308, 104), (350, 150), (356, 212),
                  (334, 234), (304, 222), (272, 238), (240, 222), (208, 238), (178, 222)])
    sr = boundary_point(top, x=338, pick="max")
    sl = boundary_point(top, x=174, pick="max")
    # wavy bottom with three round drips
    drips = [(204, 30, 17), (262, 40, 19), (318, 28, 16)]
    bottom = []
    x = 140.0
    while x <= 372.0:
        y = 304.0 + 8 * math.sin((x - 140) / 232 * math.pi)
        for (cx_, dep, hw) in drips:
            u = (x - cx_) / hw
            if abs(u) < 1:
                y += dep * (1 - u * u) ** 0.5
        bottom.append((x, y))
        x += 3.0
    mid = PathBuilder(bottom[0])
    for q in bottom[1:]:
        mid.L(q)
    mid = mid.cr([(382, 262), sr]).along(top, sr, sl).cr([(130, 262), bottom[0]]).ring()
    ctl = boundary_point(mid, x=180, pick="max")
    ctr = boundary_point(mid, x=332, pick="max")
    cone = (PathBuilder(ctl).corner((256, 484), ctr, 22).L(ctr).along(mid, ctr, ctl).ring())
    sprinkles = ""
    for (x, y, a, c) in ((200, 150, 30, SUN), (236, 124, -20, SKY), (300, 136, 60, SUN), (320, 184, -40, SKY),
                         (226, 190, 80, GRAPE), (276, 192, 10, TOMATO), (186, 276, -30, SUN), (336, 270, 40, SKY),
                         (250, 268, -70, GRAPE), (296, 290, 20, SUN)):
        dx, dy = 9 * math.cos(math.radians(a)), 9 * math.sin(math.radians(a))
        sprinkles += s_line(x - dx, y - dy, x + dx, y + dy, 8, stroke=c)
    cherry = (s_path("M256 74Q262 48 286 34", sw=8) + s_circle(256, 74, 22, TOMATO, 9)
              + s_circle(249, 67, 6, WHITE, extra=' fill-opacity="0.85"'))
    waffle = (s_path("M214 372L300 372M226 412L288 412M238 450L276 450", sw=7, extra=' opacity="0.3"')
              + s_path("M226 350L262 460M286 350L250 460", sw=7, extra=' opacity="0.3"'))
    over = (sprinkles + cherry + sparkle(90, 150, 14) + sparkle(424, 110, 11) + sparkle(410, 400, 13)
            + sparkle(100, 420, 10))
    return Subject("icecream", "Ice Cream", [
        Stage("top", LEAF, Shape([top])),
        Stage("scoop", PINK, Shape([mid]), hl={"inset": 14, "width": 9}),
        Stage("cone", WAFFLE, Shape([cone]), hl={"inset": 14, "width": 9}),
    ], under=waffle, over=over)


@subject(level=6)
def cup():
    mug = rpoly([(134, 168), (374, 168), (362, 398), (146, 398)], [16, 16, 34, 34])

    def side(y):
        return 374 - (y - 168) * 12 / 230.0

    handle = (PathBuilder((side(206), 206)).cr([(406, 196), (446, 216), (462, 266), (446, 324), (408, 356),
                                                   (side(352), 352)])
              .L((side(318), 318)).cr([(392, 318), (414, 298), (418, 264), (402, 242), (side(240), 240)]).ring())
    saucer = (PathBuilder((180, 398)).L((328, 398))
              .cr([(398, 404), (448, 420), (434, 446), (346, 462), (256, 466), (166, 462), (78, 446), (64, 420),
                   (114, 404), (180, 398)]).ring())
    heart = s_path("M254 318C216 292 196 270 206 248C214 230 240 230 254 252C268 230 294 230 302 248C312 270 292 292 254 318Z",
                   fill=PINK, sw=10)
    steam = ""
    for x in (196, 254, 312):
        d = "M%d 140C%d 122 %d 112 %d 96C%d 80 %d 70 %d 54" % (x, x - 16, x + 16, x, x - 16, x + 16, x)
        steam += s_path(d, sw=20) + s_path(d, sw=8, stroke=WHITE)
    rim = s_path("M158 196L350 196", sw=8, stroke=WHITE, extra=' opacity="0.5"')
    over = heart + steam + sparkle(70, 200, 14) + sparkle(450, 110, 12)
    return Subject("cup", "Cocoa Cup", [
        Stage("mug", SKY, Shape([mug]), shade={"width": 24}),
        Stage("saucer", SUN, Shape([saucer]), hl={"inset": 12, "width": 8}, shade={"width": 14}),
        Stage("handle", GRAPE, Shape([handle]), hl={"inset": 12, "width": 8}, shade={"width": 14}),
    ], under=rim, over=over)


@subject(level=7)
def flower():
    c = (256, 188)
    center = circle(c[0], c[1], 64)
    pts = polar(c[0], c[1], lambda a: 98 + 58 * abs(math.cos(3 * a)) ** 0.75, n=180)
    petal_ring = smooth(pts[::2])
    petals = Shape([petal_ring], [center])
    pa = boundary_point(petal_ring, x=238, pick="max")
    pb = boundary_point(petal_ring, x=274, pick="max")
    stem = (PathBuilder(pb).L((274, 372))
            .cr([(306, 344), (352, 330), (396, 334)]).cr([(374, 370), (330, 392), (274, 400)])
            .L((274, 478 - 14)).corner((274, 478), (238, 478), 14).L((246, 478)).corner((238, 478), (238, 460), 14)
            .L((238, 442)).cr([(196, 446), (150, 428), (122, 396)]).cr([(168, 384), (210, 392), (238, 414)])
            .L(pa).along(petal_ring, pa, pb).ring())
    over = (eye(232, 178, 11) + eye(280, 178, 11) + smile(256, 204, 34, 11, 8)
            + blush(214, 206, 12, 8) + blush(298, 206, 12, 8)
            + s_path("M120 478L392 478", sw=14) + grass(190, 474, 0.8) + grass(330, 474, 0.8)
            + s_path("M140 412Q190 406 232 426", sw=7, extra=' opacity="0.35"')
            + s_path("M376 340Q324 350 284 384", sw=7, extra=' opacity="0.35"')
            + sparkle(80, 90, 15) + sparkle(440, 440, 12) + sparkle(452, 80, 10))
    return Subject("flower", "Flower", [
        Stage("petals", PINK, petals, shade={"width": 18}, hl={"inset": 13, "width": 9}),
        Stage("center", SUN, Shape([center])),
        Stage("stem", LEAF, Shape([stem]), hl={"inset": 11, "width": 8}, shade={"width": 12}),
    ], over=over)


@subject(level=8)
def butterfly():
    body = smooth([(256, 118), (280, 132), (284, 168), (274, 196), (284, 226), (288, 300), (280, 368),
                   (256, 404), (232, 368), (224, 300), (228, 226), (238, 196), (228, 168), (232, 132)])
    a = boundary_point(body, y=214, pick="min")
    b = boundary_point(body, y=350, pick="min")
    wing = (PathBuilder(a).cr([(186, 150), (124, 80), (60, 70), (38, 130), (52, 210), (104, 262), (150, 276),
                               (94, 312), (70, 380), (98, 440), (160, 448), (208, 400), b])
            .along(body, b, a).ring())
    rwing = wing.transformed(mirror_x(256))
    dots = ""
    for x, y, r in ((120, 150, 26), (90, 220, 14), (130, 380, 20)):
        dots += s_circle(x, y, r, WHITE, 8, ' fill-opacity="0.85"') + s_circle(512 - x, y, r, WHITE, 8, ' fill-opacity="0.85"')
    over = (dots + s_path("M246 124Q230 80 196 62", sw=8) + s_path("M266 124Q282 80 316 62", sw=8)
            + s_circle(196, 62, 10, OUTLINE) + s_circle(316, 62, 10, OUTLINE)
            + eye(244, 150, 7) + eye(268, 150, 7) + s_path("M246 170Q256 178 266 170", sw=6)
            + s_line(236, 262, 276, 262, 7, extra=' opacity="0.4"') + s_line(236, 300, 276, 300, 7, extra=' opacity="0.4"')
            + s_line(240, 338, 272, 338, 7, extra=' opacity="0.4"')
            + sparkle(462, 470, 13) + sparkle(48, 476, 10) + sparkle(256, 450, 10))
    return Subject("butterfly", "Butterfly", [
        Stage("left_wing", GRAPE, Shape([wing]), shade={"width": 24}),
        Stage("right_wing", PINK, Shape([rwing]), shade={"width": 24}),
        Stage("body", SUN, Shape([body]), hl={"inset": 12, "width": 8}, shade={"width": 14}),
    ], over=over)


@subject(level=9)
def boat():
    hull = rpoly([(74, 318), (446, 318), (390, 414), (136, 414)], [14, 18, 30, 30])
    hl_ = boundary_point(hull, y=392, pick="min")
    hr = boundary_point(hull, y=392, pick="max")
    water = (PathBuilder(hr).cr([(420, 402), (446, 392), (470, 398), (484, 404)])
             .corner((488, 484), (256, 484), 24).L((256, 484)).corner((24, 484), (24, 404), 24).L((24, 404))
             .cr([(44, 396), (70, 390), (96, 402), hl_]).along(hull, hl_, hr).ring())
    sails = (PathBuilder((266, 318)).L((266, 296)).corner((436, 296), (266, 130), 14)
             .Q((420, 176), (266, 130)).L((266, 36)).corner((266, 28), (244, 28), 10).corner((244, 28), (244, 48), 10)
             .L((244, 150)).Q((168, 214), (116, 296)).L((244, 296)).L((244, 318)).ring())
    flag = rpoly([(266, 38), (388, 42), (356, 78), (388, 114), (266, 112)], [0, 12, 10, 12, 0])
    ports = "".join(s_circle(x, 352, 15, WHITE, 9) for x in (176, 256, 336))
    under = s_path("M98 384L424 384", sw=10, stroke=WHITE, extra=' opacity="0.5"')
    over = (ports
            + s_path("M64 446Q84 434 104 446M196 458Q216 446 236 458M340 446Q360 434 380 446", sw=8, stroke=WHITE,
                     extra=' opacity="0.7"')
            + s_path("M70 110Q84 96 98 110Q112 96 126 110", sw=7) + s_path("M400 170Q412 158 424 170Q436 158 448 170", sw=7)
            + sparkle(440, 256, 13) + sparkle(60, 200, 10))
    return Subject("boat", "Sailboat", [
        Stage("sails", SUN, Shape([sails]), hl={"inset": 14, "width": 9}, shade={"width": 16}),
        Stage("water", SKY, Shape([water]), shade={"width": 18}, hl={"inset": 12, "width": 8}),
        Stage("hull", TOMATO, Shape([hull]), shade={"width": 20}),
        Stage("flag", LEAF, Shape([flag]), hl={"off": True}, shade={"width": 12}),
    ], under=under, over=over)


@subject(level=10)
def house():
    slope = (252 - 74) / (256 - 64.0)
    roof = rpoly([(62, 252), (256, 74), (330, 74 + (330 - 256) * slope * 0 + (330 - 256) * (252 - 74) / (450 - 256)),
                  (330, 100), (378, 100), (378, 74 + (378 - 256) * (252 - 74) / (450 - 256)), (450, 252)],
                 [14, 22, 4, 8, 8, 4, 14])
    door_l, door_r, door_top = 158, 240, 346
    arch = [("L", (door_l, door_top + 2))]
    door = (PathBuilder((door_l, 468)).L((door_l, door_top + 40))
            .C((door_l, door_top - 10), (door_r, door_top - 10), (door_r, door_top + 40)).L((door_r, 468)).ring())
    wall = (PathBuilder((108, 252)).L((404, 252)).L((404, 454)).corner((404, 468), (240, 468), 14).L((door_r, 468))
            .L((door_r, door_top + 40)).C((door_r, door_top - 10), (door_l, door_top - 10), (door_l, door_top + 40))
            .L((door_l, 468)).corner((108, 468), (108, 440), 14).L((108, 252)).ring())
    window = rrect(286, 300, 84, 84, 14)
    over = (s_line(328, 306, 328, 378, 10) + s_line(292, 342, 364, 342, 10)
            + s_circle(224, 412, 7, OUTLINE)
            + s_path("M104 232Q124 214 144 232M352 232Q372 214 392 232M200 196Q220 178 240 196M272 196Q292 178 312 196M236 142Q256 124 276 142",
                     sw=7, extra=' opacity="0.35"')
            + s_circle(354, 60, 14, WHITE, 8, ' fill-opacity="0.9"') + s_circle(380, 44, 10, WHITE, 7, ' fill-opacity="0.9"')
            + grass(92, 476, 0.8) + grass(430, 476, 0.85)
            + s_circle(130, 470, 10, PINK, 6) + s_circle(384, 470, 10, SKY, 6)
            + sparkle(460, 150, 12) + sparkle(56, 130, 14))
    under = s_path("M298 312L318 312", sw=9, stroke=WHITE, extra=' opacity="0.7"')
    return Subject("house", "Cosy House", [
        Stage("wall", SUN, Shape([wall], [window]), shade={"width": 20}),
        Stage("roof", TOMATO, Shape([roof]), shade={"width": 20}),
        Stage("door", BROWN, Shape([door]), hl={"inset": 13, "width": 9}, shade={"width": 14}),
        Stage("window", SKY, Shape([window]), hl={"inset": 13, "width": 9}, shade={"width": 14}),
    ], under=under, over=over)


@subject(level=11)
def rocket():
    L, R, B = 180, 332, 348
    body = (PathBuilder((L, B)).L((L, 212)).C((L, 134), (214, 62), (256, 28)).C((298, 62), (R, 134), (R, 212))
            .L((R, B)).ring())
    window = circle(256, 190, 46)
    fins = (PathBuilder((L, 252)).C((140, 280), (104, 330), (104, 410)).corner((104, 424), (190, 398), 12)
            .L((196, 398)).L((316, 398)).corner((408, 424), (408, 410), 12).L((408, 410))
            .C((408, 330), (372, 280), (R, 252)).L((R, B)).L((L, B)).ring())
    flame = (PathBuilder((298, 398)).cr([(312, 430), (298, 462), (278, 452), (256, 486), (234, 452), (214, 462),
                                          (200, 430), (214, 398)]).ring())
    over = (s_circle(256, 190, 30, WHITE, extra=' fill-opacity="0"')
            + s_path("M232 176Q240 160 256 156", sw=9, stroke=WHITE, extra=' opacity="0.85"')
            + "".join(s_circle(x, 290, 6, OUTLINE, extra=' fill-opacity="0.5"') for x in (208, 256, 304))
            + s_circle(72, 440, 22, WHITE, 8) + s_circle(104, 466, 16, WHITE, 8)
            + s_circle(440, 440, 22, WHITE, 8) + s_circle(408, 466, 16, WHITE, 8)
            + sparkle(90, 90, 16, SUN) + sparkle(420, 120, 12, SUN) + sparkle(70, 260, 10) + sparkle(450, 300, 11))
    return Subject("rocket", "Rocket", [
        Stage("body", TOMATO, Shape([body], [window]), shade={"width": 22}),
        Stage("fins", GRAPE, Shape([fins]), shade={"width": 18}, hl={"inset": 13, "width": 9}),
        Stage("window", SKY, Shape([window]), shade={"width": 16}),
        Stage("flame", ORANGE, Shape([flame]), hl={"inset": 13, "width": 9}, shade={"width": 14}),
    ], over=over)


def grass(x, y, s=1.0):
    """Three-blade grass tuft standing on (x, y)."""
    out = ""
    for dx, h, lean in ((-16, 34, -10), (0, 46, 2), (16, 32, 12)):
        bx = x + dx * s
        tip = (bx + lean * s, y - h * s)
        d = "M%s %sQ%s %s %s %sQ%s %s %s %sZ" % (
            fmt(bx - 9 * s), fmt(y), fmt(bx - 6 * s), fmt(y - h * 0.6 * s), fmt(tip[0]), fmt(tip[1]),
            fmt(bx + 6 * s), fmt(y - h * 0.6 * s), fmt(bx + 9 * s), fmt(y))
        out += s_path(d, fill=LEAF, sw=7)
    return out


def main():
    check = "--check" in sys.argv
    only = [a for a in sys.argv[1:] if not a.startswith("--")]
    order = level_order()
    for fn in order:
        sub = fn()
        if only and sub.name not in only:
            continue
        build_subject(sub, check)
    write_level_list()


def write_level_list():
    """levels.json: the drawn subjects by level index, then the imported pictures whose art
    import_pictures.py made (in chapter order)."""
    names = [fn.__name__ for fn in level_order()]
    for p in picture_order():
        if os.path.exists(os.path.join(ART, "levels", p["slug"], "stages.json")):
            names.append(p["slug"])
    with open(os.path.join(ART, "levels", "levels.json"), "w") as f:
        f.write(json.dumps({"levels": names}, indent=1) + "\n")
