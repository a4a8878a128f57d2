#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the game's music: assets/music/*.ogg, from the score below.

Each piece is written here as notes, saved as a standard MIDI file, rendered with fluidsynth
and the FluidR3 General MIDI soundfont (Debian's fluid-soundfont-gm), and encoded to OGG
Vorbis with oggenc (vorbis-tools) under a fixed stream serial. A looping piece carries its
loop in the Vorbis comments LOOPSTART and LOOPLENGTH (in samples), which SDL2_mixer honours;
the reverb that rings past the loop's end is folded back onto its start, so the seam is not
heard. The same package versions give the same files byte for byte.

    tools/gen_music.py [--out assets/music] [--soundfont /usr/share/sounds/sf2/FluidR3_GM.sf2]

Needs: fluidsynth, fluid-soundfont-gm, vorbis-tools (neither the game nor its tests run it;
its output is committed).
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 44100
TPQ = 480  # MIDI ticks per quarter note
DRUMS = 9  # the General MIDI percussion channel

# General MIDI programs
STRINGS, PIZZ, TREMOLO, HARP, FLUTE, OBOE, HORN, TRUMPET, BRASS, TIMPANI, CELLO, TAIKO, CHOIR = (
    48, 45, 44, 46, 73, 68, 60, 56, 61, 47, 42, 116, 52)
# General MIDI drums
KICK, SNARE, TOM_LO, TOM_HI, CYMBAL, TAMB = 36, 38, 45, 50, 49, 54

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def n(name):
    """'D4' -> 62, 'Bb3' -> 58, 'F#5' -> 78."""
    pc = NOTE[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        pc += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + pc


class Score:
    """Notes on channels, in beats; one tempo and 4/4 throughout."""

    def __init__(self, bpm):
        self.bpm = bpm
        self.events = []  # (tick, order, bytes)
        self.programs = {}

    def program(self, ch, prog, volume=100, pan=64):
        self.programs[ch] = (prog, volume, pan)

    def note(self, ch, beat, beats, pitch, vel=90):
        on = round(beat * TPQ)
        off = round((beat + beats) * TPQ) - 1
        self.events.append((on, 1, bytes([0x90 | ch, pitch, vel])))
        self.events.append((off, 0, bytes([0x80 | ch, pitch, 0])))

    def chord(self, ch, beat, beats, pitches, vel=80):
        for p in pitches:
            self.note(ch, beat, beats, p, vel)

    def line(self, ch, beat, notes, vel=90):
        """notes: [(name or None for a rest, beats), ...]; returns the beat after them."""
        for name, beats in notes:
            if name:
                self.note(ch, beat, beats * 0.95, n(name), vel)
            beat += beats
        return beat

    def midi(self):
        head = [(0, 0, b"\xff\x51\x03" + (60_000_000 // self.bpm).to_bytes(3, "big"))]
        for ch, (prog, vol, pan) in sorted(self.programs.items()):
            head.append((0, 0, bytes([0xC0 | ch, prog])))
            head.append((0, 0, bytes([0xB0 | ch, 7, vol])))
            head.append((0, 0, bytes([0xB0 | ch, 10, pan])))
        track = bytearray()
        last = 0
        for tick, _, data in head + sorted(self.events):
            track += varlen(tick - last) + data
            last = tick
        track += varlen(TPQ) + b"\xff\x2f\x00"
        return b"MThd" + struct.pack(">IHHH", 6, 0, 1, TPQ) + b"MTrk" + struct.pack(">I", len(track)) + bytes(track)

    def samples(self, beats):
        return round(beats * 60 * RATE / self.bpm)


def varlen(v):
    out = [v & 0x7F]
    v >>= 7
    while v:
        out.append(0x80 | (v & 0x7F))
        v >>= 7
    return bytes(reversed(out))


# The harmony every battle layer shares, one chord a bar: the Andalusian cadence in D minor,
# then a turn through F and G minor before it comes round.
BATTLE_BARS = ["Dm", "C", "Bb", "A", "Dm", "C", "Bb", "A", "Gm", "Dm", "Bb", "A",
               "Dm", "C", "Bb", "A", "F", "C", "Gm", "A", "Dm", "Bb", "Gm", "A"]
CHORDS = {
    "Dm": ["D3", "A3", "D4", "F4"], "C": ["C3", "G3", "C4", "E4"], "Bb": ["Bb2", "F3", "Bb3", "D4"],
    "A": ["A2", "E3", "A3", "C#4"], "Gm": ["G2", "D3", "G3", "Bb3"], "F": ["F2", "C3", "F3", "A3"],
}


def chord(name, up=0):
    return [n(x) + up for x in CHORDS[name]]


def battle(tense):
    """The battle theme, 24 bars at 120 a minute (48 s). Both layers have the same bars and
    harmony, so one can take over from the other at the same moment; the tense one adds
    brass, drums and strings that run in eighths."""
    s = Score(120)
    s.program(0, PIZZ if not tense else TREMOLO, 90)
    s.program(1, FLUTE, 95, 80)
    s.program(2, CELLO, 100, 48)
    s.program(3, HARP, 70, 90)
    if tense:
        s.program(4, BRASS, 95, 56)
        s.program(5, TIMPANI, 105)
        s.program(6, HORN, 90, 70)
    melody = [
        [("D5", 1.5), ("E5", 0.5), ("F5", 1), ("E5", 1)], [("E5", 1), ("D5", 1), ("C5", 1), ("E5", 1)],
        [("D5", 2), ("Bb4", 1), ("D5", 1)], [("C#5", 3), (None, 1)],
        [("A4", 1), ("D5", 1), ("F5", 1), ("A5", 1)], [("G5", 1.5), ("F5", 0.5), ("E5", 2)],
        [("F5", 1), ("E5", 1), ("D5", 1), ("Bb4", 1)], [("A4", 3), (None, 1)],
        [("G4", 1), ("Bb4", 1), ("D5", 1.5), ("C5", 0.5)], [("A4", 2), ("F4", 1), ("A4", 1)],
        [("Bb4", 1), ("D5", 1), ("F5", 1), ("D5", 1)], [("E5", 2), ("C#5", 2)],
        [("F5", 1.5), ("G5", 0.5), ("A5", 1), ("F5", 1)], [("G5", 1), ("E5", 1), ("C5", 2)],
        [("D5", 1), ("F5", 1), ("Bb5", 1.5), ("A5", 0.5)], [("A5", 3), (None, 1)],
        [("A5", 1), ("G5", 1), ("F5", 1), ("C5", 1)], [("E5", 1.5), ("D5", 0.5), ("C5", 2)],
        [("D5", 1), ("Bb4", 1), ("G4", 1), ("Bb4", 1)], [("C#5", 2), ("E5", 2)],
        [("F5", 2), ("E5", 1), ("D5", 1)], [("D5", 1), ("F5", 1), ("Bb4", 2)],
        [("G4", 1), ("A4", 1), ("Bb4", 1), ("G4", 1)], [("A4", 3), (None, 1)],
    ]
    for bar, name in enumerate(BATTLE_BARS):
        b = 4 * bar
        c = chord(name)
        root = c[0] - 12
        # cellos: the root on the beats, a fifth on the off-beats when tense
        for beat in range(4):
            s.note(2, b + beat, 0.9 if tense else 0.6, root if beat % 2 == 0 else c[1] - 12, 95 if beat == 0 else 80)
            if tense:
                s.note(2, b + beat + 0.5, 0.4, root, 70)
        # upper strings: plucked quarters when calm, running eighths when tense
        steps = 8 if tense else 4
        for i in range(steps):
            s.chord(0, b + i * 4 / steps, 4 / steps * 0.9, c[1:], 70 if i % (steps // 2) else 85)
        # harp arpeggio up the chord
        for i, p in enumerate(c + [c[2] + 12]):
            s.note(3, b + i * 0.5 + (2 if bar % 2 else 0), 1.5, p + 12, 60)
        # the tune: flute in the first half, an octave lower in the second when calm
        if bar < 12 or tense:
            s.line(1, b, melody[bar], 95)
        else:
            s.line(1, b, [(x and x[:-1] + str(int(x[-1]) - 1) if x else None, d) for x, d in melody[bar]], 85)
        if tense:
            # brass on the chord, punching on one and the and of two
            s.chord(4, b, 1.4, [p + 12 for p in c[1:]], 90)
            s.chord(4, b + 2.5, 1.4, [p + 12 for p in c[1:]], 80)
            s.line(6, b, [(x, d) for x, d in melody[bar]], 70) if bar >= 12 else None
            for beat in range(4):
                s.note(5, b + beat, 0.5, root + 12 if beat != 3 else c[1], 100 if beat == 0 else 80)
            for i in range(8):
                s.note(DRUMS, b + i * 0.5, 0.2, SNARE if i % 4 == 2 else (KICK if i % 4 == 0 else TAMB), 90 if i % 2 == 0 else 60)
            if bar % 4 == 3:
                for i in range(4):
                    s.note(DRUMS, b + 2 + i * 0.5, 0.3, TOM_HI if i < 2 else TOM_LO, 100)
            if bar % 8 == 0:
                s.note(DRUMS, b, 2, CYMBAL, 90)
        else:
            s.note(DRUMS, b, 0.5, KICK, 70)
            s.note(DRUMS, b + 2, 0.5, TOM_LO, 55)
    return s, 0, 4 * len(BATTLE_BARS)


def title():
    """The title theme: two bars of horn call, then 20 bars in D minor at 96 a minute that
    loop (50 s), slow strings under a flute and oboe tune."""
    s = Score(96)
    s.program(0, STRINGS, 85)
    s.program(1, FLUTE, 95, 76)
    s.program(2, OBOE, 90, 52)
    s.program(3, HARP, 80, 90)
    s.program(4, HORN, 95, 60)
    s.program(5, TIMPANI, 90)
    s.program(6, CHOIR, 60)
    # the call: D A D, answered
    s.line(4, 0, [("D4", 1), ("A4", 1), ("D5", 2), ("C5", 1), ("A4", 1), ("D4", 2)], 95)
    s.note(5, 0, 1, n("D3"), 100)
    s.note(5, 4, 1, n("A2"), 90)
    bars = ["Dm", "Dm", "C", "C", "Bb", "Bb", "A", "A", "Dm", "F", "C", "Gm",
            "Bb", "F", "Gm", "A", "Dm", "C", "Bb", "A"]
    tune = [
        [("D5", 2), ("F5", 1), ("E5", 1)], [("D5", 3), ("A4", 1)], [("C5", 2), ("E5", 1), ("G5", 1)], [("E5", 4)],
        [("F5", 1.5), ("E5", 0.5), ("D5", 1), ("F5", 1)], [("D5", 4)], [("C#5", 2), ("E5", 2)], [("A4", 4)],
        [("A5", 2), ("G5", 1), ("F5", 1)], [("F5", 2), ("C5", 2)], [("E5", 1), ("G5", 1), ("C6", 2)], [("Bb5", 2), ("G5", 2)],
        [("F5", 1), ("D5", 1), ("F5", 1), ("Bb5", 1)], [("A5", 4)], [("G5", 1), ("F5", 1), ("E5", 1), ("D5", 1)], [("C#5", 4)],
        [("D5", 1.5), ("E5", 0.5), ("F5", 2)], [("E5", 1), ("D5", 1), ("C5", 2)], [("D5", 2), ("Bb4", 2)], [("A4", 3), (None, 1)],
    ]
    start = 8
    for bar, name in enumerate(bars):
        b = start + 4 * bar
        c = chord(name)
        s.chord(0, b, 3.9, c, 70)
        s.note(0, b, 3.9, c[0] - 12, 70)
        for i, p in enumerate([c[0], c[1], c[2], c[3], c[2] + 12, c[3], c[2], c[1]]):
            s.note(3, b + i * 0.5, 1.0, p + 12, 55)
        voice = 1 if (bar // 4) % 2 == 0 else 2
        s.line(voice, b, tune[bar], 90)
        if bar >= 8:
            s.chord(6, b, 3.9, c[1:], 50)
        if bar % 4 == 0:
            s.note(5, b, 1, c[0] - 12 if c[0] - 12 >= n("F2") else c[0], 80)
    return s, start, 4 * len(bars)


def victory():
    """The victory cue: a trumpet fanfare in D major over a drum roll, about 6 s."""
    s = Score(112)
    s.program(0, TRUMPET, 110, 56)
    s.program(1, BRASS, 95, 72)
    s.program(2, STRINGS, 90)
    s.program(3, TIMPANI, 110)
    s.line(0, 0, [("A4", 0.5), ("A4", 0.5), ("D5", 1), ("F#5", 1), ("A5", 1.5), ("F#5", 0.5), ("A5", 4)], 110)
    s.chord(1, 0, 2, [n("D4"), n("F#4"), n("A4")], 90)
    s.chord(1, 2, 1.5, [n("E4"), n("G4"), n("C#5")], 90)
    s.chord(1, 4, 4, [n("D4"), n("F#4"), n("A4"), n("D5")], 100)
    s.chord(2, 0, 4, [n("D3"), n("A3"), n("F#4")], 80)
    s.chord(2, 4, 4.5, [n("D3"), n("A3"), n("D4"), n("F#4"), n("A4")], 95)
    for i in range(16):
        s.note(3, i * 0.25, 0.2, n("A2"), 60 + 3 * i)
    s.note(3, 4, 2, n("D3"), 120)
    s.note(DRUMS, 4, 3, CYMBAL, 110)
    return s, None, 10


def defeat():
    """The defeat cue: a horn and low strings falling through D minor, about 6 s."""
    s = Score(72)
    s.program(0, HORN, 100, 60)
    s.program(1, STRINGS, 85)
    s.program(2, CELLO, 100)
    s.program(3, TIMPANI, 90)
    s.line(0, 0, [("A4", 1), ("G4", 0.5), ("F4", 0.5), ("E4", 1), ("D4", 3)], 95)
    s.chord(1, 0, 2, [n("D4"), n("F4"), n("A4")], 75)
    s.chord(1, 2, 1.5, [n("C#4"), n("E4"), n("G4")], 75)
    s.chord(1, 3.5, 2.5, [n("A3"), n("D4"), n("F4")], 65)
    s.line(2, 0, [("D3", 2), ("A2", 1.5), ("D2", 2.5)], 95)
    s.note(3, 0, 1, n("D3"), 100)
    s.note(3, 3.5, 2, n("D2") + 12, 80)
    return s, None, 6.5


# name, the piece, the OGG stream's serial number
PIECES = [
    ("titulo", title, 1701),
    ("batalla_calma", lambda: battle(False), 1702),
    ("batalla_tensa", lambda: battle(True), 1703),
    ("victoria", victory, 1704),
    ("derrota", defeat, 1705),
]


def render(score, soundfont, tmp, name):
    mid = os.path.join(tmp, name + ".mid")
    wav = os.path.join(tmp, name + ".wav")
    with open(mid, "wb") as f:
        f.write(score.midi())
    subprocess.run(["fluidsynth", "-n", "-i", "-q", "-g", "0.45", "-r", str(RATE), "-o", "synth.cpu-cores=1",
                    "-F", wav, "-T", "wav", "-O", "s16", soundfont, mid], check=True, stdout=subprocess.DEVNULL)
    with wave.open(wav, "rb") as w:
        assert w.getnchannels() == 2 and w.getsampwidth() == 2 and w.getframerate() == RATE
        return list(struct.unpack("<%dh" % (w.getnframes() * 2), w.readframes(w.getnframes())))


def shape(data, score, loop_start, length_beats):
    """Cuts a looping piece at its loop's end, folding what rings on past it onto the loop's
    start; a cue keeps one second of its ring and fades it out."""
    if loop_start is not None:
        start = score.samples(loop_start)
        end = score.samples(loop_start + length_beats)
        out = data[:2 * end]
        tail = data[2 * end:]
        for i, v in enumerate(tail[:2 * (end - start)]):
            j = 2 * start + i
            out[j] = max(-32768, min(32767, out[j] + v))
        return out, start, end - start
    end = min(len(data) // 2, score.samples(length_beats) + RATE)
    out = data[:2 * end]
    fade = RATE // 2
    for k in range(fade):
        g = (fade - k) / fade
        for c in (0, 1):
            i = 2 * (end - fade + k) + c
            out[i] = int(out[i] * g)
    return out, None, None


PEAK = 0.6  # every piece is brought to this peak, leaving room for the effects over it


def normalise(data):
    g = PEAK * 32767 / max(1, max(abs(v) for v in data))
    return [int(round(v * g)) for v in data]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(here, "..", "assets", "music"))
    ap.add_argument("--soundfont", default="/usr/share/sounds/sf2/FluidR3_GM.sf2")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, piece, serial in PIECES:
            score, loop_start, length = piece()
            data, start, loop = shape(render(score, args.soundfont, tmp, name), score, loop_start, length)
            data = normalise(data)
            wav = os.path.join(tmp, name + "_cut.wav")
            with wave.open(wav, "wb") as w:
                w.setnchannels(2)
                w.setsampwidth(2)
                w.setframerate(RATE)
                w.writeframes(struct.pack("<%dh" % len(data), *data))
            cmd = ["oggenc", "-Q", "-q", "2", "--serial", str(serial), "-c", "TITLE=" + name,
                   "-c", "COMMENT=generated by tools/gen_music.py from its score; do not edit"]
            if start is not None:
                cmd += ["-c", "LOOPSTART=%d" % start, "-c", "LOOPLENGTH=%d" % loop]
            out = os.path.join(args.out, name + ".ogg")
            subprocess.run(cmd + ["-o", out, wav], check=True)
            peak = max(abs(v) for v in data) / 32768
            print("%s: %.1f s, %d bytes, peak %.2f%s" % (out, len(data) / 2 / RATE, os.path.getsize(out), peak,
                  "" if start is None else ", loop %d+%d" % (start, loop)), file=sys.stderr)


if __name__ == "__main__":
    main()
