#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the strategy script tools/estrategia/estrategia.txt: a defence that holds all the
waves, for the test suite and the benchmark.

The plan below is a list of orders (build, upgrade, recruit) in the order the player gives
them. Each order is placed in the first frame, after the one before it, at which the purse
holds its price: the planner plays the battle headless with the orders placed so far and reads
the coins from the trace. The game is deterministic, so the script it writes plays the same
battle every time.

usage: tools/estrategia/planifica.py [build/atalaya]
"""
import json, os, subprocess, sys, tempfile

AQUI = os.path.dirname(os.path.abspath(__file__))
JUEGO = sys.argv[1] if len(sys.argv) > 1 else os.path.join(AQUI, "..", "..", "build", "atalaya")
FRAMES = 90000
HUECO = 30  # frames between two orders, as a player would need
ORDEN = 2   # frames an order takes after its first (a recruit: open the hut, buy, post)

SLOTS = {1: (300, 700), 2: (640, 790), 3: (420, 590), 4: (830, 480), 5: (1000, 720), 6: (760, 230),
         7: (1150, 430), 8: (1300, 640), 9: (1470, 300), 10: (1760, 620), 11: (1480, 870), 12: (1720, 210)}
PRECIO = {"casucha": 300, "arqueros": 115, "magia": 150, "trogloditas": 165}
RECLUTA = {"plebello1": (1, 15), "arquero": (2, 25), "caballero2": (3, 25), "caballero1": (4, 45),
           "mago": (5, 30), "monje": (6, 30), "troglodita": (7, 35), "saharaui": (8, 30)}

# The defence, order by order. ("keep", ...) re-recruits each listed defender at its post, as
# soon as the purse allows, whenever one of that kind falls.
PLAN = [
    ("build", 4, "arqueros"),
    ("build", 3, "arqueros"),
    ("build", 7, "trogloditas"),
    ("upgrade", 4),
    ("build", 5, "trogloditas"),
    ("upgrade", 7),
    ("upgrade", 4),
    ("upgrade", 7),
    ("build", 1, "casucha"),
    ("recruit", 1, "caballero1", (180, 805)),
    ("recruit", 1, "caballero1", (230, 815)),
    ("recruit", 1, "caballero1", (200, 760)),
    ("keep", 1, {"caballero1": [(180, 805), (230, 815), (200, 760)]}),
    ("upgrade", 5),
    ("upgrade", 5),
    ("upgrade", 3),
    ("upgrade", 3),
    ("build", 2, "trogloditas"),
    ("upgrade", 2),
    ("upgrade", 2),
]

def torre(slot):
    x, y = SLOTS[slot]
    return x, y - 50


def informe(guion, frames):
    """The report of a short run of `guion` from the battle's start."""
    with tempfile.TemporaryDirectory() as d:
        s, r = os.path.join(d, "s.txt"), os.path.join(d, "r.json")
        with open(s, "w") as fh:
            fh.write("\n".join(guion) + "\n")
        subprocess.run([JUEGO, "--headless", "--frames", str(frames), "--scene", "principal", "--script", s, "--report", r],
                       check=True, capture_output=True)
        return json.load(open(r))


DONDE = {}  # (slot, kind or None, button) -> the point a player clicks: the button's centre


def donde(slot, kind, boton):
    """Where the player clicks `boton` of slot `slot` (its build menu with kind None, else the
    building of `kind` on it), read from the game's report of the buttons on the screen with
    that menu open: a menu near an edge opens below its building or slides along."""
    if (slot, kind, boton) not in DONDE:
        x, y = torre(slot)
        if kind is None:
            pasos = [] if boton == f"espacio{slot}" else [f"1 press espacio{slot}"]
        else:
            abre = "casucha_boton" if kind == "casucha" else "abreupgrade"
            pasos = [f"1 press espacio{slot}", f"2 press comprar_{kind}"] + ([] if boton == abre else [f"3 press {abre} {x} {y}"])
        for b in informe(pasos, max(1, len(pasos)))["buttons"]:
            if b["name"] == boton:
                DONDE[(slot, kind, boton)] = (round(b["x"] + b["w"] / 2), round(b["y"] + b["h"] / 2))
    x, y = DONDE[(slot, kind, boton)]
    return f"click {x} {y}"


def lineas(orden, f, mejoras, casas):
    """The script lines of one order given at frame f, and its price; `casas` is slot -> the
    kind built there."""
    if orden[0] == "build":
        _, slot, kind = orden
        casas[slot] = kind
        return [f"{f} {donde(slot, None, f'espacio{slot}')}", f"{f + 1} {donde(slot, None, f'comprar_{kind}')}"], PRECIO[kind]
    if orden[0] == "upgrade":
        slot = orden[1]
        n = mejoras.get(slot, 0)
        mejoras[slot] = n + 1
        return [f"{f} {donde(slot, casas[slot], 'abreupgrade')}", f"{f + 1} {donde(slot, casas[slot], 'upgradear')}"], \
            200 if n == 0 else 250
    _, slot, kind, (px, py) = orden
    boton, precio = RECLUTA[kind]
    return [f"{f} {donde(slot, 'casucha', 'casucha_boton')}", f"{f + 1} {donde(slot, 'casucha', f'boton{boton}')}",
            f"{f + 2} click {px} {py}"], precio


