#!/usr/bin/env python3
"""Plays the same files in Quillbox, in the players people would pick instead and in the bare
GStreamer pipeline that does the same decode and output with nothing else (the floor), and
prints what each costs: CPU seconds (user + system of the process and every child it reaped),
peak resident memory, the time from launch to the first sound that reaches the sound server
and, for video, to the first picture on the screen.

    compare_with_peers.py QUILLBOX [--rounds N] [--seconds S] [--rows mp3,wma,...] [--work DIR]

Everything runs on a private X server (Xvfb, 1280 x 1024), a private session bus and a private
PulseAudio server whose only sink is a null sink, so the players decode, mix and keep time exactly as on a desktop, and
the script can listen to the sink's monitor for the first sound and read the screen for the
first picture (first_picture.c, built here: no peer's pipeline can be probed from outside).

The files are made here, S + 10 s long so that no player reaches the end: a 192 kbps MP3, a WMA,
a WAV and an AU of the same noisy tone, a General MIDI song of nine instruments on nine tracks
with drums (make_midi), and a 640 x 480 test pattern with sound as MPEG-1, AVI (MPEG-4 part 2
with MP3) and WMV. Each round plays every file in every player that can play it, one after the
other (interleaved, so a drift of the machine's speed touches all players alike), for S seconds;
then the player is asked to quit (SIGTERM; gst-play-1.0 and gst-launch-1.0 get SIGINT). A round
of two seconds each, not measured, goes first: it leaves the caches every later start finds.

Video plays full screen in every player: the picture scaled to 1280 x 960 on the 1280 x 1024
screen. gst-play-1.0 and the floor have no full-screen switch and get a sink that scales to that
size; ffplay's -fs leaves a small window where no window manager runs, so it gets the screen's
size and place instead.

The figures are medians over the rounds with their spread (min-max); each ratio is the median
of the round-by-round ratios (to the best peer of that round: the lowest of gst-play-1.0, mpv
and ffplay).
"""
import argparse
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

RATE = 44100
WIDTH, HEIGHT = 640, 480
SCREEN = (1280, 1024)
FITTED = (1280, 960)  # 640 x 480 scaled to fill the screen's width, keeping its shape
PEERS = ("gst-play-1.0", "mpv", "ffplay")
AUDIO_ROWS = ("mp3", "wma", "wav", "au")
VIDEO_ROWS = ("mpeg", "avi", "wmv")
ROWS = AUDIO_ROWS + ("midi",) + VIDEO_ROWS
ROW_TITLES = {"mp3": "MP3 CBR 192k", "wma": "WMA 128k", "wav": "WAV 16-bit", "au": "AU 16-bit",
              "midi": "MIDI 9 tracks", "mpeg": "MPEG-1 640x480", "avi": "AVI MPEG-4 ASP",
              "wmv": "WMV 640x480"}
EXTENSIONS = {"mp3": "mp3", "wma": "wma", "wav": "wav", "au": "au", "midi": "mid",
              "mpeg": "mpg", "avi": "avi", "wmv": "wmv"}


def ffmpeg(*arguments):
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", *arguments],
                   check=True)


def noisy_tone(seconds):
    # A tone with a little noise on it, so the encoders spend their bits as on music.
    return ["-f", "lavfi", "-i", f"sine=frequency=440:duration={seconds}:sample_rate={RATE}",
            "-f", "lavfi", "-i", f"anoisesrc=color=pink:amplitude=0.05:duration={seconds}",
            "-filter_complex", "amix=inputs=2:normalize=0", "-ac", "2", "-ar", str(RATE)]


def make_audio(kind, path, seconds):
    codec = {"mp3": ["-c:a", "libmp3lame", "-b:a", "192k"],
             "wma": ["-c:a", "wmav2", "-b:a", "128k"],
             "wav": ["-c:a", "pcm_s16le"],
             "au": ["-c:a", "pcm_s16be"]}[kind]
    ffmpeg(*noisy_tone(seconds), *codec, path)


