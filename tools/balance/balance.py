#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The balance tool: plays families of plausible players against the battle, on every core,
through the headless runner, and tells how they fare.

Each family is a strategy generator: from a seed it draws a list of orders (build a kind on a
slot, upgrade a tower, recruit a defender at a hut and post it on the road) and a way of
calling the waves (at once, or some seconds after the next-wave shield shows). Each order is
placed at the first frame, after the one before it and a short human gap, at which the purse
holds its price: the battle is replayed with the orders placed so far and the coins read from
the trace as it is written; the game is deterministic, so the script is exact. No order is
given once the battle is over (the lives run out or the victory panel shows), and every
recruit bought is posted, by a click inside its circle, before the next order. Then the whole
battle is played once more for its report and trace.

What the game is made of (kinds, prices, upgrade prices, the hut's menu, slots, lanes, waves,
lives, coins) is read from `atalaya --catalogue`, never copied here.

Outputs in --out (default build/balance/): balance.md (the tables), balance.json (every
battle and every figure), vidas.png (lives over time per family), escapes.png (escapes by
kind and by wave) and monedas.png (the coin curves). With --check it exits 1 when a goal of
the balance is missed, naming it with the figure measured; a broken accounting identity in
any battle, or a battle that fails to run, is always an error (exit 2 for the tool's own
failures).

usage: tools/balance/balance.py [--game build/atalaya] [--battles 240] [--seed 1] [--jobs N]
                                [--families a,b] [--out DIR] [--check]
