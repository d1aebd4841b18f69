#!/usr/bin/env python3
"""Writes the demo song of `make run`: ode_to_joy.mid and its lyric file ode_to_joy.lrc.

The melody is the "Ode to Joy" theme from the finale of Beethoven's ninth symphony (public
domain), 16 bars in D major at 120 beats a minute after one bar of introduction: 34 seconds
plus a one-second ring-out. A flute sings the theme over a piano that plays bass and after-beat
chords. General MIDI, format 1, standard library only.

The lyric file's stamps come from the same note list: one line per two-bar phrase, stamped at
the phrase's first note. The German words are Schiller's (public domain), the Japanese and
English lines our own; two lines are too wide for the title label and break in two in the
large layout (one of them at its ideographic space). The file is UTF-8 without a byte order mark.
"""
from pathlib import Path
import struct

HERE = Path(__file__).resolve().parent
PPQ = 480
BEATS_PER_MINUTE = 120
INTRO_BEATS = 4
RING_OUT_BEATS = 2

# MIDI note numbers.
A3, D4, E4, FS4, G4, A4 = 57, 62, 64, 66, 67, 69

# (note, beats), bar by bar.
THEME = [
    (FS4, 1), (FS4, 1), (G4, 1), (A4, 1),
    (A4, 1), (G4, 1), (FS4, 1), (E4, 1),
    (D4, 1), (D4, 1), (E4, 1), (FS4, 1),
    (FS4, 1.5), (E4, 0.5), (E4, 2),
    (FS4, 1), (FS4, 1), (G4, 1), (A4, 1),
    (A4, 1), (G4, 1), (FS4, 1), (E4, 1),
    (D4, 1), (D4, 1), (E4, 1), (FS4, 1),
    (E4, 1.5), (D4, 0.5), (D4, 2),
    (E4, 1), (E4, 1), (FS4, 1), (D4, 1),
    (E4, 1), (FS4, 0.5), (G4, 0.5), (FS4, 1), (D4, 1),
    (E4, 1), (FS4, 0.5), (G4, 0.5), (FS4, 1), (E4, 1),
    (D4, 1), (E4, 1), (A3, 2),
    (FS4, 1), (FS4, 1), (G4, 1), (A4, 1),
    (A4, 1), (G4, 1), (FS4, 1), (E4, 1),
    (D4, 1), (D4, 1), (E4, 1), (FS4, 1),
    (E4, 1.5), (D4, 0.5), (D4, 2),
]

# (bass, chord) for each half bar: the introduction, then the 16 bars of the theme.
CHORDS = {
    "D": (50, (54, 57, 62)),
    "A": (45, (52, 57, 61)),
    "E7": (40, (56, 59, 62)),
}
HARMONY = ["D", "D"] + [
    "D", "D", "D", "A", "D", "D", "D", "A",
    "D", "D", "D", "A", "D", "D", "A", "D",
    "A", "D", "A", "D", "A", "D", "E7", "A",
    "D", "D", "D", "A", "D", "D", "A", "D",
]

# The title label of the large layout is about 290 px wide in the 14.25 pt stand-in font, where a Latin
# letter takes about 9.5 px and a Japanese character 19 px: lines 5 and 7 are too wide and
# split (line 5 at its ideographic space, line 7 after "of "), the rest fit.
LYRICS = [
    "Freude schöner Götterfunken",
    "Tochter aus Elysium",
    "Wir betreten feuertrunken",
    "Himmlische dein Heiligtum",
    "よろこびの歌を\u3000みんなで声をあわせて歌おう",
    "空いっぱいに響けこの歌",
    "Join the song of joy and sing it all together",
    "Alle Menschen werden Brüder",
]
BEATS_PER_LINE = 8


def ticks(beats):
    return round(beats * PPQ)


def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def track(events, end=0):
    """events: (tick, order, bytes); at one tick, lower order first (note-offs before ons).
    The track ends at its last event or at `end`, whichever is later."""
    data = b""
    now = 0
    for tick, _, message in sorted(events, key=lambda e: (e[0], e[1])):
        data += variable_length(tick - now) + message
        now = tick
    data += variable_length(max(end - now, 0)) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + data


def note(events, channel, pitch, velocity, start, length):
    events.append((start, 1, bytes([0x90 | channel, pitch, velocity])))
    events.append((start + length, 0, bytes([0x80 | channel, pitch, 0])))


def meta_text(kind, text):
    raw = text.encode("ascii")
    return b"\xff" + bytes([kind]) + variable_length(len(raw)) + raw


def melody_track():
    events = [(0, 0, meta_text(0x03, "Melody")), (0, 0, bytes([0xC0, 73]))]  # flute
    start = ticks(INTRO_BEATS)
    for pitch, beats in THEME:
        note(events, 0, pitch, 112, start, ticks(beats * 0.92))
        start += ticks(beats)
    return track(events)


def accompaniment_track():
    events = [(0, 0, meta_text(0x03, "Piano")), (0, 0, bytes([0xC1, 0]))]  # grand piano
    for half, name in enumerate(HARMONY):
        bass, chord = CHORDS[name]
        start = ticks(half * 2)
        last = half == len(HARMONY) - 1
        note(events, 1, bass, 92, start, ticks(2 if last else 0.9))
        for pitch in chord:
            note(events, 1, pitch, 68, start + ticks(1), ticks(1 if last else 0.8))
    return track(events)


def tempo_track():
    tempo = 60_000_000 // BEATS_PER_MINUTE
    events = [
        (0, 0, meta_text(0x03, "Ode to Joy")),
        (0, 0, b"\xff\x58\x04\x04\x02\x18\x08"),  # 4/4
        (0, 0, b"\xff\x59\x02\x02\x00"),  # D major
        (0, 0, b"\xff\x51\x03" + tempo.to_bytes(3, "big")),
    ]
    # Two beats of silence after the last note, so the final chord rings out before the end.
    return track(events, end=ticks(INTRO_BEATS + 64 + RING_OUT_BEATS))


def lyric_stamp(beat):
    centiseconds = round(beat * 60 / BEATS_PER_MINUTE * 100)
    minutes, rest = divmod(centiseconds, 6000)
    return f"[{minutes:02d}:{rest // 100:02d}.{rest % 100:02d}]"


def main():
    assert sum(beats for _, beats in THEME) == 64
    assert len(HARMONY) * 2 == INTRO_BEATS + 64
    header = b"MThd" + struct.pack(">IHHH", 6, 1, 3, PPQ)
    song = header + tempo_track() + melody_track() + accompaniment_track()
    (HERE / "ode_to_joy.mid").write_bytes(song)

    # Each line is stamped at the first melody note of its phrase.
    onsets, beat = [], 0
    for _, beats in THEME:
        onsets.append(beat)
        beat += beats
    lines = []
    for i, text in enumerate(LYRICS):
        first_note = min(o for o in onsets if o >= i * BEATS_PER_LINE)
        lines.append(lyric_stamp(INTRO_BEATS + first_note) + text)
    (HERE / "ode_to_joy.lrc").write_text("".join(l + "\n" for l in lines), encoding="utf-8")


if __name__ == "__main__":
    main()
