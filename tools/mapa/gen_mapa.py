import math, random, sys
from lanes import LANES, road_dist, seg_dist

W, H = 1920, 1080
rnd = random.Random(7)
out = []

def f(v):
    s = ('%.1f' % v)
    if s.endswith('.0'):
        s = s[:-2]
    if s == '-0':
        s = '0'
    return s

def E(s):
    out.append(s)

# ---------------------------------------------------------------- geometry
ROAD_HALF = 52          # dirt + edge
BAND = 150              # plain grass kept beside the road
CLEAR = ROAD_HALF + BAND

def in_calm(x, y, r=0):
    if x - r < 910 and y - r < 150:
        return True
    if math.hypot(x - 1790, y - 470) < 175 + r:
        return True
    return False

# stream: crosses lanes 1/2 under a bridge at the bottom right
BR = (1809, 950)
road_ang = math.degrees(math.atan2(350, 378))
n = (math.cos(math.radians(road_ang - 90)), math.sin(math.radians(road_ang - 90)))
def along(t):
    return (BR[0] + n[0] * t, BR[1] + n[1] * t)
STREAM = [along(330), along(230), along(150), along(0), along(-150), along(-240)]
# wobble the ends a little away from the bridge
STREAM[0] = (STREAM[0][0] + 10, STREAM[0][1] - 30)
STREAM[1] = (STREAM[1][0] - 12, STREAM[1][1] - 8)
STREAM[4] = (STREAM[4][0] + 14, STREAM[4][1] + 4)
STREAM[5] = (STREAM[5][0] - 30, STREAM[5][1] + 10)

def stream_dist(x, y):
    return min(seg_dist(x, y, a[0], a[1], b[0], b[1]) for a, b in zip(STREAM, STREAM[1:]))

POND = (1190, 935, 150, 78)   # cx, cy, rx, ry

def pond_dist(x, y):
    cx, cy, rx, ry = POND
    # rough: distance outside the ellipse
    dx, dy = (x - cx) / rx, (y - cy) / ry
    k = math.hypot(dx, dy)
    return (k - 1) * min(rx, ry) if k > 1 else -1

VILLAGE = (0, 290, 300, 640)  # x0, y0, x1, y1 (houses near the gate)
FIELD = (296, 176, 606, 376)

occupied = []  # (x, y, r)

def free(x, y, r, clear=CLEAR, gap=6):
    if x < -40 or x > W + 40 or y < -40 or y > H + 60:
        return False
    if road_dist(x, y) < clear + r:
        return False
    if in_calm(x, y, r):
        return False
    if stream_dist(x, y) < 40 + r:
        return False
    if pond_dist(x, y) < 18 + r:
        return False
    vx0, vy0, vx1, vy1 = VILLAGE
    if vx0 - r < x < vx1 + r and vy0 - r < y < vy1 + r:
        return False
    fx0, fy0, fx1, fy1 = FIELD
    if fx0 - r - 36 < x < fx1 + r + 36 and fy0 - r - 44 < y < fy1 + r + 40:
        return False
    if x < 120 + r and 540 < y < 1080:   # castle wall strip
        return False
    for (ox, oy, orr) in occupied:
        if math.hypot(x - ox, y - oy) < r + orr + gap:
            return False
    return True

# ---------------------------------------------------------------- palette
GRASS = '#86c35a'
GRASS_L = '#93cd65'
GRASS_D = '#79b74f'
GRASS_DD = '#5f9a40'

# ---------------------------------------------------------------- helpers
def blob_path(cx, cy, r, k=9, jitter=0.18, squash=1.0, rot=0.0, rr=None):
    rr = rr or rnd
    pts = []
    for i in range(k):
        a = rot + 2 * math.pi * i / k
        rad = r * (1 + rr.uniform(-jitter, jitter))
        pts.append((cx + math.cos(a) * rad, cy + math.sin(a) * rad * squash))
    # smooth closed curve through points (Catmull-Rom -> cubic)
    d = 'M%s,%s' % (f(pts[0][0]), f(pts[0][1]))
    m = len(pts)
    for i in range(m):
        p0 = pts[(i - 1) % m]; p1 = pts[i]; p2 = pts[(i + 1) % m]; p3 = pts[(i + 2) % m]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += 'C%s,%s %s,%s %s,%s' % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1]))
    return d + 'Z'

def smooth_open(pts):
    d = 'M%s,%s' % (f(pts[0][0]), f(pts[0][1]))
    m = len(pts)
    for i in range(m - 1):
        p0 = pts[max(i - 1, 0)]; p1 = pts[i]; p2 = pts[i + 1]; p3 = pts[min(i + 2, m - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += 'C%s,%s %s,%s %s,%s' % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1]))
    return d

def poly_d(pts):
    return 'M' + ' '.join('%s,%s' % (f(x), f(y)) for x, y in pts)

def extended(lane, ext=160):
    pts = list(lane)
    (ax, ay), (bx, by) = pts[0], pts[1]
    L = math.hypot(bx - ax, by - ay)
    pts.insert(0, (ax - (bx - ax) / L * ext, ay - (by - ay) / L * ext))
    (ax, ay), (bx, by) = pts[-2], pts[-1]
    L = math.hypot(bx - ax, by - ay)
    pts.append((bx + (bx - ax) / L * ext, by + (by - ay) / L * ext))
    return pts