"""
import argparse
import json
import math
import multiprocessing
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

AQUI = os.path.dirname(os.path.abspath(__file__))
RAIZ = os.path.normpath(os.path.join(AQUI, "..", ".."))

# --- The goals of the balance -------------------------------------------------------------
GOAL_SENSIBLE_WIN_RATE = 0.75   # every family of sensible play wins at least this share
GOAL_MEDIAN_LIVES_BELOW = 10    # no family keeps this many lives (all) in its median battle
GOAL_MIN_BATTLES = 20           # a family's win rate and median are judged on at least this many battles
GOAL_WAVE1_ONE_TOWER_FINISHED = 6   # one archers tower beside the road finishes at least this many...
WAVE1_ATTACKERS = 8                 # ...of the first wave's attackers
GOAL_WAVE1_TWO_TOWERS_ESCAPED = 1   # two such towers let at most this many through
WAVE1_BUY_BY = 5 * 60               # the wave-1 towers are bought within the first 5 s

# --- How the players play -----------------------------------------------------------------
ROADSIDE_PX = 200      # a slot is beside the road when its building stands this near every lane
HUECO = 30             # frames between two orders, as a player's hand needs
ORDER_FRAMES = 2       # an order's clicks after its first (a recruit: open the hut, buy, post)
POST_PX = 250          # recruits are posted on the road at most this far from their hut
CLEAR_PX = 20          # and at least this far from any button (a slot's, the HUD's, the shield)...
CLEAR_BUILDING_PX = 150  # ...and this far from any building (a hut's or tower's picture is its button)
WAIT_SECONDS = (5, 20) # the waiting players press the shield this long after it shows
SAVING = (100, 300)    # the saving players keep this much in the purse beyond each price
FRAMES = 90000         # a battle with the waves called at once; waiting players get more
WAVE1_FRAMES = 6000    # the first wave alone: its last attacker comes at 1,451 and walks ~35 s
MAX_REPLACEMENTS = 30  # a hut's fallen recruits are replaced at most this many times a battle
CURVE_STEP = 600       # the lives and coin curves are sampled every this many frames (10 s)

# The sampled families, and which of them are sensible play (spending their coins on towers
# and huts near the road, with upgrades).
FAMILIES = ["torres", "casuchas", "una_clase", "mejora_primero", "a_lo_ancho", "ahorra", "espera"]
# Not one kind only: an arrow or a ball of 10 takes nothing from the rhinoceros's armour of 10,
# so a player of archers or of magic alone cannot stop it by the rules; the family is played
# and reported all the same.
SENSIBLE = set(FAMILIES) - {"una_clase"}
# The fixed scenarios the goals need.
SCENARIOS = ["nada", "una_arqueros", "ola1", "ola1_dos"]
ARCHERS = "torre_arqueros"
HUT = "casucha"

DESCRIPTION = {
    "torres": "towers only, on road-side slots, random order and mix (each kind at least once where there are slots for all), upgrades interleaved, waves called at once",
    "casuchas": "two tower orders first (builds or upgrades), then more towers and one or two huts, 2-3 recruits each posted on the road and replaced as they fall",
    "una_clase": "one tower kind only, on road-side slots, with upgrades",
    "mejora_primero": "upgrade first: each tower to its top rank before the next one",
    "a_lo_ancho": "spread wide: every chosen slot built before any upgrade",
    "ahorra": "saving for upgrades: after its first two buildings, each new building waits for its price plus a reserve of 100-300 coins",
    "espera": "waiting: towers as 'torres', the next wave called 5-20 s after the shield shows",
    "nada": "doing nothing, waves called at once",
    "una_arqueros": "one archers tower on a road-side slot, no upgrades, all battle (one battle per slot)",
    "ola1": "first wave only: one archers tower on a road-side slot bought at once (per slot)",
    "ola1_dos": "first wave only: two archers towers on road-side slots bought at once (per pair)",
}


# --- What the game is made of ---------------------------------------------------------------

class Juego:
    """The catalogue as the planner uses it."""

    def __init__(self, binary):
        self.binary = binary
        c = json.loads(subprocess.run([binary, "--catalogue"], check=True, capture_output=True, text=True).stdout)
        self.c = c
        kinds = {k["name"]: k for k in c["kinds"]}
        self.kinds = kinds
        self.menu = {m["kind"]: m["button"] for m in c["build_menu"]}
        self.towers = [k for k in self.menu if kinds[k]["marksman"]]
        self.price = {k: kinds[k]["price"] for k in kinds}
        self.upgrades = {k: kinds[k]["upgrades"] for k in self.towers}
        self.bounty = {k: v["bounty"] for k, v in kinds.items() if v["side"] == "attackers"}
        self.recruits = {k: v["hut_button"] for k, v in kinds.items() if v["hut_button"] > 0}
        self.lanes = c["lanes"]
        self.lives, self.coins, self.escape_pays = c["lives"], c["coins"], c["escape_pays"]
        self.hut_limit = c["hut_limit"]
        self.unit = c["schedule_unit"]
        self.waves = c["waves"]
        h = c["building_height"]
        self.slots = {s["name"]: (s["x"], s["y"]) for s in c["slots"]}
        self.building = {n: (x, y - h) for n, (x, y) in self.slots.items()}
        self.road_distance = {n: distancia_a_carriles(p, self.lanes) for n, p in self.building.items()}
        self._buttons = None
        self.where = {}
        self.roadside = sorted((n for n, d in self.road_distance.items() if d <= ROADSIDE_PX), key=self.road_distance.get)

    def buttons_on_screen(self):
        """The buttons of the battle's screen that take input (the slots, the HUD and the
        next-wave shield), as the game reports them: (x, y, w, h) rectangles. Read once, from a
        run to the first frame the shield shows."""
        if self._buttons is None:
            w = self.waves[0]
            frames = self.unit * (w["button"] or 0) + 2
            with tempfile.TemporaryDirectory() as d:
                rp = os.path.join(d, "r.json")
                subprocess.run([self.binary, "--headless", "--frames", str(frames), "--scene", "principal", "--report", rp],
                               check=True, capture_output=True)
                report = json.load(open(rp))
            self._buttons = [(b["x"], b["y"], b["w"], b["h"]) for b in report["buttons"]]
        return self._buttons

    def report_after(self, script, frames):
        """The report of a short run of `script` (lines "F EVENT") from the battle's start."""
        with tempfile.TemporaryDirectory() as d:
            sp, rp = os.path.join(d, "s.txt"), os.path.join(d, "r.json")
            with open(sp, "w") as fh:
                fh.write("\n".join(script) + "\n")
            subprocess.run([self.binary, "--headless", "--frames", str(frames), "--scene", "principal", "--script", sp,
                            "--report", rp], check=True, capture_output=True)
            return json.load(open(rp))

    def mira(self):
        """Where a player clicks for each order on each road-side slot: the centre of each
        button as the game reports it on the screen (`buttons`), with the menu open. A menu
        near an edge opens below its building or slides along, so these are read, not worked
        out. Answers {(slot, button name): (x, y)}."""
        where = {}

        def centres(report, names, slot):
            for b in report["buttons"]:
                if b["name"] in names:
                    where[(slot, b["name"])] = (round(b["x"] + b["w"] / 2), round(b["y"] + b["h"] / 2))

        base = {b["name"]: b for b in self.report_after([], 1)["buttons"]}
        for sl in self.roadside:
            b = base[sl]
            where[(sl, sl)] = (round(b["x"] + b["w"] / 2), round(b["y"] + b["h"] / 2))
            centres(self.report_after([f"1 press {sl}"], 1), set(self.menu.values()), sl)
            x, y = (round(v) for v in self.building[sl])
            for kind, button in self.menu.items():
                opens = "casucha_boton" if kind == HUT else "abreupgrade"
                inside = [f"boton{n}" for n in self.recruits.values()] if kind == HUT else ["upgradear"]
                r = self.report_after([f"1 press {sl}", f"2 press {button}"], 2)
                centres(r, {opens}, (sl, kind))
                r = self.report_after([f"1 press {sl}", f"2 press {button}", f"3 press {opens} {x} {y}"], 3)
                centres(r, set(inside), (sl, kind))
        self.where = where
        return where

    def posts(self, slot):
        """Points on the road a recruit of the hut on `slot` may be posted at: inside its
        circle, and clear of every slot, building and button a click there would otherwise
        be meant for (the circle takes the click all the same while a recruit waits)."""
        hx, hy = self.building[slot]
        stands = [(p, CLEAR_BUILDING_PX) for p in self.building.values()]
        rects = self.buttons_on_screen()
        out = []
        for lane in self.lanes:
            for (ax, ay), (bx, by) in zip(lane, lane[1:]):
                n = max(1, int(math.hypot(bx - ax, by - ay) // 10))
                for i in range(n + 1):
                    p = (round(ax + (bx - ax) * i / n), round(ay + (by - ay) * i / n))
                    if not (0 <= p[0] <= 1920 and 0 <= p[1] <= 1080):
                        continue
                    if math.hypot(p[0] - hx, p[1] - hy) > POST_PX:
                        continue
                    if any(math.hypot(p[0] - x, p[1] - y) < clear for (x, y), clear in stands):
                        continue
                    if any(x - CLEAR_PX <= p[0] <= x + w + CLEAR_PX and y - CLEAR_PX <= p[1] <= y + h + CLEAR_PX
                           for x, y, w, h in rects):
                        continue
                    out.append(p)
        return sorted(set(out))

    def wave_starts(self, wait):
        """The frame each wave begins in (its clock at 0) when the shield is pressed `wait`
        frames after it shows (1: at once), and the frame of each press."""
        starts, presses = {self.waves[0]["wave"]: 1}, []
        for w in self.waves:
            if w["button"] is None:
                break
            press = starts[w["wave"]] + self.unit * w["button"] + wait
            presses.append(press)
            starts[w["wave"] + 1] = press
        return starts, presses

    def frames_for(self, wait):
        """A battle long enough for every wave to come and its last attackers to walk."""
        starts, _ = self.wave_starts(wait)
        last = self.waves[-1]
        tail = FRAMES - (self.wave_starts(1)[0][last["wave"]] + self.unit * last["last_entry"])
        return max(FRAMES, starts[last["wave"]] + self.unit * last["last_entry"] + tail)


SAVER_FIRST = 2  # buildings a saving player puts up at once, before it starts saving


def saving(s, order, built):
    """The coins a saving player keeps back before an order: it saves up for upgrades, so once
    its first buildings stand a new building waits for its price and the reserve."""
    return s["reserve"] if len(built) >= SAVER_FIRST and order[0] == "build" else 0


def distancia_a_carriles(p, lanes):
    """How far the farthest lane passes from p: a slot is beside the road only where the
    attackers of every lane walk near it."""
    return max(distancia_a_carril(p, lane) for lane in lanes)


def distancia_a_carril(p, lane):
    best = float("inf")
    for (ax, ay), (bx, by) in zip(lane, lane[1:]):
        dx, dy = bx - ax, by - ay
        L = dx * dx + dy * dy
        t = 0.0 if L == 0 else max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - ay) * dy) / L))
        best = min(best, math.hypot(p[0] - ax - t * dx, p[1] - ay - t * dy))
    return best


