#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Generates Atalaya's sound bank (combat and interface effects) and the
game's own sounds (the player's actions, the wave start, the battle's end).

Every sample is synthesised from scratch with the standard library only, and
all randomness comes from fixed seeds, so running the script again produces
byte-identical files.

Usage: python3 tools/gen_sounds.py [OUTDIR]
       (OUTDIR defaults to assets/sounds next to this tools folder)
"""

import math
import os
import random
import struct
import sys
import wave
import zlib

RATE = 44100
PEAK_DB = -3.0          # default peak level every sample is normalised to
FADE_IN = 0.002         # seconds; keeps the first sample at zero (no click)
FADE_OUT = 0.015        # seconds; smooth tail so nothing is cut off abruptly
TAU = 2.0 * math.pi


# ---------------------------------------------------------------------------
# Building blocks.  A sound is a plain list of floats at RATE Hz.
# Frequencies and gains may be numbers or functions of time t (seconds).
# ---------------------------------------------------------------------------

def nsamples(dur):
    return int(round(dur * RATE))


def _curve(value):
    """Turns a constant or a function of time into a function of time."""
    return value if callable(value) else (lambda t: value)


def _blep(p, dt):
    """Polynomial band-limited step correction (softens aliasing on jumps)."""
    if p < dt:
        x = p / dt
        return x + x - x * x - 1.0
    if p > 1.0 - dt:
        x = (p - 1.0) / dt
        return x * x + x + x + 1.0
    return 0.0


def osc(freq, dur, shape="sine", phase=0.0):
    """Phase-accumulating oscillator, so pitch sweeps stay continuous.
    Square and saw waves are band-limited with polyBLEP."""
    f = _curve(freq)
    out = []
    ph = phase
    for i in range(nsamples(dur)):
        p = ph % 1.0
        dt = f(i / RATE) / RATE
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "square":
            v = 1.0 if p < 0.5 else -1.0
            v += _blep(p, dt) - _blep((p + 0.5) % 1.0, dt)
        elif shape == "saw":
            v = 2.0 * p - 1.0 - _blep(p, dt)
        elif shape == "triangle":
            v = 4.0 * abs(p - 0.5) - 1.0
        else:
            raise ValueError(shape)
        out.append(v)
        ph += dt
    return out


def noise(dur, rng):
    """White noise in [-1, 1]."""
    return [rng.uniform(-1.0, 1.0) for _ in range(nsamples(dur))]


def crackle(dur, rng, density):
    """Sparse random impulses of random sign: grit, crunch, splinters."""
    p = density / RATE
    return [rng.choice((-1.0, 1.0)) * rng.uniform(0.3, 1.0)
            if rng.random() < p else 0.0 for _ in range(nsamples(dur))]


def sweep(f0, f1, dur, curve="exp"):
    """Pitch/cutoff trajectory from f0 to f1 over dur seconds, then held."""
    def f(t):
        x = min(t / dur, 1.0) if dur > 0 else 1.0
        if curve == "exp":
            return f0 * (f1 / f0) ** x
        return f0 + (f1 - f0) * x
    return f


def env_decay(dur, tau, attack=0.0):
    """Linear attack then exponential decay with time constant tau.  The
    curve is offset to land exactly on zero at the end, so a layer that is
    cut short never leaves a click."""
    floor = math.exp(-(dur - attack) / tau)
    out = []
    for i in range(nsamples(dur)):
        t = i / RATE
        if t < attack:
            out.append(t / attack)
        else:
            out.append((math.exp(-(t - attack) / tau) - floor) / (1.0 - floor))
    return out


def env_ar(dur, attack, release, hold=0.0, power=1.0):
    """Attack / hold / release shape; power > 1 makes the edges softer."""
    out = []
    for i in range(nsamples(dur)):
        t = i / RATE
        if t < attack:
            v = t / attack
        elif t < attack + hold:
            v = 1.0
        else:
            v = max(0.0, 1.0 - (t - attack - hold) / release)
        out.append(v ** power)
    return out


def env_hump(dur):
    """Smooth rise and fall over the whole duration (half a sine)."""
    n = nsamples(dur)
    return [math.sin(math.pi * i / max(1, n - 1)) for i in range(n)]


def mul(sig, env):
    """Applies an envelope (list) or a constant gain."""
    if isinstance(env, (int, float)):
        return [s * env for s in sig]
    return [s * e for s, e in zip(sig, env)]


def delay(sig, seconds):
    return [0.0] * nsamples(seconds) + list(sig)


def mix(*layers):
    """Sums (signal, gain) pairs, or bare signals at unity gain."""
    pairs = [l if isinstance(l, tuple) else (l, 1.0) for l in layers]
    out = [0.0] * max(len(s) for s, _ in pairs)
    for sig, gain in pairs:
        for i, v in enumerate(sig):
            out[i] += v * gain
    return out


def lowpass(sig, cutoff):
    """One-pole low-pass; cutoff may follow a curve."""
    c = _curve(cutoff)
    out, y = [], 0.0
    for i, x in enumerate(sig):
        a = 1.0 - math.exp(-TAU * c(i / RATE) / RATE)
        y += a * (x - y)
        out.append(y)
    return out


def highpass(sig, cutoff):
    """One-pole high-pass (input minus its low-passed copy)."""
    return [x - y for x, y in zip(sig, lowpass(sig, cutoff))]


def bandpass(sig, centre, q=1.0, step=16):
    """Resonant band-pass biquad (constant peak gain); centre may sweep.
    Coefficients are refreshed every `step` samples."""
    c = _curve(centre)
    out = []
    x1 = x2 = y1 = y2 = 0.0
    b0 = b2 = a1 = a2 = 0.0
    for i, x in enumerate(sig):
        if i % step == 0:
            f = min(max(c(i / RATE), 20.0), RATE * 0.45)
            w = TAU * f / RATE
            alpha = math.sin(w) / (2.0 * q)
            a0 = 1.0 + alpha
            b0, b2 = alpha / a0, -alpha / a0
            a1, a2 = -2.0 * math.cos(w) / a0, (1.0 - alpha) / a0
        y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, x
        y2, y1 = y1, y
        out.append(y)
    return out


def clip(sig, drive):
    """Soft saturation; adds harmonics and grit."""
    return [math.tanh(s * drive) for s in sig]


def crush(sig, levels):
    """Quantises amplitude to a few levels, for a crunchy, broken texture."""
    return [round(s * levels) / levels for s in sig]


def ring(partials, dur, pitch=1.0):
    """Struck-metal body: (freq, gain, decay) partials, each with its own
    exponential decay; `pitch` may be a curve multiplying every frequency."""
    p = _curve(pitch)
    layers = []
    for freq, gain, tau in partials:
        tone = osc(lambda t, fr=freq: fr * p(t), dur)
        layers.append((mul(tone, env_decay(dur, tau)), gain))
    return mix(*layers)


def pluck(freq, dur, rng, damping=0.996, brightness=0.5):
    """Karplus-Strong plucked string (a taut bowstring, a twanging cord)."""
    period = max(2, int(round(RATE / freq)))
    buf = [rng.uniform(-1.0, 1.0) for _ in range(period)]
    out = []
    for i in range(nsamples(dur)):
        j = i % period
        v = buf[j]
        nxt = buf[(j + 1) % period]
        buf[j] = damping * (brightness * v + (1.0 - brightness) * nxt)
        out.append(v)
    return out


def normalise(sig, peak_db=PEAK_DB):
    """Removes DC, fades the edges and scales to the target peak level."""
    mean = sum(sig) / len(sig)
    sig = [s - mean for s in sig]
    n_in, n_out = nsamples(FADE_IN), nsamples(FADE_OUT)
    n = len(sig)
    for i in range(min(n_in, n)):
        sig[i] *= i / n_in
    for i in range(min(n_out, n)):
        sig[n - 1 - i] *= i / n_out
    peak = max(abs(s) for s in sig) or 1.0
    gain = 10.0 ** (peak_db / 20.0) / peak
    return [s * gain for s in sig]


def fit(sig, dur):
    """Pads with silence or trims to exactly dur seconds."""
    n = nsamples(dur)
    return (list(sig) + [0.0] * n)[:n]


def write_wav(path, sig):
    frames = struct.pack("<%dh" % len(sig),
                         *(max(-32767, min(32767, int(round(s * 32767))))
                           for s in sig))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


# ---------------------------------------------------------------------------
# Recipes.  Each returns the raw signal; normalising happens afterwards.
# ---------------------------------------------------------------------------

def metal_hit(rng, base, dur, decay, ratios, brightness=1.0, detune=0.004):
    """Shared helper: a struck blade with slightly random partial tunings."""
    partials = []
    for k, r in enumerate(ratios):
        f = base * r * (1.0 + rng.uniform(-detune, detune))
        gain = brightness ** k / (1.0 + 0.35 * k)
        partials.append((f, gain, decay / (1.0 + 0.6 * k)))
    return ring(partials, dur)


BLADE = (1.0, 2.32, 3.87, 5.41, 7.13)      # inharmonic steel-bar modes


def error(rng):
    # A buzzy low two-tone "nope": a short higher blip, then a longer lower one.
    def tone(freq, dur):
        buzz = mix((osc(freq, dur, "square"), 0.6),
                   (osc(freq * 1.005, dur, "saw"), 0.4))
        buzz = lowpass(lowpass(buzz, 1800.0), 2600.0)
        accent = [0.45 + 0.55 * e for e in env_decay(dur, 0.05)]
        return mul(mul(buzz, accent), env_ar(dur, 0.008, 0.04, hold=dur - 0.05))
    first, second = tone(196.0, 0.16), tone(131.0, 0.26)
    return mix(first, delay(second, 0.20))


def espadas1(rng):
    # Two swords clashing: a bright metallic clang over a sharp noise burst.
    dur = 0.5
    clang_a = metal_hit(rng, 1480.0, dur, 0.16, BLADE, brightness=0.9)
    clang_b = metal_hit(rng, 1730.0, dur, 0.13, BLADE, brightness=0.85)
    burst = highpass(mul(noise(0.05, rng), env_decay(0.05, 0.010)), 2500.0)
    return fit(mix((clang_a, 0.7), (delay(clang_b, 0.006), 0.55),
                   (burst, 0.9)), dur)


def espadas2(rng):
    # A heavier clash: lower blades, longer ring, duller impact noise.
    dur = 0.6
    clang_a = metal_hit(rng, 690.0, dur, 0.30, BLADE, brightness=0.9)
    clang_b = metal_hit(rng, 845.0, dur, 0.24, BLADE, brightness=0.8)
    burst = bandpass(mul(noise(0.07, rng), env_decay(0.07, 0.018)), 1500.0, 0.8)
    thump = mul(osc(sweep(160.0, 90.0, 0.05), 0.12), env_decay(0.12, 0.03))
    return fit(mix((clang_a, 0.7), (delay(clang_b, 0.010), 0.55),
                   (burst, 1.6), (thump, 0.35)), dur)


def espada_suave(rng):
    # A soft, light sword swish followed by a gentle little tap.
    swish_dur = 0.16
    swish = bandpass(noise(swish_dur, rng), sweep(700.0, 2600.0, swish_dur), 2.0)
    swish = mul(swish, env_ar(swish_dur, 0.09, 0.07, power=2.0))
    tap = metal_hit(rng, 2300.0, 0.14, 0.035, BLADE[:3], brightness=0.6)
    tick = bandpass(mul(noise(0.01, rng), env_decay(0.01, 0.002)), 3000.0, 1.5)
    return mix((swish, 1.2), (delay(tap, 0.15), 0.35), (delay(tick, 0.15), 0.5))


def espada_pirata(rng):
    # A sabre slash: a fast, hissing cut and then a sharp, clear ring.
    slash_dur = 0.09
    slash = bandpass(noise(slash_dur, rng), sweep(1800.0, 6500.0, slash_dur), 1.4)
    slash = mul(slash, env_ar(slash_dur, 0.06, 0.03, power=1.5))
    ringing = metal_hit(rng, 2640.0, 0.40, 0.14, (1.0, 2.76, 5.40),
                        brightness=0.5, detune=0.0)
    hit = highpass(mul(noise(0.015, rng), env_decay(0.015, 0.003)), 4000.0)
    return mix((slash, 1.3), (delay(ringing, 0.08), 0.6), (delay(hit, 0.08), 0.6))


def espada_saharaui(rng):
    # A curved blade: a long arcing swoosh that dips and rises, then a "ting".
    sw_dur = 0.24

    def arc(t):          # centre frequency follows the curve of the blade
        x = min(t / sw_dur, 1.0)
        return 500.0 + 2600.0 * (2.0 * x - 1.0) ** 2 * (0.4 + 0.6 * x)
    swoosh = bandpass(noise(sw_dur, rng), arc, 2.5)
    swoosh = mul(swoosh, env_hump(sw_dur))
    vib = lambda t: 3520.0 * (1.0 + 0.004 * math.sin(TAU * 7.0 * t))
    ting = mix((osc(vib, 0.30), 1.0), (osc(lambda t: vib(t) * 2.01, 0.30), 0.25))
    ting = mul(ting, env_decay(0.30, 0.09))
    return mix((swoosh, 1.1), (delay(ting, 0.22), 0.35))


def hacha_goblin(rng):
    # An axe chop: a woody thunk into timber with a small metallic edge on top.
    dur = 0.3
    body = mul(osc(sweep(260.0, 150.0, 0.04), dur), env_decay(dur, 0.045))
    wood = bandpass(noise(dur, rng), 720.0, 3.0)
    wood = mul(wood, env_decay(dur, 0.03))
    splinter = bandpass(crackle(0.08, rng, 900.0), 2200.0, 1.2)
    splinter = mul(splinter, env_decay(0.08, 0.02))
    edge = metal_hit(rng, 3150.0, 0.12, 0.025, BLADE[:3], brightness=0.5)
    return mix((body, 0.8), (wood, 2.2), (splinter, 0.8), (edge, 0.22))


def cuchillo(rng):
    # A quick knife stab: a very short high slice and a tiny bright glint.
    sl_dur = 0.045
    slice_ = bandpass(noise(sl_dur, rng), sweep(3000.0, 8000.0, sl_dur), 1.5)
    slice_ = mul(slice_, env_ar(sl_dur, 0.025, 0.02, power=1.5))
    glint = metal_hit(rng, 4300.0, 0.09, 0.018, (1.0, 2.4), brightness=0.4)
    stab = bandpass(mul(noise(0.02, rng), env_decay(0.02, 0.004)), 1600.0, 1.0)
    return fit(mix((slice_, 1.0), (delay(glint, 0.04), 0.45),
                   (delay(stab, 0.04), 0.6)), 0.14)


def maza(rng):
    # A heavy mace thud: a deep, falling boom with a muffled impact.
    dur = 0.45
    boom = mul(osc(sweep(130.0, 48.0, 0.12), dur), env_decay(dur, 0.11, 0.002))
    boom = clip(boom, 1.5)     # a little weight that small speakers can carry
    knock = mul(osc(sweep(260.0, 130.0, 0.03), 0.1), env_decay(0.1, 0.025))
    impact = lowpass(lowpass(mul(noise(0.08, rng), env_decay(0.08, 0.015)),
                             700.0), 900.0)
    return mix((boom, 1.0), (knock, 0.5), (impact, 2.2))


def maza_orco(rng):
    # An orc's mace: an even deeper thud with a crunchy, gritty, broken layer.
    dur = 0.5
    boom = mul(osc(sweep(95.0, 36.0, 0.14), dur), env_decay(dur, 0.12, 0.002))
    boom = clip(boom, 1.8)
    grit = mix((noise(0.22, rng), 0.5), (crackle(0.22, rng, 1800.0), 1.0))
    grit = crush(bandpass(grit, sweep(1400.0, 500.0, 0.2), 0.9), 6)
    grit = mul(grit, env_decay(0.22, 0.05))
    return mix((boom, 1.0), (grit, 0.9))


def martillo(rng):
    # A hammer blow: a mid-low metallic "bonk" that drops slightly in pitch.
    dur = 0.4
    partials = [(420.0, 1.0, 0.10), (663.0, 0.5, 0.07),
                (970.0, 0.35, 0.05), (1302.0, 0.2, 0.035)]
    bonk = ring(partials, dur, pitch=sweep(1.12, 1.0, 0.03))
    thud = mul(osc(sweep(180.0, 110.0, 0.04), 0.12), env_decay(0.12, 0.025))
    click = bandpass(mul(noise(0.012, rng), env_decay(0.012, 0.002)), 2500.0, 1.0)
    return mix((bonk, 1.0), (thud, 0.6), (click, 0.9))


def tirar_flecha(rng):
    # Loosing an arrow: a bowstring twang plus a short whoosh flying away.
    dur = 0.42
    twang = pluck(150.0, dur, rng, damping=0.993, brightness=0.55)
    twang = lowpass(twang, 3000.0)
    twang = mul(twang, env_decay(dur, 0.09))
    wh_dur = 0.2
    whoosh = bandpass(noise(wh_dur, rng), sweep(3800.0, 1200.0, wh_dur), 2.0)
    whoosh = mul(whoosh, env_ar(wh_dur, 0.03, 0.17, power=2.0))
    return mix((twang, 1.0), (delay(whoosh, 0.02), 1.6))


def clava_flecha(rng):
    # An arrow striking wood: a short, dry, hollow "thock".
    dur = 0.15
    body = mul(osc(sweep(820.0, 520.0, 0.02), dur), env_decay(dur, 0.018))
    hollow = mul(osc(sweep(380.0, 300.0, 0.03), dur), env_decay(dur, 0.03))
    knock = bandpass(mul(noise(dur, rng), env_decay(dur, 0.008)), 1400.0, 2.0)
    return mix((body, 0.8), (hollow, 0.5), (knock, 2.0))


def tirar_bola(rng):
    # Casting a magic ball: a rising, shimmering whoosh of swirling tones.
    dur = 0.5
    air = bandpass(noise(dur, rng), sweep(400.0, 3500.0, dur), 3.0)
    air = mul(air, env_ar(dur, 0.35, 0.15, power=1.5))
    layers = [(air, 1.2)]
    voices = ((300.0, 11.0), (450.0, 13.0), (605.0, 17.0))
    for k, (f0, rate) in enumerate(voices):
        rise = sweep(f0, f0 * 4.0, dur)

        def shimmer(t, r=rise, m=rate):    # wobbling, rising pitch
            return r(t) * (1.0 + 0.03 * math.sin(TAU * m * t))
        tone = osc(shimmer, dur, "triangle", phase=0.25 * k)
        trem = [0.6 + 0.4 * math.sin(TAU * (rate + 9.0) * i / RATE)
                for i in range(len(tone))]
        tone = mul(mul(tone, trem), env_ar(dur, 0.3, 0.2, power=1.5))
        layers.append((tone, 0.3))
    return mix(*layers)


def pilla_bola(rng):
    # A magic ball hitting: a falling zap, a soft pop and a spray of sparkles.
    dur = 0.35
    zap = osc(sweep(2400.0, 180.0, 0.07), 0.09, "square")
    zap = mul(lowpass(zap, 5000.0), env_decay(0.09, 0.03))
    pop = lowpass(mul(noise(0.03, rng), env_decay(0.03, 0.006)), 1800.0)
    sparkles = [0.0] * nsamples(dur)
    for _ in range(22):
        start = rng.uniform(0.01, 0.26)
        freq = rng.uniform(3000.0, 8000.0)
        length = rng.uniform(0.015, 0.04)
        blip = mul(osc(freq, length), env_decay(length, length / 4.0, 0.001))
        blip = mul(blip, rng.uniform(0.4, 1.0) * (1.0 - start / 0.3))
        sparkles = mix(sparkles, delay(blip, start))
    return fit(mix((zap, 0.8), (pop, 1.5), (sparkles, 0.45)), dur)


# ---------------------------------------------------------------------------
# The game's own sounds: what the screens and the interface play for the
# player's actions and the battle's moments (the kinds never play them).
# ---------------------------------------------------------------------------

def brass(freq, dur, bright=2400.0, vibrato=0.0):
    """A horn-like note: saw and square through a low-pass that opens with the
    attack, and a slow vibrato when asked."""
    f = _curve(freq)
    pitch = (lambda t: f(t) * (1.0 + vibrato * math.sin(TAU * 5.5 * t)))
    tone = mix((osc(pitch, dur, "saw"), 0.7), (osc(pitch, dur, "square"), 0.3))
    tone = lowpass(lowpass(tone, lambda t: 300.0 + bright * min(t / 0.06, 1.0)),
                   bright * 1.3)
    return mul(tone, env_ar(dur, 0.03, min(0.25, dur * 0.5),
                            hold=max(0.0, dur - 0.03 - min(0.25, dur * 0.5))))


def knock(rng, f0, f1, dur=0.12):
    """A wooden knock: a falling hollow tone and a short dry tick."""
    body = mul(osc(sweep(f0, f1, 0.02), dur), env_decay(dur, 0.02))
    tick = bandpass(mul(noise(dur, rng), env_decay(dur, 0.006)), f0 * 2.0, 1.5)
    return mix((body, 0.9), (tick, 1.4))


def construir(rng):
    # Building: three mallet blows on timber, the last one heavier.
    dur = 0.55
    out = [0.0] * nsamples(dur)
    for k, (start, gain) in enumerate(((0.0, 0.7), (0.14, 0.75), (0.30, 1.0))):
        hit = knock(rng, 520.0 - 40.0 * k, 300.0, 0.16)
        thud = mul(osc(sweep(150.0, 90.0, 0.05), 0.16), env_decay(0.16, 0.04))
        out = mix(out, delay(mix((hit, gain), (thud, 0.5 * gain)), start))
    return fit(out, dur)


def mejorar(rng):
    # Upgrading: a quick rising chime, three bright bell strokes up a major triad.
    dur = 0.8
    out = [0.0] * nsamples(dur)
    for k, f in enumerate((784.0, 988.0, 1175.0)):
        start = 0.09 * k
        stroke = ring([(f, 1.0, 0.25), (f * 2.0, 0.35, 0.12), (f * 3.01, 0.15, 0.06)],
                      dur - start)
        out = mix(out, delay(stroke, start))
    return fit(out, dur)


def reclutar(rng):
    # Recruiting: a short bugle call, two notes up a fourth.
    first = brass(392.0, 0.12, bright=2800.0)
    second = brass(523.25, 0.30, bright=3000.0, vibrato=0.004)
    return mix(first, delay(second, 0.13))


def boton(rng):
    # A button pressed: a small soft click.
    dur = 0.05
    blip = mul(osc(sweep(1500.0, 900.0, 0.02), dur), env_decay(dur, 0.008))
    tick = bandpass(mul(noise(dur, rng), env_decay(dur, 0.002)), 3200.0, 1.2)
    return mix((blip, 0.8), (tick, 0.8))


def rechazo(rng):
    # A press refused: two dull, falling wooden knocks, "uh-uh" (no buzz, no bell).
    first = knock(rng, 330.0, 260.0, 0.12)
    second = knock(rng, 250.0, 190.0, 0.16)
    return mix(first, delay(second, 0.13))


def moneda(rng):
    # A bounty paid: a small, high coin "ting", kept quiet by its level.
    dur = 0.22
    ting = ring([(2637.0, 1.0, 0.06), (3951.0, 0.6, 0.04), (5274.0, 0.25, 0.02)], dur)
    clink = highpass(mul(noise(0.01, rng), env_decay(0.01, 0.002)), 5000.0)
    return mix((ting, 1.0), (clink, 0.4))


def campana(rng):
    # An escape: the village gate's bell, one heavy stroke that hums on.
    dur = 1.6
    base = 330.0
    partials = [(base * 0.5, 0.5, 0.9), (base, 1.0, 0.6), (base * 1.19, 0.6, 0.45),
                (base * 1.5, 0.4, 0.35), (base * 2.0, 0.45, 0.3),
                (base * 2.52, 0.25, 0.2), (base * 3.0, 0.2, 0.15)]
    body = ring(partials, dur)
    strike = bandpass(mul(noise(0.02, rng), env_decay(0.02, 0.004)), 1800.0, 1.0)
    return mix((body, 1.0), (strike, 0.6))


def oleada(rng):
    # A wave starts: a war horn, low and long, rising a little as it swells.
    dur = 1.1
    horn = brass(lambda t: 110.0 * (1.0 + 0.06 * min(t / 0.25, 1.0)), dur,
                 bright=900.0, vibrato=0.006)
    fifth = brass(lambda t: 165.0 * (1.0 + 0.06 * min(t / 0.25, 1.0)), dur,
                  bright=900.0, vibrato=0.005)
    return mix((horn, 1.0), (fifth, 0.45))


def tune(notes, bright, vibrato):
    """Horn notes given as (frequency, start, length), summed."""
    out = []
    for f, start, length in notes:
        out = mix(out or [0.0], delay(brass(f, length, bright=bright, vibrato=vibrato), start))
    return out


def victoria(rng):
    # Victory: a brass fanfare up the major chord, the top note held.
    out = tune(((523.25, 0.0, 0.14), (659.25, 0.15, 0.14), (783.99, 0.30, 0.14),
                (1046.5, 0.45, 0.9)), bright=3200.0, vibrato=0.005)
    under = delay(brass(261.63, 0.9, bright=1500.0), 0.45)
    return mix((out, 1.0), (under, 0.5))


def derrota(rng):
    # Defeat: a horn falling slowly down a minor chord, ending low.
    return tune(((392.0, 0.0, 0.35), (311.13, 0.36, 0.35), (261.63, 0.72, 0.35),
                 (196.0, 1.08, 0.9)), bright=1200.0, vibrato=0.004)


SOUNDS = [error, espadas1, espadas2, espada_suave, espada_pirata,
          espada_saharaui, hacha_goblin, cuchillo, maza, maza_orco, martillo,
          tirar_flecha, clava_flecha, tirar_bola, pilla_bola,
          construir, mejorar, reclutar, boton, rechazo, moneda, campana,
          oleada, victoria, derrota]


# Peak level overrides (dBFS).  A sustained buzz sounds far louder than a
# short hit at the same peak, so the refusal tone sits a little lower.
# The interface's clicks and the coins come often and must stay in the background.
LEVELS = {"error": -6.0, "boton": -14.0, "rechazo": -9.0, "moneda": -16.0,
          "construir": -5.0, "reclutar": -6.0, "mejorar": -6.0}


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(os.path.dirname(here), "assets", "sounds")
    outdir = argv[1] if len(argv) > 1 else default
    os.makedirs(outdir, exist_ok=True)
    for recipe in SOUNDS:
        # Each sound seeds its own generator from its name, so editing or
        # reordering one recipe never changes the others.
        rng = random.Random(zlib.crc32(recipe.__name__.encode("ascii")))
        sig = normalise(recipe(rng), LEVELS.get(recipe.__name__, PEAK_DB))
        path = os.path.join(outdir, recipe.__name__ + ".wav")
        write_wav(path, sig)
        print("%-20s %5.3f s" % (recipe.__name__ + ".wav", len(sig) / RATE))


if __name__ == "__main__":
    main(sys.argv)