# ---------------------------------------------------------------- drawing
def header():
    E('<svg xmlns="http://www.w3.org/2000/svg" width="1920" height="1080" viewBox="0 0 1920 1080">')
    E('<!-- Atalaya battlefield: meadow, the four lanes as one dirt road, town gate at the left exit -->')
    E('<style>'
      '.sh{fill:#2f5a22;opacity:.22}'
      '.tk{fill:#7a5232;stroke:#553720;stroke-width:2}'
      '.tf{fill:#5d9c3c}'
      '</style>')
    E('<defs>'
      '<radialGradient id="pondg" cx="50%" cy="45%" r="55%">'
      '<stop offset="0" stop-color="#7fd3ef"/><stop offset=".7" stop-color="#5cb7df"/>'
      '<stop offset="1" stop-color="#4a9fcc"/></radialGradient>'
      '<radialGradient id="vign" cx="50%" cy="50%" r="75%">'
      '<stop offset=".62" stop-color="#2d5a1e" stop-opacity="0"/>'
      '<stop offset="1" stop-color="#2d5a1e" stop-opacity=".28"/></radialGradient>'
      '</defs>')

def ground():
    E('<rect width="1920" height="1080" fill="%s"/>' % GRASS)
    # big, soft patches of lighter and darker meadow
    r2 = random.Random(11)
    E('<g opacity=".55">')
    for i in range(46):
        x = r2.uniform(-80, W + 80); y = r2.uniform(-80, H + 80)
        rad = r2.uniform(70, 190)
        col = GRASS_L if i % 2 == 0 else GRASS_D
        E('<path fill="%s" d="%s"/>' % (col, blob_path(x, y, rad, k=8, jitter=.25,
              squash=r2.uniform(.55, .85), rot=r2.uniform(0, 6), rr=r2)))
    E('</g>')
    # a few lighter sun spots
    E('<g fill="#9dd46d" opacity=".35">')
    for i in range(18):
        x = r2.uniform(0, W); y = r2.uniform(0, H)
        E('<path d="%s"/>' % blob_path(x, y, r2.uniform(40, 90), k=7, jitter=.25,
                                       squash=.6, rot=r2.uniform(0, 6), rr=r2))
    E('</g>')

def stream():
    d = smooth_open(STREAM)
    E('<g fill="none" stroke-linecap="round" stroke-linejoin="round">')
    E('<path d="%s" stroke="#5f9a40" stroke-width="84" opacity=".45"/>' % d)
    E('<path d="%s" stroke="#c9b27e" stroke-width="70"/>' % d)
    E('<path d="%s" stroke="#3f8fc0" stroke-width="58"/>' % d)
    E('<path d="%s" stroke="#5cb7df" stroke-width="48"/>' % d)
    E('<path d="%s" stroke="#86d0ee" stroke-width="18" opacity=".8"/>' % d)
    E('<path d="%s" stroke="#e8f8ff" stroke-width="3" stroke-dasharray="14 38" opacity=".85"/>' % d)
    E('</g>')
    # stones and reeds on the banks, clear of the road
    for t, side, kind in [(265, 1, 'rock'), (205, -1, 'reed'), (-205, 1, 'reed'), (-185, -1, 'rock')]:
        px, py = along(t)
        px += -n[1] * side * 44; py += n[0] * side * 44
        if kind == 'rock':
            rock(px, py, 10)
        else:
            reeds(px, py)

def pond():
    cx, cy, rx, ry = POND
    r2 = random.Random(5)
    shore = blob_path(cx, cy, rx + 16, k=11, jitter=.05, squash=(ry + 16) / (rx + 16), rr=r2)
    r2 = random.Random(5)
    water_o = blob_path(cx, cy, rx + 4, k=11, jitter=.05, squash=(ry + 4) / (rx + 4), rr=r2)
    r2 = random.Random(5)
    water = blob_path(cx, cy, rx, k=11, jitter=.05, squash=ry / rx, rr=r2)
    E('<path d="%s" fill="%s" opacity=".5" transform="translate(6,8)"/>' % (shore, GRASS_DD))
    E('<path d="%s" fill="#cdb683" stroke="#a98f5e" stroke-width="3"/>' % shore)
    E('<path d="%s" fill="#3f8fc0"/>' % water_o)
    E('<path d="%s" fill="url(#pondg)"/>' % water)
    # ripples and a shine
    E('<g fill="none" stroke="#e8f8ff" stroke-linecap="round" stroke-width="3" opacity=".75">')
    E('<path d="M%s,%s q20,-8 40,0"/>' % (f(cx - 70), f(cy - 25)))
    E('<path d="M%s,%s q14,-6 28,0"/>' % (f(cx - 40), f(cy - 8)))
    E('<path d="M%s,%s q18,-7 36,0"/>' % (f(cx + 40), f(cy + 30)))
    E('</g>')
    # lily pads
    for (lx, ly, lr) in [(cx + 70, cy - 20, 13), (cx + 92, cy - 2, 10), (cx - 95, cy + 28, 12), (cx + 20, cy + 45, 9)]:
        E('<path d="M%s,%s L%s,%s A%s,%s 0 1 1 %s,%s Z" fill="#5aa845" stroke="#3d7d34" stroke-width="1.5"/>' % (
            f(lx), f(ly), f(lx + lr), f(ly - 3), f(lr), f(lr * .8), f(lx + lr * .9), f(ly + 4)))
    E('<circle cx="%s" cy="%s" r="4" fill="#f4a3c2"/><circle cx="%s" cy="%s" r="1.6" fill="#ffe27a"/>' % (
        f(cx + 66), f(cy - 24), f(cx + 66), f(cy - 24)))
    # reeds at the shore
    for (rx_, ry_) in [(cx - rx + 8, cy - 30), (cx - rx + 2, cy - 10), (cx + rx - 20, cy - ry + 14),
                       (cx + rx - 6, cy - ry + 30), (cx - 30, cy + ry + 6)]:
        reeds(rx_, ry_)
    for (sx, sy, s) in [(cx - rx - 6, cy + 22, 9), (cx + rx + 4, cy + 18, 11), (cx + 40, cy - ry - 10, 8), (cx - 60, cy + ry + 2, 7)]:
        rock(sx, sy, s, shadow=False)