# --- The families ---------------------------------------------------------------------------

def estrategia(juego, family, index, seed):
    """Strategy `index` of `family`: a dict with its orders, keeps, calling and frames."""
    rng = random.Random(f"{seed}:{family}:{index}")
    s = {"family": family, "index": index, "orders": [], "keep": {}, "wait": 1, "reserve": 0, "frames": FRAMES}
    slots = list(juego.roadside)
    rng.shuffle(slots)

    def mix(n, kinds):
        """n tower kinds in a random order and mix: every kind at least once when there is
        room for it, as a player who has seen what each kind is good for builds them."""
        out = list(kinds)[:n] if n >= len(kinds) else []
        out += [rng.choice(kinds) for _ in range(n - len(out))]
        rng.shuffle(out)
        return out

    def towers(chosen, kinds, interleave=True, upgrade_first=False):
        builds = [("build", sl, k) for sl, k in zip(chosen, mix(len(chosen), kinds))]
        if upgrade_first:
            return [o for b in builds for o in (b, ("upgrade", b[1]), ("upgrade", b[1]))]
        ups = [("upgrade", b[1]) for b in builds for _ in juego.upgrades[b[2]]]
        if not interleave:
            rng.shuffle(ups)
            return builds + ups
        # Each upgrade somewhere after its tower's build.
        orders = list(builds)
        for u in ups:
            first = max(i for i, o in enumerate(orders) if o[1] == u[1]) + 1
            orders.insert(rng.randint(first, len(orders)), u)
        return orders

    k = rng.randint(max(2, len(slots) - 3), len(slots))
    chosen = slots[:k]
    if family in ("torres", "espera", "ahorra"):
        s["orders"] = towers(chosen, juego.towers)
    elif family == "una_clase":
        s["orders"] = towers(chosen, [rng.choice(juego.towers)])
    elif family == "mejora_primero":
        s["orders"] = towers(chosen, juego.towers, upgrade_first=True)
    elif family == "a_lo_ancho":
        s["orders"] = towers(chosen, juego.towers, interleave=False)
    elif family == "casuchas":
        huts = chosen[:rng.randint(1, 2)]
        orders = towers(chosen[len(huts):], juego.towers)
        pool = list(juego.recruits)
        rng.shuffle(pool)
        for h in huts:
            # Each hut its own kinds, so a fall tells which hut recruits again.
            kinds = [pool.pop() for _ in range(rng.randint(2, 3))]
            posts = juego.posts(h)
            centre = posts[rng.randrange(len(posts))]
            near = sorted(posts, key=lambda p: math.hypot(p[0] - centre[0], p[1] - centre[1]))[:6]
            hut_orders = [("build", h, HUT)]
            keep = {}
            for i, kind in enumerate(kinds):
                post = near[(2 * i) % len(near)]
                hut_orders.append(("recruit", h, kind, post))
                keep[kind] = (h, post)
            s["keep"].update(keep)
            # Two towers first, as a player holds the first waves while it saves for a hut; the
            # huts come among the next few orders.
            at = rng.randint(min(2, len(orders)), min(4, len(orders)))
            orders[at:at] = hut_orders
        s["orders"] = orders
    if family == "espera":
        s["wait"] = rng.randint(*WAIT_SECONDS) * 60
    if family == "ahorra":
        s["reserve"] = rng.randint(*SAVING)
    s["frames"] = juego.frames_for(s["wait"])
    return s


def escenarios(juego, families):
    out = []
    if "nada" in families:
        out.append({"family": "nada", "index": 0, "orders": [], "keep": {}, "wait": 1, "reserve": 0, "frames": FRAMES})
    for i, sl in enumerate(juego.roadside):
        if "una_arqueros" in families:
            out.append({"family": "una_arqueros", "index": i, "orders": [("build", sl, ARCHERS)], "keep": {}, "wait": 1,
                        "reserve": 0, "frames": FRAMES, "slots": [sl]})
        if "ola1" in families:
            out.append({"family": "ola1", "index": i, "orders": [], "keep": {}, "wait": None, "reserve": 0,
                        "fixed": [(1, sl)], "slots": [sl], "frames": WAVE1_FRAMES})
    if "ola1_dos" in families:
        n = 0
        for i, a in enumerate(juego.roadside):
            for b in juego.roadside[i + 1:]:
                out.append({"family": "ola1_dos", "index": n, "orders": [], "keep": {}, "wait": None, "reserve": 0,
                            "fixed": [(1, a), (1 + HUECO, b)], "slots": [a, b], "frames": WAVE1_FRAMES})
                n += 1
    return out