def juega(guion):
    with tempfile.TemporaryDirectory() as d:
        s, t = os.path.join(d, "s.txt"), os.path.join(d, "t.txt")
        with open(s, "w") as fh:
            fh.write("\n".join(["auto-next"] + guion) + "\n")
        subprocess.run([JUEGO, "--headless", "--frames", str(FRAMES), "--scene", "principal", "--script", s, "--trace", t],
                       check=True)
        return [l.split() for l in open(t)]


def monedas(traza):
    out = [(0, 400)]
    for l in traza:
        if l[1] == "coins":
            out.append((int(l[0]), int(l[2])))
    return out


def fin(traza):
    """The frame the battle ends in (the lives run out or the victory panel shows), or None."""
    for l in traza:
        if (l[1] == "lives" and int(l[2]) <= 0) or l[1] == "victory":
            return int(l[0])
    return None


def primer_frame(coins, precio, desde, acaba):
    """The first frame from `desde` on at which the purse holds `precio`, or None. None too
    once the battle is over: a player gives no more orders then, and an order's last click
    (ORDEN frames after its first) must come before it, where it cannot fall on the panel's
    buttons."""
    for i, (fr, c) in enumerate(coins):
        hasta = coins[i + 1][0] if i + 1 < len(coins) else FRAMES
        if c >= precio and hasta > desde:
            f = max(fr + 1, desde)
            return f if acaba is None or f + ORDEN < acaba else None
    return None


def comprueba(traza, llegan):
    """Every purchase of the script shows in the trace in its frame (`llegan`, a list of
    (frame, event)): a building, an upgrade, a recruit at its post (none left waiting in its
    circle, where it would take the clicks)."""
    hechos = {(int(l[0]), l[1]) for l in traza if l[1] in ("build", "upgrade", "recruit")}
    for f, evento in llegan:
        if (f, evento) not in hechos:
            sys.exit(f"planifica: the order given at frame {f - 1} did not land: no '{evento}' in frame {f}")


def main():
    guion, mejoras, casas, desde = [], {}, {}, 1
    llegan = []            # (frame, event) each order's clicks must bring
    pendientes = list(PLAN)
    guardias = {}          # kind -> (hut slot, posts), re-recruited when one falls
    atendidas = 0          # falls of guarded kinds already answered
    while True:
        traza = juega(guion)
        comprueba(traza, llegan)
        coins, acaba = monedas(traza), fin(traza)
        caidas = [(int(l[0]), l[2]) for l in traza if l[1] == "fall" and l[2] in guardias]
        candidatos = []
        if atendidas < len(caidas):
            fr, kind = caidas[atendidas]
            slot, posts = guardias[kind]
            post = posts[sum(1 for _, k in caidas[:atendidas] if k == kind) % len(posts)]
            orden = ("recruit", slot, kind, post)
            f = primer_frame(coins, RECLUTA[kind][1], max(desde, fr + 1), acaba)
            if f is not None:
                candidatos.append((f, orden, True))
        while pendientes and pendientes[0][0] == "keep":
            _, slot, cuales = pendientes.pop(0)
            for kind, posts in cuales.items():
                guardias[kind] = (slot, posts)
        if pendientes:
            _, precio = lineas(pendientes[0], 0, dict(mejoras), dict(casas))
            f = primer_frame(coins, precio, desde, acaba)
            if f is not None:
                candidatos.append((f, pendientes[0], False))
        if not candidatos:
            if pendientes:
                print(f"never enough coins for {pendientes[0]}", file=sys.stderr)
            break
        f, orden, reposicion = min(candidatos, key=lambda c: c[0])
        if reposicion:
            atendidas += 1
        else:
            pendientes.pop(0)
        nuevas, _ = lineas(orden, f, mejoras, casas)
        llegan.append((f + 2, "recruit") if orden[0] == "recruit" else (f + 1, orden[0]))
        guion += nuevas
        desde = f + HUECO
        print(f"{f:6d} {orden}", file=sys.stderr)
    cabecera = ["# The strategy that holds all twenty waves: written by tools/estrategia/planifica.py,",
                "# do not edit. Each order is given as soon as the purse holds its price."]
    with open(os.path.join(AQUI, "estrategia.txt"), "w") as fh:
        fh.write("\n".join(cabecera + ["auto-next"] + guion) + "\n")


main()
