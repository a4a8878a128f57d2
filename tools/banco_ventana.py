#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The window's benchmark: the real game window on a virtual X server (Xvfb), run by scripts,
measured from outside (resident memory and processor time from /proc, sampled every 0.1 s)
and from inside (ATALAYA_FOTOGRAMAS: each shown frame's screen, its work and when it was
presented). Prints one table in Markdown.

    /usr/bin/python3 tools/banco_ventana.py                 # all of it, about 4 minutes
    /usr/bin/python3 tools/banco_ventana.py --frames 20000  # a part of the defended battle
    /usr/bin/python3 tools/banco_ventana.py --quick         # no defended battle (about 1 minute)

What it runs, each in a fresh process with the default settings (a 1280x720 window, on a
1920x1080 screen; --fullscreen fills it) and SDL's dummy sound driver:
- the first frame: `--scene intro|title|battle --frames 1`, three times each as at the first
  start (an empty cache folder) and three with the pictures the last start kept; the time from
  launching the process to the first frame presented;
- each screen for 12 s in real time, paced at 60 frames a second as a player sees it: the
  intro, the title, an idle battle, and a battle paused at its first second (a script with
  `60 key p`): the frame work (everything a frame does but wait for the next one: input, the
  frames run, drawing, presenting, textures made), the processor it takes (from 2 s to 12 s,
  in % of one core) and the resident memory after 10 s;