# --- Playing ------------------------------------------------------------------------------

JUEGO = None  # in each worker


def _init(binary, where):
    global JUEGO
    JUEGO = Juego(binary)
    JUEGO.where = where


def order_price(juego, order, built, ups):
    """What `order` costs, given the kinds built (slot -> kind) and the upgrades bought."""
    if order[0] == "upgrade":
        return juego.upgrades[built[order[1]]][ups.get(order[1], 0)]
    return juego.price[order[2]]


def lineas(juego, order, f, built, ups):
    """The script lines of `order` given at frame f; the planner's books (`built`, slot ->
    kind, and `ups`, slot -> upgrades bought) brought up to date."""
    def click(key, name):
        x, y = juego.where[(key, name)]
        return f"click {x} {y}"

    sl = order[1]
    if order[0] == "build":
        kind = order[2]
        built[sl] = kind
        return [(f, click(sl, sl)), (f + 1, click(sl, juego.menu[kind]))]
    at = (sl, built[sl])
    if order[0] == "upgrade":
        ups[sl] = ups.get(sl, 0) + 1
        return [(f, click(at, "abreupgrade")), (f + 1, click(at, "upgradear"))]
    _, _, kind, (px, py) = order
    return [(f, click(at, "casucha_boton")), (f + 1, click(at, f"boton{juego.recruits[kind]}")), (f + 2, f"click {px} {py}")]


def script_text(lines, auto):
    head = ["auto-next"] if auto else []
    return "\n".join(head + [f"{f} {e}" for f, e in sorted(lines, key=lambda l: l[0])]) + "\n"