def make_video(kind, path, seconds):
    # A moving test pattern with grain on it, so the encoders spend their bits as on footage.
    picture = ["-f", "lavfi", "-i",
               f"testsrc=size={WIDTH}x{HEIGHT}:rate=25:duration={seconds},"
               "noise=alls=12:allf=t"]
    sound = ["-f", "lavfi", "-i", f"sine=frequency=660:duration={seconds}:sample_rate={RATE}"]
    codecs = {"mpeg": ["-c:v", "mpeg1video", "-b:v", "1500k", "-c:a", "mp2", "-b:a", "192k",
                       "-f", "mpeg"],
              "avi": ["-c:v", "mpeg4", "-vtag", "XVID", "-bf", "2", "-b:v", "1500k", "-c:a", "libmp3lame",
                      "-b:a", "128k"],
              "wmv": ["-c:v", "wmv2", "-b:v", "1500k", "-c:a", "wmav2", "-b:a", "128k"]}[kind]
    ffmpeg(*picture, *sound, *codecs, "-ac", "2", "-ar", str(RATE), path)


def make_midi(path, seconds):
    """A format-1 General MIDI song at 120 beats a minute: a tempo track and nine instrument
    tracks (piano, strings, bass, brass, guitar, flute, organ, choir on channels 1-8 and drums
    on channel 10) over a I-V-vi-IV progression in C, everything sounding from tick 0."""
    ppq, tempo = 480, 500000
    beat = ppq
    bars = max(1, int(seconds * 2 / 4) + 1)  # 2 beats a second, 4 beats a bar

    def var(n):
        out = [n & 0x7F]
        n >>= 7
        while n:
            out.insert(0, 0x80 | (n & 0x7F))
            n >>= 7
        return bytes(out)

    def track(events, name):
        """events: (tick, bytes); a note-off sorts before a note-on at the same tick."""
        body = bytearray(var(0) + b"\xff\x03" + var(len(name)) + name.encode())
        now = 0
        for tick, data in sorted(events, key=lambda e: (e[0], e[1][0] & 0xF0 != 0x80)):
            body += var(tick - now) + data
            now = tick
        body += var(0) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + body

    def note(events, channel, start, length, key, velocity):
        events.append((start, bytes([0x90 | channel, key, velocity])))
        events.append((start + length, bytes([0x80 | channel, key, 0])))

    progression = [(48, (60, 64, 67)), (43, (59, 62, 67)), (45, (60, 64, 69)),
                   (41, (60, 65, 69))]  # C, G, Am, F: bass root, chord
    melody = [76, 74, 72, 74, 76, 76, 76, 74, 74, 76, 74, 72, 79, 77, 76, 74]
    parts = {  # name: (channel, program)
        "Piano": (0, 0), "Strings": (1, 48), "Bass": (2, 33), "Brass": (3, 61),
        "Guitar": (4, 25), "Flute": (5, 73), "Organ": (6, 16), "Choir": (7, 52),
        "Drums": (9, 0)}
    events = {name: [(0, bytes([0xC0 | ch, program]))] if ch != 9 else []
              for name, (ch, program) in parts.items()}
    for bar in range(bars):
        root, chord = progression[bar % len(progression)]
        start = bar * 4 * beat
        for i in range(8):  # piano: broken chord in eighths
            note(events["Piano"], 0, start + i * beat // 2, beat // 2 - 10,
                 chord[i % 3] + (12 if i >= 4 else 0), 80)
        for key in chord:  # strings, organ and choir hold the chord a bar long
            note(events["Strings"], 1, start, 4 * beat - 10, key, 60)
            note(events["Organ"], 6, start, 4 * beat - 10, key - 12, 45)
            note(events["Choir"], 7, start, 4 * beat - 10, key + 12, 50)
        for i in range(8):  # bass: root and its octave in eighths
            note(events["Bass"], 2, start + i * beat // 2, beat // 2 - 20,
                 root + (12 if i % 2 else 0), 95)
        for i in (0, 3):  # brass stabs on beats 1 and 4
            for key in chord:
                note(events["Brass"], 3, start + i * beat, beat // 2, key, 85)
        for i in range(4):  # guitar strum on every beat, strings a few ticks apart
            for n, key in enumerate(chord + (chord[0] + 12,)):
                note(events["Guitar"], 4, start + i * beat + n * 8, beat - 40, key - 12, 70)
        for i in range(4):  # flute: the tune in quarters
            note(events["Flute"], 5, start + i * beat, beat - 20,
                 melody[(bar * 4 + i) % len(melody)], 90)
        for i in range(8):  # drums: kick on 1 and 3, snare on 2 and 4, hats in eighths
            tick = start + i * beat // 2
            note(events["Drums"], 9, tick, 60, 42, 70)
            if i in (0, 4):
                note(events["Drums"], 9, tick, 60, 36, 110)
            if i in (2, 6):
                note(events["Drums"], 9, tick, 60, 38, 100)
        if bar % 4 == 0:
            note(events["Drums"], 9, start, 120, 49, 100)  # crash at each turn

    tempo_track = track([(0, b"\xff\x51\x03" + tempo.to_bytes(3, "big")),
                         (0, b"\xff\x58\x04\x04\x02\x18\x08")], "Tempo")
    with open(path, "wb") as out:
        out.write(b"MThd" + struct.pack(">IHHH", 6, 1, 1 + len(parts), ppq))
        out.write(tempo_track)
        for name in parts:
            out.write(track(events[name], name))


def make_file(kind, path, seconds):
    if kind in AUDIO_ROWS:
        make_audio(kind, path, seconds)
    elif kind == "midi":
        make_midi(path, seconds)
    else:
        make_video(kind, path, seconds)


class Desktop:
    """A private X server, a private session bus and a private PulseAudio server with one null
    sink: what a desktop session offers every player. Without the bus, a player that looks for
    one (Quillbox's media controls, the toolkit's accessibility) would autolaunch a bus daemon
    of its own and be charged for it."""

    def __init__(self, work):
        self.work = work
        read_end, write_end = os.pipe()
        self.x = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
             "-screen", "0", "%dx%dx24" % SCREEN],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        display = b""
        while not display.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                raise SystemExit("Xvfb did not start")
            display += chunk
        os.close(read_end)

        runtime = os.path.join(work, "runtime")
        os.makedirs(runtime, mode=0o700)
        socket = os.path.join(runtime, "pulse")
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": ":" + display.decode().strip(),
            "XDG_RUNTIME_DIR": runtime,
            "HOME": work,
            "PULSE_SERVER": "unix:" + socket,
            "PULSE_RUNTIME_PATH": runtime,
            "PULSE_SINK": "bench",
        })
        self.bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
             "--address=unix:path=" + os.path.join(runtime, "bus")],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        address = self.bus.stdout.readline().strip()
        if not address:
            raise SystemExit("dbus-daemon did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.pulse = subprocess.Popen(
            ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-n",
             "--use-pid-file=no", "--log-target=stderr", "--log-level=0",
             "-L", "module-null-sink sink_name=bench rate=%d" % RATE,
             "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket,
             "-L", "module-always-sink"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if subprocess.run(["pactl", "info"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                break
            time.sleep(0.05)
        else:
            raise SystemExit("PulseAudio did not start")

    def close(self):
        for process in (self.pulse, self.bus, self.x):
            process.terminate()
            process.wait()


class FirstSound:
    """Listens to the null sink's monitor; remembers when the first audible block arrived."""

    def __init__(self, env):
        self.heard = None
        self.recorder = subprocess.Popen(
            ["parec", "-d", "bench.monitor", "--raw", "--format=s16le", "--channels=1",
             "--rate=%d" % RATE, "--latency-msec=5"],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.armed = threading.Event()
        self.thread = threading.Thread(target=self._listen, daemon=True)
        self.thread.start()
        self.armed.wait(5)

    def _listen(self):
        block = RATE // 200 * 2  # 5 ms of mono samples
        stream = self.recorder.stdout
        while True:
            data = stream.read(block)
            if not data:
                return
            self.armed.set()
            if self.heard is None:
                samples = struct.unpack("<%dh" % (len(data) // 2), data)
                if max(abs(s) for s in samples) > 300:
                    self.heard = time.monotonic()

    def close(self):
        self.recorder.terminate()
        self.recorder.wait()


class FirstPicture:
    """Runs first_picture beside a video player: the time the picture first showed."""

    def __init__(self, probe, env, seconds):
        self.process = subprocess.Popen([probe, str(seconds)], env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True)
        if self.process.stdout.readline().strip() != "ready":
            raise SystemExit("first_picture could not read the screen")

    def seen(self):
        """When the picture showed (time.monotonic()), or None; waits for the probe's end."""
        line = self.process.stdout.readline().strip()
        self.process.wait()
        return float(line) if line and line != "none" else None


def build_probe(work):
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "first_picture.c")
    probe = os.path.join(work, "first_picture")
    subprocess.run(["cc", "-O2", "-o", probe, source, "-lX11"], check=True)
    return probe


def floor_pipeline(kind, path):
    """gst-launch-1.0's bare decode and output of the file: what any player on GStreamer pays."""
    audio = ["audioconvert", "!", "audioresample", "!", "pulsesink"]
    source = ["filesrc", f"location={path}", "!", "decodebin", "name=d"]
    if kind not in VIDEO_ROWS:
        return ["gst-launch-1.0", "-q", *source, "!", *audio]
    video = ["videoconvert", "!", "videoscale", "!",
             "video/x-raw,width=%d,height=%d" % FITTED, "!", "ximagesink"]
    return ["gst-launch-1.0", "-q", *source, "d.", "!", "queue", "!", *audio,
            "d.", "!", "queue", "!", *video]


def players(quillbox, kind, path):
    """(name, command, quit signal) of every player that can play this kind of file."""
    rows = [("quillbox", [quillbox, path], signal.SIGTERM)]
    if kind in VIDEO_ROWS:
        rows += [("gst-play-1.0", ["gst-play-1.0", "--no-interactive", "-q",
                                   "--videosink=videoscale ! video/x-raw,width=%d,height=%d "
                                   "! ximagesink" % FITTED, path], signal.SIGINT),
                 ("mpv", ["mpv", "--no-config", "--really-quiet", "--vo=x11", "--ao=pulse",
                          "--fs", path], signal.SIGTERM),
                 ("ffplay", ["ffplay", "-x", str(SCREEN[0]), "-y", str(SCREEN[1]), "-left", "0",
                             "-top", "0", "-autoexit", "-loglevel", "quiet", path],
                  signal.SIGTERM)]
    elif kind == "midi":
        # Neither mpv nor ffplay decodes MIDI; FluidSynth's own player does, when installed.
        rows += [("gst-play-1.0", ["gst-play-1.0", "--no-interactive", "-q", path],
                  signal.SIGINT)]
        soundfont = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
        if os.path.exists(soundfont):
            rows += [("fluidsynth", ["fluidsynth", "-q", "-i", "-a", "pulseaudio", "-r",
                                     str(RATE), soundfont, path], signal.SIGTERM)]
    else:
        rows += [("gst-play-1.0", ["gst-play-1.0", "--no-interactive", "-q", path],
                  signal.SIGINT),
                 ("mpv", ["mpv", "--no-config", "--really-quiet", "--no-video", "--ao=pulse",
                          path], signal.SIGTERM),
                 ("ffplay", ["ffplay", "-nodisp", "-autoexit", "-loglevel", "quiet", path],
                  signal.SIGTERM)]
    rows += [("floor", floor_pipeline(kind, path), signal.SIGINT)]
    return [row for row in rows if shutil.which(row[1][0]) or os.path.exists(row[1][0])]


def software_gl(pid):
    """True when the process has Mesa's software rasteriser mapped (GL drawn on the CPU)."""
    try:
        with open(f"/proc/{pid}/maps") as maps:
            text = maps.read()
    except OSError:
        return False
    return "swrast_dri" in text or "libgallium" in text or "llvmpipe" in text


def play(desktop, command, seconds, quit_signal, probe=None):
    listener = FirstSound(desktop.env)
    watcher = FirstPicture(probe, desktop.env, seconds) if probe else None
    start = time.monotonic()
    process = subprocess.Popen(command, env=desktop.env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(seconds / 2)
    gl = software_gl(process.pid)
    time.sleep(seconds - seconds / 2)
    process.send_signal(quit_signal)
    deadline = time.monotonic() + 5
    status = rusage = None
    while time.monotonic() < deadline:
        pid, status, rusage = os.wait4(process.pid, os.WNOHANG)
        if pid:
            break
        time.sleep(0.02)
    else:
        process.kill()
        _, status, rusage = os.wait4(process.pid, 0)
    process.returncode = 0  # reaped by wait4
    listener.close()
    seen = watcher.seen() if watcher else None
    return {"cpu": rusage.ru_utime + rusage.ru_stime, "rss": rusage.ru_maxrss / 1024,
            "sound": listener.heard - start if listener.heard else None,
            "picture": seen - start if seen else None, "gl": gl}


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def spread(runs, key, digits):
    values = [r[key] for r in runs if r[key] is not None]
    if not values:
        return "—"
    middle = f"{statistics.median(values):.{digits}f}"
    if len(values) == 1:
        return middle
    return f"{middle} ({min(values):.{digits}f}–{max(values):.{digits}f})"


def paired_ratio(runs, others, key):
    """Median over the rounds of runs[i][key] ÷ the lowest of others' values in round i."""
    ratios = []
    for i, run in enumerate(runs):
        values = [o[i][key] for o in others if i < len(o) and o[i][key]]
        if run[key] is not None and values:
            ratios.append(run[key] / min(values))
    return median(ratios)


def fmt(value, digits=2):
    return "—" if value is None else f"{value:.{digits}f}"


def report(results, rows, seconds, rounds, loads):
    print(f"\n{seconds:g} s of playback from launch; median (min–max) of {rounds} interleaved "
          "rounds after a warm-up. CPU: user + system seconds of the player and every child it "
          "reaped; peak MB: its largest resident set; first sound: launch to the first audible "
          "block at the sound server; first picture: launch to the first coloured picture on "
          "the screen (10 ms resolution).")
    print("Load average (1, 5, 15 min) at the start: %.2f %.2f %.2f; at the end: "
          "%.2f %.2f %.2f; CPUs: %d" % (*loads[0], *loads[1], os.cpu_count()))
    for kind in rows:
        names = [name for (k, name) in results if k == kind]
        if not names:
            continue
        print(f"\n{ROW_TITLES[kind]}")
        print(f"  {'player':13} {'CPU s':>20} {'peak MB':>20} {'first sound s':>22} "
              f"{'first picture s':>22}")
        for name in names:
            runs = results[(kind, name)]
            print(f"  {name:13} {spread(runs, 'cpu', 2):>20} {spread(runs, 'rss', 1):>20} "
                  f"{spread(runs, 'sound', 3):>22} {spread(runs, 'picture', 3):>22}")
        if any(r["gl"] for r in results.get((kind, "ffplay"), [])):
            print("  ffplay draws through OpenGL, here Mesa's software renderer: its CPU "
                  "includes rendering that a GPU would do")

    print("\nRatios of Quillbox (medians of round-by-round ratios; best peer: the lowest "
          "of the round)")
    header = (f"{'work':16} {'CPU ÷ best peer':>16} {'÷ floor':>8} {'MB ÷ best peer':>15} "
              f"{'sound ÷ gst-play':>17} {'picture ÷ gst-play':>19}  goals")
    print(header)
    for kind in rows:
        ours = results.get((kind, "quillbox"))
        if not ours:
            continue
        peers = [results[(kind, p)] for p in PEERS + ("fluidsynth",) if (kind, p) in results]
        floor = [results[(kind, "floor")]] if (kind, "floor") in results else []
        gst_play = [results[(kind, "gst-play-1.0")]] if (kind, "gst-play-1.0") in results else []
        cpu_peer = paired_ratio(ours, peers, "cpu")
        cpu_floor = paired_ratio(ours, floor, "cpu")
        rss_peer = paired_ratio(ours, peers, "rss")
        sound = paired_ratio(ours, gst_play, "sound")
        picture = paired_ratio(ours, gst_play, "picture") if kind in VIDEO_ROWS else None
        goals = []

        def goal(label, value, limit):
            if value is not None:
                goals.append(f"{label} {'met' if value <= limit else 'MISSED'}")

        if kind in AUDIO_ROWS:
            goal("CPU≤1.0×peer", cpu_peer, 1.0)
            goal("CPU≤1.6×floor", cpu_floor, 1.6)
        elif kind in VIDEO_ROWS:
            goal("CPU≤1.1×floor", cpu_floor, 1.1)
        else:
            goal("CPU≤floor", cpu_floor, 1.0)
        if kind == "wma":
            goal("MB≤peer", rss_peer, 1.0)
        goal("sound≤gst-play", sound, 1.0)
        goal("picture≤gst-play", picture, 1.0)
        print(f"{ROW_TITLES[kind]:16} {fmt(cpu_peer):>16} {fmt(cpu_floor):>8} "
              f"{fmt(rss_peer):>15} {fmt(sound):>17} {fmt(picture):>19}  {', '.join(goals)}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("quillbox")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--rows", default="",
                        help="the rows to run, by comma or space: " + " ".join(ROWS))
    parser.add_argument("--work")
    args = parser.parse_args()
    rows = [r for r in args.rows.replace(",", " ").split()] or list(ROWS)
    unknown = [r for r in rows if r not in ROWS]
    if unknown:
        raise SystemExit(f"unknown rows {' '.join(unknown)}; known: {' '.join(ROWS)}")
    quillbox = os.path.abspath(args.quillbox)
    for tool in ("Xvfb", "dbus-daemon", "pulseaudio", "pactl", "parec", "ffmpeg", "gst-play-1.0",
                 "gst-launch-1.0", "cc"):
        if not shutil.which(tool):
            raise SystemExit(f"{tool} is missing: make deps FOR=bench installs it")

    work = args.work or tempfile.mkdtemp(prefix="quillbox-peers-")
    os.makedirs(work, exist_ok=True)
    length = int(args.seconds) + 10
    files = {}
    for kind in rows:
        files[kind] = os.path.join(work, "clip." + EXTENSIONS[kind])
        make_file(kind, files[kind], length)
    probe = build_probe(work) if any(kind in VIDEO_ROWS for kind in rows) else None

    loads = [os.getloadavg()]
    desktop = Desktop(work)
    results = {}
    try:
        def run_all(seconds, label, keep):
            for kind, path in files.items():
                for name, command, quit_signal in players(quillbox, kind, path):
                    print(f"{label}: {kind} in {name}", file=sys.stderr)
                    run = play(desktop, command, seconds, quit_signal,
                               probe if kind in VIDEO_ROWS else None)
                    if keep:
                        results.setdefault((kind, name), []).append(run)

        # Unmeasured: the first process in the new HOME builds GStreamer's plugin registry and
        # the other players' caches, which no later start pays again.
        run_all(2, "warm-up", False)
        for round_number in range(args.rounds):
            run_all(args.seconds, f"round {round_number + 1}", True)
    finally:
        desktop.close()
        loads.append(os.getloadavg())
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)
    report(results, rows, args.seconds, args.rounds, loads)


if __name__ == "__main__":
    main()