def reeds(x, y):
    E('<g stroke="#4c7f36" stroke-width="3" stroke-linecap="round" fill="none">'
      '<path d="M%s,%s q-4,-14 -9,-24 M%s,%s q0,-16 2,-30 M%s,%s q4,-12 10,-20"/></g>' % (
          f(x - 4), f(y), f(x), f(y), f(x + 4), f(y)))
    E('<rect x="%s" y="%s" width="5" height="11" rx="2.5" fill="#8a5a32"/>' % (f(x - 1), f(y - 36)))

def roads():
    ext = [extended(l) for l in LANES]
    ds = [poly_d(p) for p in ext]
    E('<g fill="none" stroke-linejoin="round" stroke-linecap="round">')
    for d in ds:   # soft darker grass rim
        E('<path d="%s" stroke="#6ea646" stroke-width="124"/>' % d)
    for d in ds:
        E('<path d="%s" stroke="#9a7248" stroke-width="104"/>' % d)
    for d in ds:
        E('<path d="%s" stroke="#c39a63" stroke-width="96"/>' % d)
    for d in ds:
        E('<path d="%s" stroke="#d6b47d" stroke-width="86"/>' % d)
    for d in ds:   # worn middle
        E('<path d="%s" stroke="#e1c290" stroke-width="44" opacity=".75"/>' % d)
    E('</g>')

def road_specks():
    # a few darker dirt specks and pebbles inside the road surface
    r2 = random.Random(3)
    E('<g fill="#b58d5c" opacity=".55">')
    cnt = 0
    tries = 0
    while cnt < 70 and tries < 5000:
        tries += 1
        x = r2.uniform(0, W); y = r2.uniform(0, H)
        d = road_dist(x, y)
        if 18 < d < 38 and stream_dist(x, y) > 90:
            E('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"/>' % (f(x), f(y), f(r2.uniform(2, 4.5)), f(r2.uniform(1.5, 3))))
            cnt += 1
    E('</g>')

def bridge():
    x, y = BR
    E('<g transform="translate(%s,%s) rotate(%s)">' % (f(x), f(y), f(road_ang)))
    E('<rect x="-62" y="-84" width="124" height="168" fill="#2f5a22" opacity=".25" transform="translate(6,8)"/>')
    E('<rect x="-60" y="-80" width="120" height="160" rx="4" fill="#8d5e36" stroke="#5a3a1f" stroke-width="3"/>')
    # planks run across the road
    for i in range(10):
        px = -56 + i * 11.2
        col = '#b07a48' if i % 2 == 0 else '#a87243'
        E('<rect x="%s" y="-74" width="10" height="148" rx="2" fill="%s"/>' % (f(px), col))
    E('<path d="M-56,-74 h112 M-56,74 h112" stroke="#6b4526" stroke-width="2"/>')
    # rails on both sides
    for yy in (-80, 80):
        E('<rect x="-66" y="%s" width="132" height="9" rx="4" fill="#7a4e2b" stroke="#4f3219" stroke-width="2"/>' % f(yy - 4.5))
        for px in (-62, 0, 62):
            E('<rect x="%s" y="%s" width="12" height="14" rx="3" fill="#6a4325" stroke="#4f3219" stroke-width="2"/>' % (f(px - 6), f(yy - 7)))
        E('<rect x="-60" y="%s" width="120" height="3" rx="1.5" fill="#a9774a"/>' % f(yy - 3.5))
    E('</g>')

# ---------------------------------------------------------------- props
def shadow_ellipse(x, y, rx, ry):
    E('<ellipse class="sh" cx="%s" cy="%s" rx="%s" ry="%s"/>' % (f(x), f(y), f(rx), f(ry)))

TREE_COLS = [
    ('#2f6b2c', '#4a9a3a', '#62b348', '#82cb5e'),
    ('#2c6530', '#3f8e3c', '#55a84a', '#74c160'),
    ('#2f6b2c', '#4f9f36', '#6ab93f', '#8fd15b'),
]
AUTUMN = [('#8a4a1c', '#d8812c', '#eba03b', '#f6c35a'), ('#7c5a14', '#c9a22a', '#e2bf3d', '#f3da6a')]