- the defended battle (tools/estrategia/estrategia.txt, all 90,000 frames unless --frames
  says fewer) with --unpaced: each frame drawn as soon as the last is done, so the 25 minutes
  of play take a few minutes; the frame work in the battle and while paused, and the
  resident memory at 1, 5, 10, 16 and 25 minutes of play (by the game's frames: 60 a second).
  --paced plays it in real time instead (25 minutes).

The frame work is the median and the 90th percentile; first frames the median and range of
three. Needs Xvfb (Debian's xvfb) and a built game (--build, default build/).
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TICK = os.sysconf("SC_CLK_TCK")
PAGINA = os.sysconf("SC_PAGE_SIZE")


def xvfb(screen):
    """A virtual X server of its own; returns (process, display)."""
    r, w = os.pipe()
    p = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", screen, "-nolisten", "tcp"],
                         pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    numero = b""
    while not numero.endswith(b"\n"):
        c = os.read(r, 1)
        if not c:
            sys.exit("banco_ventana: Xvfb did not start")
        numero += c
    os.close(r)
    return p, ":" + numero.decode().strip()


class Muestras(threading.Thread):
    """Resident memory (MiB) and processor time (s) of a process, with the monotonic clock (ms)."""

    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid, self.filas, self.fin = pid, [], threading.Event()

    def run(self):
        while not self.fin.is_set():
            try:
                with open(f"/proc/{self.pid}/stat") as f:
                    campos = f.read().rsplit(")", 1)[1].split()
                with open(f"/proc/{self.pid}/statm") as f:
                    rss = int(f.read().split()[1]) * PAGINA / 2**20
                cpu = (int(campos[11]) + int(campos[12])) / TICK
                self.filas.append((time.monotonic() * 1000, rss, cpu))
            except (OSError, IndexError, ValueError):
                pass
            self.fin.wait(0.1)


def corre(binario, args, entorno, carpeta, nombre):
    """One run of the window; returns (frames, samples, launch time in ms, stderr)."""
    log = os.path.join(carpeta, nombre + ".log")
    env = dict(entorno, ATALAYA_FOTOGRAMAS=log)
    lanzado = time.monotonic() * 1000
    p = subprocess.Popen([binario] + args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    m = Muestras(p.pid)
    m.start()
    _, err = p.communicate()
    m.fin.set()
    m.join()
    if p.returncode != 0:
        sys.exit(f"banco_ventana: {' '.join(args)} ended with {p.returncode}:\n{err}")
    frames = []
    with open(log) as f:
        for linea in f:
            frame, pantalla, presentado, trabajo, dibujo = linea.split()
            frames.append((int(frame), pantalla, float(presentado), float(trabajo), float(dibujo)))
    return frames, m.filas, lanzado, err


def mediana_p90(valores):
    if not valores:
        return "–"
    v = sorted(valores)
    return f"{statistics.median(v):.2f} / {v[min(len(v) - 1, len(v) * 9 // 10)]:.2f}"


def memoria_en(muestras, t):
    """The resident memory sampled last at or before time t (ms)."""
    antes = [rss for (ts, rss, _) in muestras if ts <= t]
    return f"{antes[-1]:.0f}" if antes else "–"


def cpu_entre(muestras, t0, t1):
    dentro = [(ts, cpu) for (ts, _, cpu) in muestras if t0 <= ts <= t1]
    if len(dentro) < 2 or dentro[-1][0] == dentro[0][0]:
        return "–"
    return f"{100 * (dentro[-1][1] - dentro[0][1]) / ((dentro[-1][0] - dentro[0][0]) / 1000):.1f}"


def main():
    a = argparse.ArgumentParser(description=__doc__.split("\n\n")[0], formatter_class=argparse.RawDescriptionHelpFormatter)
    a.add_argument("--build", default=os.path.join(RAIZ, "build"), help="the build folder (default: build/)")
    a.add_argument("--frames", type=int, default=90000, help="frames of the defended battle (default: all 90,000)")
    a.add_argument("--paced", action="store_true", help="the defended battle in real time, not --unpaced")
    a.add_argument("--quick", action="store_true", help="without the defended battle")
    a.add_argument("--fullscreen", action="store_true", help="the window fills the 1920x1080 screen")
    o = a.parse_args()
    binario = os.path.join(o.build, "atalaya")
    if not os.access(binario, os.X_OK):
        sys.exit(f"banco_ventana: no game at {binario}: build it first")
    servidor, display = xvfb("1920x1080x24")
    carpeta = tempfile.mkdtemp(prefix="banco_ventana_")
    entorno = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", ATALAYA_SETTINGS_DIR=carpeta, ATALAYA_TIEMPOS="1",
                   ATALAYA_CACHE_DIR=os.path.join(carpeta, "cache"))
    entorno.pop("WAYLAND_DISPLAY", None)
    extra = ["--fullscreen"] if o.fullscreen else []
    pausa = os.path.join(carpeta, "pausa.txt")
    with open(pausa, "w") as f:
        f.write("60 key p\n")
    filas = []
    renderer = ""
    try:
        # The first frame, three times each: with no pictures kept (a cache folder of its own,
        # empty), as at the first start, and with those the last start kept.
        primeros = {}
        for escena in ("intro", "title", "battle"):
            ts = {"frio": [], "guardado": []}
            for i in range(7):
                modo = "frio" if i % 2 == 0 else "guardado"
                cache = os.path.join(carpeta, f"cache_{escena}_{i}" if modo == "frio" else f"cache_{escena}")
                env = dict(entorno, ATALAYA_CACHE_DIR=cache)
                frames, _, lanzado, err = corre(binario, ["--scene", escena, "--frames", "1"] + extra, env, carpeta, f"primero_{escena}_{i}")
                if i > 0:  # the first start only fills the kept one's folder
                    ts[modo].append(frames[0][2] - lanzado)
                if modo == "frio" and i == 0 and os.path.isdir(cache):
                    os.rename(cache, os.path.join(carpeta, f"cache_{escena}"))
            primeros[escena] = ts
        # Each screen for 12 s at 60 frames a second.
        pantallas = [("intro", ["--scene", "intro"], "eltejon"), ("title", ["--scene", "title"], "splash"),
                     ("battle, idle", ["--scene", "battle"], "principal"),
                     ("battle, paused", ["--scene", "battle", "--script", pausa], "principal+pausa")]
        for nombre, args, clave in pantallas:
            frames, muestras, lanzado, err = corre(binario, args + ["--frames", "720"] + extra, entorno, carpeta, "pantalla")
            for linea in err.splitlines():
                if "drawing" in linea and not renderer:
                    renderer = linea.split("), ", 1)[1].split(", ")[0]
            # Only the screen's own frames count: the intro gives way to the title, the pause
            # comes at the first second. Its processor from 2 s on, its memory at 10 s or at
            # its last frame if it ends sooner (marked so).
            suyos = [f for f in frames if f[1] == clave]
            t0 = frames[0][2]
            fin = suyos[-1][2]
            desde = [f[2] for f in suyos if f[2] >= t0 + 2000]
            cpu = cpu_entre(muestras, desde[0], min(t0 + 12000, fin)) if desde else "–"
            a_los = lanzado + 10000
            memoria = memoria_en(muestras, min(a_los, fin)) + ("" if fin >= a_los else f" (at {(fin - lanzado) / 1000:.1f} s)")
            otras = sorted({f[1] for f in frames} - {clave})
            nota = f" ({len(suyos)} of its frames; also {', '.join(otras)})" if otras else ""
            filas.append((nombre + nota, mediana_p90([f[3] for f in suyos]), mediana_p90([f[4] for f in suyos]), cpu, memoria))
        # The defended battle.
        batalla = None
        if not o.quick:
            guion = os.path.join(RAIZ, "tools", "estrategia", "estrategia.txt")
            args = ["--scene", "battle", "--script", guion, "--frames", str(o.frames)] + ([] if o.paced else ["--unpaced"]) + extra
            inicio = time.monotonic()
            frames, muestras, lanzado, err = corre(binario, args, entorno, carpeta, "batalla")
            batalla = (frames, muestras, time.monotonic() - inicio)
    finally:
        servidor.send_signal(signal.SIGTERM)
        servidor.wait()

    print(f"Window benchmark: {binario}, {renderer or 'renderer unknown'}, on Xvfb 1920x1080\n")
    print("| screen (12 s, 60 fps) | frame work, ms (median / 90 %) | drawing, ms (median / 90 %) | processor, % of a core | resident after 10 s, MiB |")
    print("|---|---|---|---|---|")
    for fila in filas:
        print("| " + " | ".join(fila) + " |")
    print("\n| first frame after launch | first start: median, range | pictures kept from the last start: median, range |")
    print("|---|---|---|")
    for escena, ts in primeros.items():
        celdas = [f"{statistics.median(v):.0f} ms, {min(v):.0f}–{max(v):.0f} ms" for v in (ts["frio"], ts["guardado"])]
        print(f"| {escena} | " + " | ".join(celdas) + " |")
    if batalla:
        frames, muestras, segundos = batalla
        modo = "paced" if o.paced else "unpaced"
        print(f"\nThe defended battle, {len(frames)} shown frames to frame {frames[-1][0]} ({modo}), {segundos:.0f} s:\n")
        print("| screen | shown frames | frame work, ms (median / 90 %) | drawing, ms (median / 90 %) |")
        print("|---|---|---|---|")
        for clave, nombre in (("principal", "battle"), ("principal+pausa", "paused")):
            suyos = [f for f in frames if f[1] == clave]
            if suyos:
                print(f"| {nombre} | {len(suyos)} | {mediana_p90([f[3] for f in suyos])} | {mediana_p90([f[4] for f in suyos])} |")
        print("\n| minutes of play | " + " | ".join(str(m) for m in (0.17, 1, 5, 10, 16, 25) if m * 3600 <= frames[-1][0]) + " |")
        print("|---|" + "---|" * len([m for m in (0.17, 1, 5, 10, 16, 25) if m * 3600 <= frames[-1][0]]))
        celdas = []
        for m in (0.17, 1, 5, 10, 16, 25):
            meta = m * 3600
            if meta > frames[-1][0]:
                continue
            t = next(f[2] for f in frames if f[0] >= meta)
            celdas.append(memoria_en(muestras, t))
        print("| resident, MiB | " + " | ".join(celdas) + " |")


if __name__ == "__main__":
    main()
