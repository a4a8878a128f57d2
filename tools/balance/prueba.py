#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The balance tool's test: a small sample of battles, run through the tool as the README
shows it, with --check; then its outputs are read back. Fails when the tool breaks (a battle
that does not run, an accounting identity broken, an output missing or unreadable) and when
a goal of the balance is missed on the sample.

usage: tools/balance/prueba.py --game build/atalaya --out DIR [--battles 24] [--jobs 6]
"""
import argparse
import json
import os
import subprocess
import sys

AQUI = os.path.dirname(os.path.abspath(__file__))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--battles", type=int, default=24)
    ap.add_argument("--jobs", type=int, default=6)
    a = ap.parse_args()
    for name in ("balance.md", "balance.json", "vidas.png", "escapes.png", "monedas.png"):
        if os.path.exists(os.path.join(a.out, name)):
            os.unlink(os.path.join(a.out, name))
    r = subprocess.run([sys.executable, os.path.join(AQUI, "balance.py"), "--game", a.game, "--battles", str(a.battles),
                        "--jobs", str(a.jobs), "--seed", "7", "--out", a.out, "--check"])
    problems = []
    if r.returncode not in (0, 1):
        problems.append(f"the tool failed with code {r.returncode} (a battle that did not run or a broken identity)")
    try:
        d = json.load(open(os.path.join(a.out, "balance.json")))
        sampled = [x for x in d["results"] if x["family"] in d["sampled_families"]]
        if len(sampled) != a.battles:
            problems.append(f"{len(sampled)} sampled battles in balance.json, not {a.battles}")
        for fam in d["sampled_families"]:
            f = d["families"].get(fam)
            if not f or f["battles"] == 0 or f["lives_kept"] is None:
                problems.append(f"no figures for family {fam}")
        if d["broken"]:
            problems.append(f"{len(d['broken'])} accounting identities broken, the first: {d['broken'][0]}")
        if not d["goals"]:
            problems.append("no goal measured")
    except (OSError, ValueError, KeyError) as e:
        problems.append(f"balance.json unreadable: {e}")
    md = open(os.path.join(a.out, "balance.md")).read() if os.path.exists(os.path.join(a.out, "balance.md")) else ""
    if "| family |" not in md or "## Goals" not in md:
        problems.append("balance.md has no table or no goals")
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.image
    for name in ("vidas.png", "escapes.png", "monedas.png"):
        try:
            h, w = matplotlib.image.imread(os.path.join(a.out, name)).shape[:2]
            if h < 300 or w < 500:
                problems.append(f"{name} is only {w}x{h}")
        except (OSError, ValueError, SyntaxError) as e:
            problems.append(f"{name} unreadable: {e}")
    for p in problems:
        print("balance test: " + p, file=sys.stderr)
    if problems:
        return 2
    if r.returncode == 1:
        print("balance test: the tool works, but a goal of the balance is missed (see above)", file=sys.stderr)
    return r.returncode


if __name__ == "__main__":
    sys.exit(main())
