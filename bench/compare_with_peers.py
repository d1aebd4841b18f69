#!/usr/bin/env python3
"""Plays the same files in Quillbox and in the players people would pick instead, and prints
what each costs: CPU seconds (user + system), peak resident memory and the time from launch to
the first sound that reaches the sound server.

    compare_with_peers.py QUILLBOX [--rounds N] [--seconds S] [--work DIR]

Everything runs on a private X server (Xvfb) and a private PulseAudio server whose only sink is
a null sink, so the players decode, mix and keep time exactly as on a desktop, and the script can
listen to the sink's monitor for the first sound. The files are made here with ffmpeg and
Python: a 192 kbps MP3, a General MIDI song that sounds from its first tick, and an MPEG-1
320 x 240 clip. Each round plays every file in every player that can play it, one after the
other (interleaved, so a drift of the machine's speed touches all players alike), for S seconds;
then the player is asked to quit (SIGTERM; gst-play-1.0 gets SIGINT, its own quit key). A round
of two seconds each, not measured, goes first: it leaves the caches every later start finds.

The figures are medians over the rounds, and the ratios to gst-play-1.0 are medians of the
round-by-round ratios.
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


def make_mp3(path, seconds):
    # A tone with a little noise on it, so the encoder spends its bits as on music.
    subprocess.run(
        ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
         "-f", "lavfi", "-i", f"sine=frequency=440:duration={seconds}:sample_rate={RATE}",
         "-f", "lavfi", "-i", f"anoisesrc=color=pink:amplitude=0.05:duration={seconds}",
         "-filter_complex", "amix=inputs=2:normalize=0", "-ac", "2", "-ar", str(RATE),
         "-c:a", "libmp3lame", "-b:a", "192k", path], check=True)


def make_mpeg(path, seconds):
    subprocess.run(
        ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
         "-f", "lavfi", "-i", f"testsrc=size=320x240:rate=25:duration={seconds}",
         "-f", "lavfi", "-i", f"sine=frequency=660:duration={seconds}:sample_rate={RATE}",
         "-c:v", "mpeg1video", "-b:v", "800k", "-c:a", "mp2", "-b:a", "128k",
         "-f", "mpeg", path], check=True)


def make_midi(path, seconds):
    """A format-0 General MIDI song: piano chords and a flute line, a note every 250 ms from
    tick 0, so the first sound is due at once."""
    ppq, tempo = 480, 500000  # 120 beats a minute: 240 ticks are 250 ms

    def var(n):
        out = [n & 0x7F]
        n >>= 7
        while n:
            out.insert(0, 0x80 | (n & 0x7F))
            n >>= 7
        return bytes(out)

    events = bytearray()
    events += var(0) + b"\xff\x51\x03" + tempo.to_bytes(3, "big")
    events += var(0) + b"\xc0\x00" + var(0) + b"\xc1\x49"  # piano, flute
    melody = [72, 74, 76, 77, 79, 77, 76, 74]
    chords = [(48, 52, 55), (53, 57, 60), (55, 59, 62), (48, 52, 55)]
    steps = seconds * 4
    rest = 0  # the 20 ticks between a step's last note-off and the next event
    for step in range(steps):
        note = melody[step % len(melody)]
        chord = chords[(step // 8) % len(chords)]
        events += var(rest) + bytes([0x91, note, 100])
        if step % 4 == 0:
            for n in chord:
                events += var(0) + bytes([0x90, n, 80])
        events += var(220) + bytes([0x81, note, 0])
        if step % 4 == 3:
            for n in chord:
                events += var(0) + bytes([0x80, n, 0])
        rest = 20
    events += var(rest) + b"\xff\x2f\x00"
    with open(path, "wb") as out:
        out.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, ppq))
        out.write(b"MTrk" + struct.pack(">I", len(events)) + events)


class Desktop:
    """A private X server and a private PulseAudio server with one null sink."""

    def __init__(self, work):
        self.work = work
        read_end, write_end = os.pipe()
        self.x = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
             "-screen", "0", "1280x1024x24"],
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
        for process in (self.pulse, self.x):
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


def players(quillbox, kind):
    """(name, command, quit signal) of every player that can play this kind of file."""
    rows = [("quillbox", [quillbox], signal.SIGTERM)]
    if kind == "mpeg":
        # Every player draws the picture full screen, as Quillbox does: 320 x 240 scaled to
        # 1280 x 960 on the 1280 x 1024 screen (gst-play-1.0 has no full-screen switch).
        rows += [("gst-play-1.0", ["gst-play-1.0", "--no-interactive", "-q",
                                   "--videosink=videoscale ! video/x-raw,width=1280,height=960 "
                                   "! ximagesink"], signal.SIGINT),
                 ("mpv", ["mpv", "--no-config", "--really-quiet", "--vo=x11", "--ao=pulse",
                          "--fs"], signal.SIGTERM),
                 ("ffplay", ["ffplay", "-fs", "-autoexit", "-loglevel", "quiet"],
                  signal.SIGTERM)]
    elif kind == "midi":
        # Neither mpv nor ffplay decodes MIDI.
        rows += [("gst-play-1.0", ["gst-play-1.0", "--no-interactive", "-q"], signal.SIGINT)]
    else:
        rows += [("gst-play-1.0", ["gst-play-1.0", "--no-interactive", "-q"], signal.SIGINT),
                 ("mpv", ["mpv", "--no-config", "--really-quiet", "--no-video", "--ao=pulse"],
                  signal.SIGTERM),
                 ("ffplay", ["ffplay", "-nodisp", "-autoexit", "-loglevel", "quiet"],
                  signal.SIGTERM)]
    return [row for row in rows if shutil.which(row[1][0]) or os.path.exists(row[1][0])]


def play(desktop, command, path, seconds, quit_signal):
    listener = FirstSound(desktop.env)
    start = time.monotonic()
    process = subprocess.Popen(command + [path], env=desktop.env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(seconds)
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
    first = listener.heard - start if listener.heard else None
    return {"cpu": rusage.ru_utime + rusage.ru_stime, "rss": rusage.ru_maxrss / 1024,
            "first": first}


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def fmt(value, unit, digits=2):
    return "—" if value is None else f"{value:.{digits}f}{unit}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("quillbox")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--work")
    args = parser.parse_args()
    quillbox = os.path.abspath(args.quillbox)
    for tool in ("Xvfb", "pulseaudio", "pactl", "parec", "ffmpeg", "gst-play-1.0"):
        if not shutil.which(tool):
            raise SystemExit(f"{tool} is missing: make deps installs it")

    work = args.work or tempfile.mkdtemp(prefix="quillbox-peers-")
    length = int(args.seconds) + 10
    files = {"mp3": os.path.join(work, "song.mp3"), "midi": os.path.join(work, "song.mid"),
             "mpeg": os.path.join(work, "clip.mpg")}
    make_mp3(files["mp3"], length)
    make_midi(files["midi"], length)
    make_mpeg(files["mpeg"], length)

    desktop = Desktop(work)
    results = {}
    try:
        # Unmeasured: the first process in the new HOME builds GStreamer's plugin registry and
        # the other players' caches, which no later start pays again.
        for kind, path in files.items():
            for name, command, quit_signal in players(quillbox, kind):
                print(f"warm-up: {kind} in {name}", file=sys.stderr)
                play(desktop, command, path, 2, quit_signal)
        for round_number in range(args.rounds):
            for kind, path in files.items():
                for name, command, quit_signal in players(quillbox, kind):
                    print(f"round {round_number + 1}: {kind} in {name}", file=sys.stderr)
                    results.setdefault((kind, name), []).append(
                        play(desktop, command, path, args.seconds, quit_signal))
    finally:
        desktop.close()
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)

    print(f"{args.seconds:g} s of playback, medians of {args.rounds} interleaved rounds; "
          "ratios are to gst-play-1.0 on the same file")
    print(f"{'file':6} {'player':13} {'CPU s':>8} {'peak MB':>8} {'first s':>8} "
          f"{'CPU x':>7} {'RSS x':>7} {'first x':>8}")
    for (kind, name), runs in results.items():
        peer = results.get((kind, "gst-play-1.0"), [])

        def ratio(key):
            pairs = [a[key] / b[key] for a, b in zip(runs, peer)
                     if a[key] is not None and b[key]]
            return median(pairs)

        print(f"{kind:6} {name:13} {fmt(median(r['cpu'] for r in runs), '', 2):>8} "
              f"{fmt(median(r['rss'] for r in runs), '', 1):>8} "
              f"{fmt(median(r['first'] for r in runs), '', 3):>8} "
              f"{fmt(ratio('cpu'), '', 2):>7} {fmt(ratio('rss'), '', 2):>7} "
              f"{fmt(ratio('first'), '', 2):>8}")


if __name__ == "__main__":
    main()