def busca(juego, s, lines, needs, frames, seen=None):
    """Replays the battle with `lines` and answers the first frame at which one of `needs`
    is met, each a (from, price, kind, nth): the purse holds `price` in a frame >= from and,
    with a kind, after the nth fall (0 on) of that kind. Answers (frame, index of the need)
    or None; stops the replay as soon as it knows. Into `seen` go the purchases the replay saw
    ("done": (frame, build, upgrade or recruit)) and the frame the battle ended in ("end").

    A player gives no order once the battle is over (the lives run out, or the victory panel
    shows), nor one whose frames it would overtake: its last click could fall on the panel's
    buttons (*Jugar otra vez* starts the battle again). So a frame found is answered only once
    the trace has gone ORDER_FRAMES past it with the battle still on."""
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as fh:
        fh.write(script_text(lines, s["wait"] == 1))
        path = fh.name
    p = subprocess.Popen([juego.binary, "--headless", "--frames", str(frames), "--scene", "principal", "--script", path,
                          "--trace", "/dev/stdout"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    coins, last, falls = juego.coins, 0, {}
    answer, found, over = None, None, False

    def check(upto):
        # The frames last+1 .. upto all start with `coins` in the purse.
        best = None
        for i, (start, price, kind, nth) in enumerate(needs):
            lo = max(start, last + 1)
            if kind is not None:
                if len(falls.get(kind, [])) <= nth:
                    continue
                lo = max(lo, falls[kind][nth] + 1)
            if lo <= upto and coins >= price and (best is None or lo < best[0]):
                best = (lo, i)
        return best

    try:
        for line in p.stdout:
            parts = line.split()
            if len(parts) < 2:
                continue
            fr = int(parts[0])
            if fr > last:
                if found is None:
                    found = check(fr)
                if found is not None and fr > found[0] + ORDER_FRAMES:
                    answer = found
                    break
                last = fr
            if parts[1] == "coins":
                coins = int(parts[2])
            elif parts[1] == "fall":
                falls.setdefault(parts[2], []).append(fr)
            elif parts[1] in ("build", "upgrade", "recruit") and seen is not None:
                seen["done"].add((fr, parts[1]))
            elif (parts[1] == "lives" and int(parts[2]) <= 0) or parts[1] == "victory":
                over = True
                if seen is not None:
                    seen["end"] = fr
                break
        else:
            answer = found if found is not None else check(frames)
    finally:
        killed = p.poll() is None and (answer is not None or over)
        if killed:
            p.kill()
        p.stdout.close()
        err = p.stderr.read()
        p.stderr.close()
        code = p.wait()
        os.unlink(path)
    if code != 0 and not killed:
        raise RuntimeError(f"replay failed ({code}): {err.strip()}")
    return answer


def planea(juego, s):
    """The script of strategy `s` (lines of (frame, event)), each order at the first frame
    the purse allows; and how many of its orders never found the coins."""
    # wait: 1 calls each wave at once (auto-next), None never (the first wave alone).
    lines = [] if s["wait"] in (1, None) else [(f, "press siguiente") for f in juego.wave_starts(s["wait"])[1]]
    for f, sl in s.get("fixed", []):
        lines += lineas(juego, ("build", sl, ARCHERS), f, {}, {})
    built, ups, desde = {}, {}, 1
    # What each order's clicks must do, in which frame: (frame, trace event).
    lands = [(f + 1, "build") for f, _ in s.get("fixed", [])]
    pending = list(s["orders"])
    answered = {}   # kept kind -> falls answered so far
    replacements = 0
    while True:
        needs = []
        if pending:
            needs.append((desde, order_price(juego, pending[0], built, ups) + saving(s, pending[0], built), None, 0))
        if replacements < MAX_REPLACEMENTS:
            for k, (h, _) in s["keep"].items():
                if h in built:
                    needs.append((desde, juego.price[k], k, answered.get(k, 0)))
        if not needs:
            break
        seen = {"done": set(), "end": None}
        got = busca(juego, s, lines, needs, s["frames"], seen)
        # Every order so far did what its clicks meant, in its frame: each recruit bought
        # stands at its post, none left waiting in its circle (where it would take the next
        # clicks, the hut's own button among them).
        missed = [(f, e) for f, e in lands if (f, e) not in seen["done"] and (got is None or f < got[0]) and
                  (seen["end"] is None or f < seen["end"])]
        if missed:
            raise RuntimeError(f"no {missed[0][1]} in frame {missed[0][0]}: an order's clicks did not land")
        if got is None:
            if seen["end"] is not None:
                # Nor does a player call a wave once the battle is over.
                lines = [(f, e) for f, e in lines if not (e == "press siguiente" and f >= seen["end"])]
            break
        f, i = got
        if needs[i][2] is None:
            order = pending.pop(0)
        else:
            kind = needs[i][2]
            answered[kind] = answered.get(kind, 0) + 1
            replacements += 1
            order = ("recruit", s["keep"][kind][0], kind, s["keep"][kind][1])
        lines += lineas(juego, order, f, built, ups)
        lands.append((f + 2, "recruit") if order[0] == "recruit" else (f + 1, order[0]))
        desde = f + HUECO
    s["_recruit_orders"] = sum(1 for _, e in lands if e == "recruit")
    return lines, len(pending)


def juega(juego, s, lines):
    """Plays the planned battle through for its report and trace, and reads them."""
    with tempfile.TemporaryDirectory() as d:
        sp, tp, rp = (os.path.join(d, n) for n in ("s.txt", "t.txt", "r.json"))
        with open(sp, "w") as fh:
            fh.write(script_text(lines, s["wait"] == 1))
        r = subprocess.run([juego.binary, "--headless", "--frames", str(s["frames"]), "--scene", "principal", "--script", sp,
                            "--trace", tp, "--report", rp], capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError(f"battle failed ({r.returncode}): {r.stderr.strip()}")
        report = json.load(open(rp))
        trace = [l.split() for l in open(tp)]
    return lee(juego, s, report, trace)


def lee(juego, s, report, trace):
    """The figures of one battle, and the accounting identities it breaks."""
    frames = s["frames"]
    lives, coins, wave = juego.lives, juego.coins, juego.waves[0]["wave"]
    lives_at, coins_at = [], []
    escapes_by_wave, spent, recruit_events = {}, 0, 0
    towers = {}  # (x, y) -> kind
    nxt = 0
    for l in trace:
        fr, ev = int(l[0]), l[1]
        while nxt < fr and nxt <= frames:
            lives_at.append(lives)
            coins_at.append(coins)
            nxt += CURVE_STEP
        if ev == "lives":
            lives = int(l[2])
        elif ev == "coins":
            coins = int(l[2])
        elif ev == "wave":
            wave = int(l[2])
        elif ev == "escape":
            escapes_by_wave[wave] = escapes_by_wave.get(wave, 0) + 1
        elif ev == "build":
            spent += juego.price[l[2]]
            towers[(float(l[3]), float(l[4]))] = l[2]
        elif ev == "upgrade":
            kind = towers[(float(l[2]), float(l[3]))]
            spent += juego.upgrades[kind][int(l[4]) - 2]
        elif ev == "recruit":
            spent += juego.price[l[2]]
            recruit_events += 1
    while nxt <= frames:
        lives_at.append(lives)
        coins_at.append(coins)
        nxt += CURVE_STEP

    st = report["statistics"]
    fin, esc = report["finished"], report["escaped"]
    bounties = sum(n * juego.bounty[k] for k, n in fin.items())
    escaped_bounties = sum(n * juego.bounty[k] for k, n in esc.items())
    n_esc, n_fin = sum(esc.values()), sum(fin.values())
    huts = sum(b["cuantosvan"] for b in report["buildings"] if b["kind"] == HUT)
    recruited, fallen = sum(report["recruited"].values()), sum(report["fallen"].values())
    errors = []

    def same(what, got, want):
        if got != want:
            errors.append(f"{what}: {got} != {want}")

    same("coins = start - spent + bounties + escape_pays x escaped bounties", report["monedas"],
         juego.coins - st["coins_spent"] + bounties + juego.escape_pays * escaped_bounties)
    same("coins spent = prices of what the trace shows built, upgraded and recruited", st["coins_spent"], spent)
    same("coins earned = bounties + escape_pays x escaped bounties", st["coins_earned"], bounties + juego.escape_pays * escaped_bounties)
    same("lives = start - escaped", report["vidas"], juego.lives - n_esc)
    same("statistics: escaped", st["escaped"], n_esc)
    same("statistics: finished", st["finished"], n_fin)
    same("hut count = recruited - fallen", huts, recruited - fallen)
    same("statistics: recruited", st["recruited"], recruited)
    same("statistics: fallen", st["fallen"], fallen)
    same("the last lives traced", lives, report["vidas"])
    last = juego.waves[-1]
    all_came = report["laola"] == last["wave"] and report["waktu"] > juego.unit * last["last_entry"]
    return {
        "family": s["family"], "index": s["index"], "frames": frames, "wait": s.get("wait", 1), "reserve": s.get("reserve", 0),
        "orders": [list(o) for o in s.get("orders", [])], "slots": s.get("slots"),
        "lives": report["vidas"], "coins": report["monedas"], "wave": report["laola"], "all_waves": all_came,
        "won": all_came and report["vidas"] > 0,
        "spawned": report["spawned"], "finished": fin, "escaped": esc, "escapes_by_wave": escapes_by_wave,
        "alive_attackers": sum(report["spawned"].values()) - n_fin - n_esc,
        "buildings": report["buildings"], "recruited": report["recruited"], "fallen": report["fallen"],
        "spent": st["coins_spent"], "recruit_orders": s.get("_recruit_orders", 0),
        "recruit_events": recruit_events, "lives_curve": lives_at, "coins_curve": coins_at, "errors": errors,
    }


def una(s):
    """One strategy, planned and played: its figures (in a worker)."""
    t0 = time.time()
    try:
        lines, unplaced = planea(JUEGO, s)
        s["_lines"] = lines
        r = juega(JUEGO, s, lines)
        r["unplaced"] = unplaced
        r["script"] = script_text(lines, s["wait"] == 1)
        if r["recruit_events"] != r["recruit_orders"]:
            r["errors"].append(f"recruits posted: {r['recruit_events']} of {r['recruit_orders']} ordered")
    except Exception as e:  # a battle that fails to run is told, with its strategy
        r = {"family": s["family"], "index": s["index"], "errors": [f"failed: {e}"], "failed": True}
    r["seconds"] = round(time.time() - t0, 2)
    return r


# --- Figures and outputs ------------------------------------------------------------------

def cuartiles(xs):
    xs = sorted(xs)
    if not xs:
        return None
    if len(xs) == 1:
        q1 = q3 = xs[0]
    else:
        q1, _, q3 = statistics.quantiles(xs, n=4, method="inclusive")
    return {"min": xs[0], "q1": q1, "median": statistics.median(xs), "q3": q3, "max": xs[-1]}


def mediana_curvas(curves):
    n = max(len(c) for c in curves)
    return [statistics.median(c[i] if i < len(c) else c[-1] for c in curves) for i in range(n)]


def resumen(juego, results):
    """Per family: win rate, lives kept, escapes by kind and wave, coin curve."""
    fams = {}
    for r in results:
        if r.get("failed") or r["family"] in ("ola1", "ola1_dos"):
            continue
        fams.setdefault(r["family"], []).append(r)
    out = {}
    for fam, rs in fams.items():
        kept = [max(0, r["lives"]) for r in rs]
        by_kind, by_wave = {}, {}
        for r in rs:
            for k, n in r["escaped"].items():
                by_kind[k] = by_kind.get(k, 0) + n
            for w, n in r["escapes_by_wave"].items():
                by_wave[int(w)] = by_wave.get(int(w), 0) + n
        out[fam] = {
            "battles": len(rs), "wins": sum(r["won"] for r in rs), "win_rate": sum(r["won"] for r in rs) / len(rs),
            "lives_kept": cuartiles(kept), "escapes_per_battle": sum(sum(r["escaped"].values()) for r in rs) / len(rs),
            "escapes_by_kind": dict(sorted(by_kind.items(), key=lambda kv: -kv[1])),
            "escapes_by_wave": dict(sorted(by_wave.items())),
            "coins_curve": mediana_curvas([r["coins_curve"] for r in rs]),
            "lives_curve": mediana_curvas([r["lives_curve"] for r in rs]),
            "coins_end": cuartiles([r["coins"] for r in rs]),
            "unplaced_orders": sum(r.get("unplaced", 0) for r in rs),
            # Won by the rule (lives left once every wave has come) with attackers still on the
            # field, held by defenders: they may yet escape.
            "won_with_attackers_left": sum(r["won"] and r["alive_attackers"] > 0 for r in rs),
            "sensible": fam in SENSIBLE,
        }
    return out


def primera_ola(results):
    """The first-wave scenarios: per slot (one tower) and per pair (two towers), the first
    wave's attackers finished and escaped."""
    one, two = [], []
    for r in results:
        if r.get("failed") or r["family"] not in ("ola1", "ola1_dos"):
            continue
        row = {"slots": r["slots"], "spawned": sum(r["spawned"].values()), "finished": sum(r["finished"].values()),
               "escaped": sum(r["escaped"].values()), "alive": r["alive_attackers"]}
        (one if r["family"] == "ola1" else two).append(row)
    return one, two


def objetivos(summary, one, two):
    """The goals: a list of (goal, passed, figure)."""
    g = []
    for fam, f in summary.items():
        if fam in FAMILIES and f["battles"] < GOAL_MIN_BATTLES:
            # A handful of battles tells nothing of a family's rate: the small sample of the
            # test judges only the fixed scenarios and the accounting.
            g.append((f"family '{fam}' is judged on {GOAL_MIN_BATTLES} battles or more", None,
                      f"not judged: {f['battles']} battles"))
            continue
        if f["sensible"]:
            g.append((f"sensible family '{fam}' wins >= {GOAL_SENSIBLE_WIN_RATE:.0%}", f["win_rate"] >= GOAL_SENSIBLE_WIN_RATE,
                      f"{f['wins']}/{f['battles']} = {f['win_rate']:.0%}"))
        if fam in FAMILIES:
            m = f["lives_kept"]["median"]
            g.append((f"family '{fam}' keeps fewer than {GOAL_MEDIAN_LIVES_BELOW} lives in its median battle",
                      m < GOAL_MEDIAN_LIVES_BELOW, f"median {m:g}"))
    if "nada" in summary:
        f = summary["nada"]
        g.append(("doing nothing loses", f["wins"] == 0, f"{f['wins']} won, lives {f['lives_kept']['median']:g}"))
    if "una_arqueros" in summary:
        f = summary["una_arqueros"]
        g.append(("one archers tower without upgrades loses (on every road-side slot)", f["wins"] == 0,
                  f"{f['wins']}/{f['battles']} won, lives kept {f['lives_kept']['max']} at best"))
    if one:
        worst = min(one, key=lambda r: r["finished"])
        g.append((f"first wave: one archers tower beside the road finishes >= {GOAL_WAVE1_ONE_TOWER_FINISHED} of {WAVE1_ATTACKERS}"
                  " (every road-side slot)", worst["finished"] >= GOAL_WAVE1_ONE_TOWER_FINISHED,
                  f"worst {worst['finished']} on {worst['slots'][0]}; " +
                  ", ".join(f"{r['slots'][0]} {r['finished']}" for r in one)))
        bad = [r for r in one if r["spawned"] != WAVE1_ATTACKERS or r["alive"] != 0]
        if bad:
            g.append(("first wave: all its attackers come and are done within the run", False,
                      f"{bad[0]['slots']}: {bad[0]['spawned']} spawned, {bad[0]['alive']} still walking"))
    if two:
        worst = max(two, key=lambda r: r["escaped"])
        g.append((f"first wave: two archers towers beside the road let <= {GOAL_WAVE1_TWO_TOWERS_ESCAPED} through (every pair)",
                  worst["escaped"] <= GOAL_WAVE1_TWO_TOWERS_ESCAPED,
                  f"worst {worst['escaped']} escaped on {'+'.join(worst['slots'])}; "
                  f"{sum(r['escaped'] <= GOAL_WAVE1_TWO_TOWERS_ESCAPED for r in two)}/{len(two)} pairs meet it"))
    return g


def identidades(results):
    """Every broken accounting identity or failed battle: (family, index, error)."""
    return [(r["family"], r["index"], e) for r in results for e in r["errors"]]


def tabla(juego, summary, one, two, goals, broken, elapsed, n):
    L = [f"# Balance: {n} battles", "",
         f"Every battle {FRAMES:,} frames with the waves called at once (the waiting players get as many more as they wait); "
         f"won = lives left when every wave has come. Road-side slots (building within {ROADSIDE_PX} px of every lane): "
         f"{', '.join(juego.roadside)}. Played in {elapsed:.0f} s.", "",
         "| family | battles | won | lives kept: median (min / q1 / q3 / max) | escapes a battle | kinds escaping most | waves losing most lives | coins at the end (median) |",
         "|---|---|---|---|---|---|---|---|"]
    for fam in FAMILIES + ["nada", "una_arqueros"]:
        if fam not in summary:
            continue
        f = summary[fam]
        q = f["lives_kept"]
        kinds = ", ".join(f"{k} {v / f['battles']:.1f}" for k, v in list(f["escapes_by_kind"].items())[:3]) or "none"
        waves = ", ".join(f"{w}: {v / f['battles']:.1f}" for w, v in sorted(f["escapes_by_wave"].items(), key=lambda kv: -kv[1])[:3]) or "none"
        L.append(f"| {fam}{'' if f['sensible'] else ' (fixed)' if fam not in FAMILIES else ' (not held)'} | {f['battles']} | {f['win_rate']:.0%} | {q['median']:g} "
                 f"({q['min']:g} / {q['q1']:g} / {q['q3']:g} / {q['max']:g}) | {f['escapes_per_battle']:.1f} | {kinds} | {waves} | "
                 f"{f['coins_end']['median']:g} |")
    held = {fam: f["won_with_attackers_left"] for fam, f in summary.items() if f["won_with_attackers_left"]}
    if held:
        L += ["", "Won with attackers still on the field at the end (held by defenders): " +
              ", ".join(f"{fam} {n}" for fam, n in held.items()) + "."]
    marks = [60, 300, 600, 900, 1200, 1500]
    L += ["", "The coin curve (the family's median purse, in coins, at each time of the battle):", "",
          "| family | " + " | ".join(f"{m} s" for m in marks) + " |", "|---" * (len(marks) + 1) + "|"]
    for fam in FAMILIES + ["nada", "una_arqueros"]:
        if fam in summary:
            c = summary[fam]["coins_curve"]
            L.append(f"| {fam} | " + " | ".join(f"{c[min(len(c) - 1, m * 60 // CURVE_STEP)]:g}" for m in marks) + " |")
    L += ["", "Escapes by kind and by wave are per battle, averaged over the family's battles; an escape counts in the "
          "wave under way when the attacker reaches the gate (the first wave's walk into the second's).", ""]
    if one:
        L += ["## The first wave", "", f"One archers tower bought at once (of the first wave's {WAVE1_ATTACKERS} attackers):", "",
              "| slot | finished | escaped |", "|---|---|---|"]
        L += [f"| {r['slots'][0]} | {r['finished']} | {r['escaped']} |" for r in one]
    if two:
        L += ["", "Two archers towers bought at once: escaped per pair", "",
              "| pair | finished | escaped |", "|---|---|---|"]
        L += [f"| {'+'.join(r['slots'])} | {r['finished']} | {r['escaped']} |" for r in sorted(two, key=lambda r: -r["escaped"])]
    L += ["", "## Goals", ""]
    L += [f"- {'NOT JUDGED' if ok is None else 'PASS' if ok else 'FAIL'}: {goal} — {fig}" for goal, ok, fig in goals]
    L += ["", "Accounting identities: " + ("all hold in every battle." if not broken else f"{len(broken)} BROKEN:")]
    L += [f"- {fam} #{i}: {e}" for fam, i, e in broken[:20]]
    L += ["", "Families:", ""] + [f"- `{k}`: {DESCRIPTION[k]}" for k in FAMILIES + SCENARIOS if k in DESCRIPTION]
    return "\n".join(L) + "\n"


def dibuja(juego, summary, out):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    fams = [f for f in FAMILIES + ["nada", "una_arqueros"] if f in summary]

    def curvas(key, ylabel, title, name, clip=False):
        fig, ax = plt.subplots(figsize=(11, 6))
        for fam in fams:
            c = summary[fam][key]
            ax.plot([i * CURVE_STEP / 60 for i in range(len(c))], [max(0, v) for v in c] if clip else c, label=fam,
                    linestyle="-" if fam in SENSIBLE else ":")
        if clip:
            ax.set_ylim(-0.3, juego.lives + 0.3)
        ax.set_xlabel("seconds of battle")
        ax.set_ylabel(ylabel)
        ax.set_title(title)
        ax.grid(alpha=0.3)
        ax.legend(fontsize=8)
        fig.tight_layout()
        fig.savefig(os.path.join(out, name), dpi=100)
        plt.close(fig)

    curvas("lives_curve", "lives (median battle)", "Lives over time per family (median of its battles)", "vidas.png", clip=True)
    curvas("coins_curve", "coins in the purse (median)", "The coin curve per family", "monedas.png")

    fig, (a1, a2) = plt.subplots(1, 2, figsize=(15, 6))
    kinds = sorted({k for f in fams for k in summary[f]["escapes_by_kind"]}, key=lambda k: juego.bounty.get(k, 0))
    width = 0.8 / max(1, len(fams))
    for i, fam in enumerate(fams):
        f = summary[fam]
        a1.bar([j + i * width for j in range(len(kinds))], [f["escapes_by_kind"].get(k, 0) / f["battles"] for k in kinds],
               width, label=fam)
        waves = [w["wave"] for w in juego.waves]
        a2.plot(waves, [f["escapes_by_wave"].get(w, 0) / f["battles"] for w in waves], marker="o", label=fam,
                linestyle="-" if fam in SENSIBLE else ":")
    a1.set_xticks([j + 0.4 - width / 2 for j in range(len(kinds))], kinds, rotation=45, ha="right")
    a1.set_ylabel("escapes a battle")
    a1.set_title("Escapes by kind")
    a2.set_xlabel("the wave under way when the attacker escapes")
    a2.set_ylabel("escapes a battle")
    a2.set_title("Escapes (lives lost) by wave")
    a2.set_xticks([w["wave"] for w in juego.waves])
    for a in (a1, a2):
        a.grid(alpha=0.3)
    a1.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "escapes.png"), dpi=100)
    plt.close(fig)


# --- The run ------------------------------------------------------------------------------

_shown = [0.0]


def progreso(done, total, t0):
    """The progress line on standard error, redrawn at most twice a second (and at the end)."""
    if done not in (0, total) and time.time() - _shown[0] < 0.5:
        return
    _shown[0] = time.time()
    el = time.time() - t0
    eta = el / done * (total - done) if done else 0
    fmt = lambda s: f"{int(s) // 60}m{int(s) % 60:02d}s"
    sys.stderr.write(f"\rbalance: {done}/{total} battles, {fmt(el)} elapsed, ETA {fmt(eta)}   ")
    sys.stderr.flush()


def main(argv=None):
    ap = argparse.ArgumentParser(description="Plays families of plausible players through the headless runner.")
    ap.add_argument("--game", default=os.path.join(RAIZ, "build", "atalaya"))
    ap.add_argument("--battles", type=int, default=240, help="sampled strategies across the families (default 240)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    ap.add_argument("--families", default=",".join(FAMILIES + SCENARIOS),
                    help="a subset of: " + ", ".join(FAMILIES + SCENARIOS))
    ap.add_argument("--out", default=os.path.join(RAIZ, "build", "balance"))
    ap.add_argument("--check", action="store_true", help="exit 1 when a goal is missed")
    a = ap.parse_args(argv)
    fams = [f for f in a.families.split(",") if f]
    unknown = [f for f in fams if f not in FAMILIES + SCENARIOS]
    if unknown:
        ap.error("unknown families: " + ", ".join(unknown))
    juego = Juego(a.game)
    sampled = [f for f in fams if f in FAMILIES]
    tasks = []
    for i, fam in enumerate(sampled):
        n = a.battles // len(sampled) + (1 if i < a.battles % len(sampled) else 0)
        tasks += [estrategia(juego, fam, j, a.seed) for j in range(n)]
    tasks += escenarios(juego, fams)
    # The longest first, so that the last ones do not keep a core alone.
    tasks.sort(key=lambda s: -(len(s.get("orders", [])) + 8 * len(s.get("keep", {}))))
    t0 = time.time()
    results = []
    progreso(0, len(tasks), t0)
    with multiprocessing.Pool(max(1, a.jobs), initializer=_init, initargs=(a.game, juego.mira())) as pool:
        for r in pool.imap_unordered(una, tasks):
            results.append(r)
            progreso(len(results), len(tasks), t0)
    sys.stderr.write("\n")
    elapsed = time.time() - t0
    results.sort(key=lambda r: (r["family"], r["index"]))
    summary = resumen(juego, results)
    one, two = primera_ola(results)
    goals = objetivos(summary, one, two)
    broken = identidades(results)
    os.makedirs(a.out, exist_ok=True)
    md = tabla(juego, summary, one, two, goals, broken, elapsed, len(results))
    with open(os.path.join(a.out, "balance.md"), "w") as fh:
        fh.write(md)
    with open(os.path.join(a.out, "balance.json"), "w") as fh:
        json.dump({"seed": a.seed, "battles": len(results), "sampled_families": sampled, "seconds": round(elapsed, 1), "roadside": juego.roadside,
                   "families": summary, "first_wave": {"one_tower": one, "two_towers": two},
                   "goals": [{"goal": g, "passed": ok, "figure": f} for g, ok, f in goals],
                   "broken": [{"family": f, "index": i, "error": e} for f, i, e in broken], "results": results}, fh, indent=1)
    if summary:
        dibuja(juego, summary, a.out)
    print(md)
    for goal, ok, fig in goals:
        if ok is False:
            print(f"balance: goal missed: {goal}: {fig}", file=sys.stderr)
    for fam, i, e in broken:
        print(f"balance: {fam} #{i}: {e}", file=sys.stderr)
    if broken:
        return 2
    if a.check and any(ok is False for _, ok, _ in goals):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