def tree(x, y, r, cols=None):
    cols = cols or TREE_COLS[rnd.randrange(len(TREE_COLS))]
    o, b, l, hl = cols
    shadow_ellipse(x + r * .25, y + r * .62, r * 1.05, r * .5)
    E('<rect class="tk" x="%s" y="%s" width="%s" height="%s" rx="3"/>' % (f(x - r * .14), f(y), f(r * .28), f(r * .62)))
    lobes = [(0, -r * .35, r * .72), (-r * .42, -r * .05, r * .55), (r * .42, -r * .02, r * .56), (0, r * .1, r * .55)]
    for (dx, dy, rr) in lobes:
        E('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(x + dx), f(y + dy - r * .35), f(rr + 3), o))
    for (dx, dy, rr) in lobes:
        E('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(x + dx), f(y + dy - r * .35), f(rr), b))
    E('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(x - r * .12), f(y - r * .85), f(r * .48), l))
    E('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(x - r * .45), f(y - r * .45), f(r * .3), l))
    E('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(x - r * .24), f(y - r * .98), f(r * .2), hl))

def pine(x, y, r):
    shadow_ellipse(x + r * .3, y + r * .35, r * .85, r * .38)
    E('<rect class="tk" x="%s" y="%s" width="%s" height="%s" rx="2"/>' % (f(x - r * .12), f(y - r * .2), f(r * .24), f(r * .5)))
    tiers = [(0, 1.0), (-.55, .82), (-1.05, .6)]
    for (oy, s) in tiers:
        by = y + oy * r
        w = r * s
        E('<path d="M%s,%s L%s,%s Q%s,%s %s,%s Z" fill="#25592c" stroke="#1d4a25" stroke-width="4" stroke-linejoin="round"/>' % (
            f(x), f(by - r * 1.05 * s), f(x + w), f(by), f(x), f(by + r * .2 * s), f(x - w), f(by)))
        E('<path d="M%s,%s L%s,%s Q%s,%s %s,%s Z" fill="#357a3a"/>' % (
            f(x), f(by - r * 1.05 * s), f(x + w), f(by), f(x), f(by + r * .2 * s), f(x - w), f(by)))
        E('<path d="M%s,%s L%s,%s Q%s,%s %s,%s Z" fill="#4c9a48"/>' % (
            f(x), f(by - r * 1.05 * s), f(x), f(by + r * .2 * s), f(x - w * .5), f(by + r * .05 * s), f(x - w), f(by)))

def bush(x, y, r, flowers=None):
    shadow_ellipse(x + r * .2, y + r * .55, r * 1.15, r * .45)
    lobes = [(-r * .55, 0, r * .6), (r * .55, .05 * r, r * .58), (0, -r * .3, r * .72)]
    for dx, dy, rr in lobes:
        E('<circle cx="%s" cy="%s" r="%s" fill="#2f6b2c"/>' % (f(x + dx), f(y + dy), f(rr + 2.5)))
    for dx, dy, rr in lobes:
        E('<circle cx="%s" cy="%s" r="%s" fill="#4e9f3d"/>' % (f(x + dx), f(y + dy), f(rr)))
    E('<circle cx="%s" cy="%s" r="%s" fill="#6cbb4c"/>' % (f(x - r * .15), f(y - r * .5), f(r * .36)))
    E('<circle cx="%s" cy="%s" r="%s" fill="#6cbb4c"/>' % (f(x - r * .65), f(y - r * .15), f(r * .25)))
    if flowers:
        for dx, dy in [(-.5, .05), (.1, -.55), (.55, .1), (-.1, -.1), (.35, -.3)]:
            E('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(x + dx * r), f(y + dy * r), f(max(2.2, r * .13)), flowers))

def rock(x, y, s, shadow=True):
    if shadow:
        shadow_ellipse(x + s * .2, y + s * .45, s * 1.15, s * .45)
    pts = [(-1, .35), (-.8, -.35), (-.2, -.75), (.55, -.6), (1, -.05), (.8, .4), (0, .55)]
    P = [(x + a * s, y + b * s) for a, b in pts]
    E('<path d="%sZ" fill="#8e959c" stroke="#5d646b" stroke-width="2.5" stroke-linejoin="round"/>' % poly_d(P))
    T = [(x - .8 * s, y - .35 * s), (x - .2 * s, y - .75 * s), (x + .55 * s, y - .6 * s), (x + .35 * s, y - .1 * s), (x - .45 * s, y - .02 * s)]
    E('<path d="%sZ" fill="#b7bdc2"/>' % poly_d(T))
    E('<path d="M%s,%s L%s,%s" stroke="#d8dcdf" stroke-width="2" stroke-linecap="round"/>' % (
        f(x - .55 * s), f(y - .4 * s), f(x - .15 * s), f(y - .62 * s)))

def tuft(x, y, s=1.0, col='#5d9c3c'):
    E('<path class="tf" d="M%s,%s l%s,%s l%s,%s l%s,%s l%s,%s l%s,%s l%s,%s Z"%s/>' % (
        f(x - 7 * s), f(y), f(1 * s), f(-9 * s), f(4 * s), f(7 * s), f(2 * s), f(-13 * s),
        f(3 * s), f(13 * s), f(4 * s), f(-9 * s), f(1 * s), f(9 * s),
        '' if col == '#5d9c3c' else ' style="fill:%s"' % col))

def flowers(x, y, col):
    r2 = rnd
    for i in range(r2.randint(3, 5)):
        fx = x + r2.uniform(-14, 14); fy = y + r2.uniform(-8, 8)
        E('<circle cx="%s" cy="%s" r="3.4" fill="%s"/>' % (f(fx), f(fy), col))
        E('<circle cx="%s" cy="%s" r="1.3" fill="#f6d23c"/>' % (f(fx), f(fy)))

def stump(x, y, r):
    shadow_ellipse(x + 4, y + 6, r * 1.2, r * .5)
    E('<rect x="%s" y="%s" width="%s" height="%s" fill="#7a5232" stroke="#553720" stroke-width="2"/>' % (f(x - r), f(y - r * .3), f(2 * r), f(r * .8)))
    E('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#d6ad74" stroke="#553720" stroke-width="2"/>' % (f(x), f(y - r * .3), f(r), f(r * .45)))
    E('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="none" stroke="#b58a57" stroke-width="1.5"/>' % (f(x), f(y - r * .3), f(r * .5), f(r * .22)))

def log(x, y, L, ang):
    E('<g transform="translate(%s,%s) rotate(%s)">' % (f(x), f(y), f(ang)))
    E('<rect x="%s" y="-4" width="%s" height="22" rx="10" class="sh"/>' % (f(-L / 2 + 4), f(L)))
    E('<rect x="%s" y="-10" width="%s" height="20" rx="9" fill="#8a5a32" stroke="#553720" stroke-width="2"/>' % (f(-L / 2), f(L)))
    E('<path d="M%s,-4 h%s" stroke="#a9774a" stroke-width="3" stroke-linecap="round"/>' % (f(-L / 2 + 8), f(L - 24)))
    E('<ellipse cx="%s" cy="0" rx="7" ry="10" fill="#d6ad74" stroke="#553720" stroke-width="2"/>' % f(L / 2))
    E('</g>')

# ---------------------------------------------------------------- village & gate
def fence_run(pts, post_gap=34):
    # wooden rail fence along a polyline
    d = poly_d(pts)
    E('<g fill="none" stroke-linecap="round" stroke-linejoin="round">')
    E('<path d="%s" stroke="#2f5a22" stroke-width="8" opacity=".18" transform="translate(3,6)"/>' % d)
    E('<path d="%s" stroke="#5a3a1f" stroke-width="7"/>' % d)
    E('<path d="%s" stroke="#a9773f" stroke-width="4"/>' % d)
    E('<path d="%s" stroke="#5a3a1f" stroke-width="7" transform="translate(0,-9)"/>' % d)
    E('<path d="%s" stroke="#c08a4e" stroke-width="4" transform="translate(0,-9)"/>' % d)
    E('</g>')
    for a, b in zip(pts, pts[1:]):
        L = math.hypot(b[0] - a[0], b[1] - a[1])
        k = max(1, int(round(L / post_gap)))
        for i in range(k + (1 if b == pts[-1] else 0)):
            t = i / k
            px = a[0] + (b[0] - a[0]) * t; py = a[1] + (b[1] - a[1]) * t
            E('<rect x="%s" y="%s" width="7" height="20" rx="2" fill="#8a5a32" stroke="#4f3219" stroke-width="1.8"/>' % (f(px - 3.5), f(py - 16)))

def field():
    x0, y0, x1, y1 = FIELD
    # tilled soil with rows of wheat
    E('<rect x="%s" y="%s" width="%s" height="%s" rx="10" fill="#2f5a22" opacity=".18" transform="translate(5,8)"/>' % (f(x0), f(y0), f(x1 - x0), f(y1 - y0)))
    E('<rect x="%s" y="%s" width="%s" height="%s" rx="10" fill="#b98d55" stroke="#8c6639" stroke-width="3"/>' % (f(x0), f(y0), f(x1 - x0), f(y1 - y0)))
    rows = 8
    for i in range(rows):
        ry = y0 + 16 + i * (y1 - y0 - 24) / rows
        E('<rect x="%s" y="%s" width="%s" height="18" rx="9" fill="#d9b54f"/>' % (f(x0 + 14), f(ry), f(x1 - x0 - 28)))
        E('<rect x="%s" y="%s" width="%s" height="6" rx="3" fill="#eed275"/>' % (f(x0 + 20), f(ry + 3), f(x1 - x0 - 40)))
    # fence around three sides, gap towards the village
    m = 16
    fence_run([(x0 - m + 60, y1 + m), (x1 + m, y1 + m), (x1 + m, y0 - m + 6), (x0 - m, y0 - m + 6), (x0 - m, y1 + m - 60)])
    # hay bales
    for (hx, hy) in [(x1 - 60, y1 - 40), (x1 - 110, y1 - 46)]:
        shadow_ellipse(hx + 6, hy + 14, 22, 8)
        E('<ellipse cx="%s" cy="%s" rx="20" ry="15" fill="#e2bd57" stroke="#a98630" stroke-width="2.5"/>' % (f(hx), f(hy)))
        E('<path d="M%s,%s q10,-6 20,0 M%s,%s q10,-6 20,0" stroke="#c29a3a" stroke-width="2" fill="none"/>' % (
            f(hx - 10), f(hy - 3), f(hx - 10), f(hy + 5)))

def house(x, y, w, h, roof, wall='#f1e2c2'):
    # 3/4 view cottage: front wall + roof; (x,y) is the bottom-centre
    shadow_ellipse(x + 10, y + 4, w * .65, 12)
    E('<rect x="%s" y="%s" width="%s" height="%s" fill="%s" stroke="#7d6245" stroke-width="2.5"/>' % (f(x - w / 2), f(y - h), f(w), f(h), wall))
    # timber beams
    E('<path d="M%s,%s v%s M%s,%s v%s" stroke="#8a5a32" stroke-width="4"/>' % (f(x - w / 2 + 5), f(y - h), f(h), f(x + w / 2 - 5), f(y - h), f(h)))
    E('<rect x="%s" y="%s" width="16" height="24" rx="7" fill="#7a4e2b" stroke="#4f3219" stroke-width="2"/>' % (f(x - 8), f(y - 24)))
    E('<rect x="%s" y="%s" width="14" height="12" fill="#ffe39a" stroke="#7a4e2b" stroke-width="2"/>' % (f(x - w / 2 + 12), f(y - h + 10)))
    E('<rect x="%s" y="%s" width="14" height="12" fill="#ffe39a" stroke="#7a4e2b" stroke-width="2"/>' % (f(x + w / 2 - 26), f(y - h + 10)))
    rh = h * 1.15
    E('<path d="M%s,%s L%s,%s L%s,%s L%s,%s Z" fill="%s" stroke="#6e2a1c" stroke-width="2.5" stroke-linejoin="round"/>' % (
        f(x - w / 2 - 8), f(y - h + 4), f(x - w / 2 + 10), f(y - h - rh), f(x + w / 2 - 10), f(y - h - rh), f(x + w / 2 + 8), f(y - h + 4), roof[0]))
    E('<path d="M%s,%s L%s,%s L%s,%s L%s,%s Z" fill="%s"/>' % (
        f(x - w / 2 - 4), f(y - h + 1), f(x - w / 2 + 12), f(y - h - rh + 3), f(x), f(y - h - rh + 3), f(x - w * .1), f(y - h + 1), roof[1]))
    for i in range(1, 4):
        yy = y - h + 4 - rh * i / 4
        E('<path d="M%s,%s H%s" stroke="%s" stroke-width="2" opacity=".6"/>' % (f(x - w / 2 - 6 + 18 * i / 4), f(yy), f(x + w / 2 + 6 - 18 * i / 4), roof[2]))
    # chimney
    E('<rect x="%s" y="%s" width="12" height="20" fill="#a39a8c" stroke="#5d564c" stroke-width="2"/>' % (f(x + w / 4), f(y - h - rh + 2)))

def tower(x, yb, r, h, roof=True, flag=True, roof_h=62):
    # round stone tower seen from the front-top; (x, yb) centre of its foot
    ry = r * .38
    shadow_ellipse(x + r * .45, yb + 4, r * 1.3, ry * 1.2)
    yt = yb - h
    body = 'M%s,%s L%s,%s A%s,%s 0 0 0 %s,%s L%s,%s Z' % (f(x - r), f(yt), f(x - r), f(yb), f(r), f(ry), f(x + r), f(yb), f(x + r), f(yt))
    E('<path d="%s" fill="#bdb5a7" stroke="#5d564c" stroke-width="3" stroke-linejoin="round"/>' % body)
    E('<path d="M%s,%s L%s,%s A%s,%s 0 0 0 %s,%s L%s,%s Z" fill="#a39b8d"/>' % (
        f(x + r * .35), f(yt), f(x + r * .35), f(yb + ry * .93), f(r), f(ry), f(x + r - 1.5), f(yb), f(x + r - 1.5), f(yt)))
    E('<rect x="%s" y="%s" width="%s" height="%s" fill="#d3ccbf"/>' % (f(x - r * .72), f(yt + 4), f(r * .26), f(h - 4)))
    # courses of stone
    k = int(h / 20)
    for i in range(1, k + 1):
        yy = yt + i * 20 - 6
        E('<path d="M%s,%s A%s,%s 0 0 0 %s,%s" fill="none" stroke="#8f8779" stroke-width="2"/>' % (
            f(x - r + 2), f(yy), f(r - 2), f(ry), f(x + r - 2), f(yy)))
        for j in (-.45, .15, .7):
            jx = x + r * (j + (.28 if i % 2 else 0) - .14)
            if abs(jx - x) < r * .85:
                jy = yy + ry * (1 - ((jx - x) / r) ** 2) ** .5
                E('<path d="M%s,%s v-16" stroke="#8f8779" stroke-width="2"/>' % (f(jx), f(jy - 2)))
    # arrow slit
    E('<rect x="%s" y="%s" width="8" height="20" rx="4" fill="#4a433a"/>' % (f(x - 4), f(yt + h * .3)))
    rr = r + 6
    if roof:
        E('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#a39b8d" stroke="#5d564c" stroke-width="3"/>' % (f(x), f(yt), f(rr), f(rr * .38)))
        cone = 'M%s,%s L%s,%s L%s,%s A%s,%s 0 0 1 %s,%s Z' % (
            f(x - rr - 4), f(yt - 2), f(x), f(yt - roof_h), f(x + rr + 4), f(yt - 2), f(rr + 4), f((rr + 4) * .38), f(x - rr - 4), f(yt - 2))
        E('<path d="%s" fill="#c24b35" stroke="#6e2a1c" stroke-width="3" stroke-linejoin="round"/>' % cone)
        E('<path d="M%s,%s L%s,%s L%s,%s Q%s,%s %s,%s Z" fill="#e06a4c"/>' % (
            f(x - rr - 1), f(yt - 2), f(x - 1), f(yt - roof_h + 5), f(x - 6), f(yt + (rr + 4) * .36),
            f(x - rr * .75), f(yt + (rr + 4) * .3), f(x - rr - 1), f(yt - 2)))
        E('<path d="M%s,%s L%s,%s" stroke="#f28d6c" stroke-width="3" stroke-linecap="round"/>' % (
            f(x - rr * .55), f(yt - 2), f(x - 3), f(yt - roof_h + 10)))
        top = yt - roof_h
    else:
        E('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#a39b8d" stroke="#5d564c" stroke-width="3"/>' % (f(x), f(yt), f(rr), f(rr * .38)))
        E('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#8a8274"/>' % (f(x), f(yt + 1), f(rr - 9), f((rr - 9) * .38)))
        for ang in (200, 240, 270, 300, 340):
            pass
        for ang in (15, 55, 90, 125, 165):
            cx_ = x + rr * math.cos(math.radians(ang)) * .92; cy_ = yt + rr * .38 * math.sin(math.radians(ang))
            E('<rect x="%s" y="%s" width="13" height="13" rx="2" fill="#bdb5a7" stroke="#5d564c" stroke-width="2.5"/>' % (f(cx_ - 6.5), f(cy_ - 10)))
        top = yt - 8
    if flag:
        E('<path d="M%s,%s v-40" stroke="#5a3a1f" stroke-width="4" stroke-linecap="round"/>' % (f(x), f(top + 2)))
        E('<path d="M%s,%s q18,-4 34,4 q-16,4 -34,12 Z" fill="#3b78d8" stroke="#244f96" stroke-width="2" stroke-linejoin="round"/>' % (f(x + 2), f(top - 38)))
        E('<circle cx="%s" cy="%s" r="3.5" fill="#ffd34d"/>' % (f(x + 14), f(top - 30)))

def wall(x0, x1, ya, yb):
    # stretch of the town wall running down the left edge, seen from above
    E('<rect x="%s" y="%s" width="%s" height="%s" fill="#2f5a22" opacity=".22"/>' % (f(x1 - 2), f(ya), "14", f(yb - ya)))
    E('<rect x="%s" y="%s" width="%s" height="%s" fill="#a79f91" stroke="#5d564c" stroke-width="3"/>' % (f(x0), f(ya), f(x1 - x0), f(yb - ya)))
    E('<rect x="%s" y="%s" width="%s" height="%s" fill="#8d8577"/>' % (f(x0 + 4), f(ya), f((x1 - x0) * .45), f(yb - ya)))
    yy = ya + 8
    while yy < yb - 18:
        E('<rect x="%s" y="%s" width="16" height="18" rx="2" fill="#c4bcae" stroke="#5d564c" stroke-width="2.5"/>' % (f(x1 - 14), f(yy)))
        yy += 32

def gate():
    # the town gate the attackers are heading for, at the left end of the road
    wall(-20, 34, 470, 720)
    wall(-20, 34, 960, 1100)
    # flag poles on the wall
    tower(18, 470, 34, 54, roof=True, flag=True, roof_h=52)
    tower(30, 736, 42, 76, roof=True, flag=True, roof_h=60)
    tower(30, 1020, 42, 78, roof=False, flag=True)
    # banners hanging beside the gate
    for (bx, by) in ((78, 640), (78, 948)):
        E('<rect x="%s" y="%s" width="18" height="36" fill="#3b78d8" stroke="#244f96" stroke-width="2"/>' % (f(bx - 9), f(by)))
        E('<path d="M%s,%s l9,9 l9,-9 Z" fill="#3b78d8" stroke="#244f96" stroke-width="2" stroke-linejoin="round"/>' % (f(bx - 9), f(by + 36)))
        E('<circle cx="%s" cy="%s" r="4.5" fill="#ffd34d"/>' % (f(bx), f(by + 16)))

def village():
    house(122, 462, 78, 46, ('#d9553b', '#ec7a5a', '#9e3622'))
    house(236, 398, 70, 42, ('#3f7fd0', '#6aa2e6', '#2a5a9c'))
    house(214, 566, 74, 44, ('#d98b2b', '#efad4a', '#9c5e16'))
    # well
    E('<ellipse cx="130" cy="580" rx="24" ry="10" class="sh"/>')
    E('<rect x="104" y="556" width="40" height="22" fill="#b8b0a2" stroke="#5d564c" stroke-width="2.5"/>')
    E('<ellipse cx="124" cy="556" rx="20" ry="7" fill="#3f8fc0" stroke="#5d564c" stroke-width="2.5"/>')
    E('<path d="M104,556 v-30 M144,556 v-30" stroke="#6a4325" stroke-width="4"/>')
    E('<path d="M98,528 L124,512 L150,528 Z" fill="#d9553b" stroke="#6e2a1c" stroke-width="2" stroke-linejoin="round"/>')

# ---------------------------------------------------------------- layout
def place_props():
    items = []   # (y, kind, args) drawn sorted by y for overlap
    # fixed props
    occupied.extend([(POND[0], POND[1], POND[2])])
    # forest clumps at the picture borders and in open meadows
    clumps = [
        (40, 230, 160, 9), (150, 170, 80, 4), (760, 230, 120, 6),  # top-left region (below HUD band)
        (700, 470, 70, 3), (300, 640, 20, 0),
        (560, 1060, 110, 6), (850, 1040, 110, 6), (1500, 1070, 80, 4),
        (760, 900, 60, 2), (1420, 760, 40, 2),
        (1880, 250, 60, 3), (1890, 700, 70, 3), (1700, 700, 40, 1),
        (1560, 20, 60, 2), (200, 1070, 60, 3),
    ]
    for (cx, cy, spread, k) in clumps:
        placed = 0; tries = 0
        while placed < k and tries < 400:
            tries += 1
            x = cx + rnd.uniform(-spread, spread); y = cy + rnd.uniform(-spread * .6, spread * .6)
            r = rnd.uniform(30, 44)
            kind = 'pine' if rnd.random() < .3 else 'tree'
            fx, fy, fr = (x + r * .1, y - r * .16, r * 1.3) if kind == 'tree' else (x + r * .1, y - r * .47, r * 1.22)
            if free(fx, fy, fr, gap=-22):
                occupied.append((fx, fy, fr))
                items.append((y, kind, (x, y, r)))
                placed += 1
    # scattered single trees, bushes, rocks
    FOOT = {'tree': (.1, -.16, 1.3), 'bush': (.05, 0, 1.3), 'rock': (.05, 0, 1.25), 'stump': (0, 0, 1.3)}
    def scatter(kind, count, rmin, rmax, gap=14, clear=CLEAR):
        placed = 0; tries = 0
        while placed < count and tries < 6000:
            tries += 1
            x = rnd.uniform(0, W); y = rnd.uniform(150, H + 10)
            r = rnd.uniform(rmin, rmax)
            k = FOOT[kind]
            if free(x + r * k[0], y + r * k[1], r * k[2], clear=clear, gap=gap):
                occupied.append((x + r * k[0], y + r * k[1], r * k[2]))
                items.append((y, kind, (x, y, r)))
                placed += 1
    scatter('tree', 6, 30, 40, gap=40)
    scatter('bush', 16, 14, 22, gap=30)
    scatter('rock', 9, 9, 16, gap=40)
    scatter('stump', 2, 9, 11, gap=60)
    return items

def small_stuff():
    # tufts and flower patches: light sprinkling, kept out of the grass bands
    placed = 0; tries = 0
    while placed < 90 and tries < 8000:
        tries += 1
        x = rnd.uniform(0, W); y = rnd.uniform(150, H)
        if free(x, y, 10, gap=4):
            s = rnd.uniform(.8, 1.3)
            tuft(x, y, s, '#5d9c3c' if rnd.random() < .7 else '#6aaa45')
            placed += 1
    cols = ['#ffffff', '#ffe066', '#f49ac1', '#c8a2f0', '#ff8a6a']
    placed = 0; tries = 0
    while placed < 26 and tries < 8000:
        tries += 1
        x = rnd.uniform(0, W); y = rnd.uniform(150, H)
        if free(x, y, 16, gap=10):
            occupied.append((x, y, 16))
            flowers(x, y, rnd.choice(cols))
            placed += 1

def draw_items(items):
    items.sort(key=lambda t: t[0])
    for y, kind, a in items:
        if kind == 'tree':
            if rnd.random() < .12:
                tree(*a, cols=rnd.choice(AUTUMN))
            else:
                tree(*a)
        elif kind == 'pine':
            pine(*a)
        elif kind == 'bush':
            bush(*a, flowers=rnd.choice([None, None, '#f49ac1', '#ffffff', '#e24a4a']))
        elif kind == 'rock':
            rock(*a)
        elif kind == 'stump':
            stump(*a)

CHECK = len(sys.argv) > 2

def main():
    header()
    if CHECK:
        E('<rect width="1920" height="1080" fill="#ff00ff"/>')
    else:
        ground()
    if not CHECK:
        pond()
        stream()
        roads()
        road_specks()
        bridge()
    field()
    village()
    items = place_props()
    small_stuff()
    draw_items(items)
    gate()
    if not CHECK:
        E('<rect width="1920" height="1080" fill="url(#vign)"/>')
    E('</svg>')
    open(sys.argv[1], 'w').write('\n'.join(out) + '\n')

main()
