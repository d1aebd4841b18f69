#!/usr/bin/env python3
"""End-to-end runs of the built player on its own Xvfb, watched through xdotool.

    e2e_test.py PLAYER CASE     CASE: play | pause | single_instance | not_media | drag | video |
                                      media_controls | application | bus_activation |
                                      no_session_bus |
                                      file_named_like_option | signals | lost_display |
                                      missing_plugin | odd_names | accessibility | monitors |
                                      panel | video_end | lost_surface

Each case starts a private X server (-displayfd picks a free display, -noreset keeps it up
when the last client leaves), gives the player a private runtime folder for its instance lock,
and needs no sound device. The media-control cases give it a private session bus as well.
"""
import fcntl
import glob
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import urllib.parse
import wave

MEDIA = os.path.join(os.environ.get("QUILLBOX_FIXTURES") or
                     os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"),
                     "media")
SCREEN = (1280, 1024)
DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "demo")
PACKAGING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging")

# A session bus as Debian's session.conf makes one, with one folder of service files.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%s</listen>
  <servicedir>%s</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""
APPLICATION = ["--dest", "org.quillbox.quillbox", "--object-path", "/org/quillbox/quillbox"]

# The AT-SPI bindings (python3-gi, gir1.2-atspi-2.0) are the system Python's, whatever python3
# runs this script.
SYSTEM_PYTHON = "/usr/bin/python3"
ATSPI_PROBE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_probe.py")
AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

TIMES = re.compile(r"^(\d+):(\d\d):(\d\d)/(\d+):(\d\d):(\d\d) \|(.*)$")


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def ms(minutes, seconds, hundredths):
    return (int(minutes) * 60 + int(seconds)) * 1000 + int(hundredths) * 10


class Desktop:
    def __init__(self, work, screen=SCREEN):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
             "-screen", "0", "%dx%dx24" % screen],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    fail("Xvfb did not start")
                number += chunk
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": ":" + number.decode().strip(),
            "XDG_RUNTIME_DIR": work,
            "QT_QPA_PLATFORM": "xcb",
        })
        self.env.pop("WAYLAND_DISPLAY", None)
        # No bus unless a case starts one: the player must not find the caller's.
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.players = []
        self.helpers = []
        # Helpers that start helpers of their own: each leads a process group, ended whole.
        self.groups = []

    def start_session_bus(self, services=None):
        """A private session bus, as dbus-run-session gives one. With `services`, a folder of
        service files, the bus starts the programs they name on demand instead of knowing
        none, and listens where the session announces it ($XDG_RUNTIME_DIR/bus)."""
        command = ["dbus-daemon", "--session", "--nofork", "--print-address=1"]
        if services:
            config = os.path.join(self.env["XDG_RUNTIME_DIR"], "session.conf")
            with open(config, "w") as out:
                out.write(BUS_CONFIG % (os.path.join(self.env["XDG_RUNTIME_DIR"], "bus"),
                                        services))
            command = ["dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=1"]
        # What the bus starts inherits its environment: the display and the runtime folder.
        bus = subprocess.Popen(command, env=self.env, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
        self.helpers.append(bus)
        address = bus.stdout.readline().strip()
        if not address:
            fail("dbus-daemon gave no address")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def start_accessibility_bus(self):
        """The accessibility bus on the session bus, as a desktop session starts it (its
        registry comes when first asked for), and the player told to expose its objects
        without waiting for a screen reader to ask."""
        launcher = subprocess.Popen([AT_SPI_BUS_LAUNCHER, "--launch-immediately"],
                                    env=self.env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, start_new_session=True)
        self.groups.append(launcher)

        def bus_up():
            return subprocess.run(
                ["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path",
                 "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"], env=self.env,
                capture_output=True, timeout=20).returncode == 0
        if not wait_until(10, bus_up):
            fail("the accessibility bus did not come up")
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"

    def split_into_monitors(self, *boxes):
        """Monitors (x, y, w, h) on the one screen, as RandR shows two displays side by side;
        the first one holds the screen's output and is the primary one."""
        for number, (x, y, w, h) in enumerate(boxes):
            result = subprocess.run(
                ["xrandr", "--setmonitor", "M%d" % number,
                 "%d/%dx%d/%d+%d+%d" % (w, w * 254 // 960, h, h * 254 // 960, x, y),
                 "screen" if number == 0 else "none"],
                env=self.env, capture_output=True, text=True, timeout=20)
            if result.returncode != 0:
                fail("xrandr --setmonitor: " + result.stderr.strip())
        listed = subprocess.run(["xrandr", "--listmonitors"], env=self.env, capture_output=True,
                                text=True, timeout=20).stdout
        if not listed.startswith("Monitors: %d" % len(boxes)):
            fail("the monitors were not set up:\n" + listed)

    def start_window_manager(self):
        """openbox, a small window manager that leaves the placement of a program's own moves
        to the program, and the panel tint2 along the bottom edge; returns the panel's box."""
        self.helpers.append(subprocess.Popen(
            ["openbox", "--sm-disable"], env=self.env, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL))
        if not wait_until(10, lambda: "window id" in subprocess.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                capture_output=True, text=True, timeout=20).stdout):
            fail("openbox did not start")
        self.helpers.append(subprocess.Popen(
            ["tint2"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        panels = []
        if not wait_until(10, lambda: panels.extend(
                self.xdotool("search", "--onlyvisible", "--class", "tint2").split()) or panels):
            fail("the tint2 panel did not appear")
        panel = window_box(self, panels[0])
        if panel[1] + panel[3] != SCREEN[1] or panel[1] <= SCREEN[1] // 2:
            fail("the panel is not along the bottom edge: %r" % (panel,))

        def work_area_set():
            area = subprocess.run(["xprop", "-root", "_NET_WORKAREA"], env=self.env,
                                  capture_output=True, text=True, timeout=20).stdout
            numbers = [int(n) for n in re.findall(r"\d+", area.partition("=")[2])]
            return len(numbers) >= 4 and numbers[1] + numbers[3] <= panel[1]
        if not wait_until(10, work_area_set):
            fail("the window manager's work area leaves the panel in")
        return panel

    def start(self, player, argument=None, stderr=subprocess.STDOUT, cwd=None):
        command = [player] if argument is None else [player, argument]
        process = subprocess.Popen(command, env=self.env, cwd=cwd,
                                   stdout=subprocess.PIPE, stderr=stderr)
        self.players.append(process)
        return process

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True,
                                text=True, timeout=20)
        return result.stdout.strip() if result.returncode == 0 else ""

    def windows(self, name_pattern):
        return [w for w in self.xdotool("search", "--onlyvisible", "--name", name_pattern)
                .split() if w]

    def wait_for_windows(self, name_pattern, seconds=20):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = self.windows(name_pattern)
            if found:
                return found
            time.sleep(0.1)
        return []

    def close(self):
        for process in self.players + self.helpers:
            if process.poll() is None:
                process.kill()
                process.wait()
        for process in self.groups:
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()
        self.server.terminate()
        self.server.wait()


def write_tone(path, seconds):
    # Opened here: wave.open takes a path only as text, and a name may be bytes.
    with open(path, "wb") as file, wave.open(file, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(8000)
        frames = bytearray()
        for i in range(8000 * seconds):
            frames += struct.pack("<h", 3000 if (i // 10) % 2 else -3000)
        out.writeframes(bytes(frames))


def wait_exit(process, seconds):
    try:
        return process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        return None


def caption_times(desktop, window):
    match = TIMES.match(desktop.xdotool("getwindowname", window))
    if not match:
        return None
    return ms(*match.group(1, 2, 3)), ms(*match.group(4, 5, 6)), match.group(7)


def wait_advancing(desktop, window, seconds):
    """The caption's position moves on within `seconds`; returns the last reading."""
    first = caption_times(desktop, window)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        time.sleep(0.1)
        now = caption_times(desktop, window)
        if first and now and now[0] > first[0]:
            return now
        first = first or now
    fail("the position did not advance (reading %r)" % (first,))


def quit_with_esc(desktop, process, after=""):
    """Esc on the control window ends the player."""
    desktop.xdotool("key", "Escape")
    code = wait_exit(process, 10)
    if code is None:
        focus = subprocess.run(["xdotool", "getwindowfocus", "getwindowname"], env=desktop.env,
                               capture_output=True, text=True, timeout=20)
        fail("Esc did not end the player%s (keys went to %r)" %
             (after, (focus.stdout + focus.stderr).strip()))
    # A sanitizer build reports what it found at exit, with a status of its own.
    if code != 0:
        output = process.stdout.read().decode(errors="replace")
        fail("the player ended with status %d%s:\n%s" % (code, after, output))


def start_playing(desktop, player, song):
    """Starts the player on `song` and waits for its caption's position to move on."""
    process = desktop.start(player, song)
    found = desktop.wait_for_windows(r" \|")
    if not found:
        fail("no window with the time caption appeared")
    return process, found[0], wait_advancing(desktop, found[0], 15)


def case_play(desktop, player, work):
    song = os.path.join(work, "tone with blanks.wav")
    write_tone(song, 30)
    process, window, now = start_playing(desktop, player, song)
    position, length, path = now
    if path != song:
        fail("caption path %r" % path)
    if not 29000 <= length <= 31000:
        fail("length %d ms for a 30 s file" % length)
    # Centred on the 1280 x 1024 screen, the pointer parked on the seek bar inside it.
    geometry = desktop.xdotool("getwindowgeometry", window)
    x, y = map(int, re.search(r"Position: (-?\d+),(-?\d+)", geometry).groups())
    w, h = map(int, re.search(r"Geometry: (\d+)x(\d+)", geometry).groups())
    if abs(x + w / 2 - 640) > 1 or abs(y + h / 2 - 512) > 1:
        fail("window not centred: %s" % geometry)
    mouse = dict(item.split(":") for item in desktop.xdotool("getmouselocation").split())
    if not (x <= int(mouse["x"]) < x + w and y + h / 2 <= int(mouse["y"]) < y + h):
        fail("pointer %r not over the lower half of the window %s" % (mouse, geometry))
    quit_with_esc(desktop, process)


def case_pause(desktop, player, work):
    song = os.path.join(work, "tone.wav")
    write_tone(song, 30)
    process, window, _ = start_playing(desktop, player, song)

    desktop.xdotool("key", "space")
    time.sleep(0.5)  # let the last ticks before the pause land
    held = caption_times(desktop, window)
    time.sleep(1.0)
    if caption_times(desktop, window) != held:
        fail("the caption's time moved on while paused: %r" % (held,))

    desktop.xdotool("key", "space")
    resumed = wait_advancing(desktop, window, 5)
    if resumed[0] < held[0]:
        fail("resumed at %d ms, before the paused %d ms" % (resumed[0], held[0]))

    quit_with_esc(desktop, process)


def case_single_instance(desktop, player, work):
    song = os.path.join(work, "tone.wav")
    write_tone(song, 30)
    first = desktop.start(player, song)
    if not desktop.wait_for_windows(r" \|"):
        fail("the first player showed no window")
    second = desktop.start(player, song)
    code = wait_exit(second, 10)
    if code is None:
        fail("a second start did not end at once")
    if code != 0:
        fail("the second start ended with status %d" % code)
    if len(desktop.windows(r" \|")) != 1:
        fail("more than one player window")
    # A player killed outright leaves its lock file behind: the next start must still run.
    first.send_signal(signal.SIGKILL)
    first.wait()
    third = desktop.start(player, song)
    if not desktop.wait_for_windows(r" \|"):
        fail("after a killed player the next start showed no window")
    if third.poll() is not None:
        fail("the start after a killed player ended")


def case_not_media(desktop, player, work):
    notes = os.path.join(work, "notes.mp3")
    with open(notes, "w") as out:
        out.write("These are notes, not sound.\n" * 40)
    process = desktop.start(player, notes)
    boxes = desktop.wait_for_windows("^Quillbox$")
    if not boxes:
        fail("no message box appeared")
    # The box is modal and the player lives on; closing it leaves the window with no media.
    desktop.xdotool("windowfocus", "--sync", boxes[0])
    desktop.xdotool("key", "Return")
    deadline = time.monotonic() + 10
    while desktop.windows("^Quillbox$") and time.monotonic() < deadline:
        time.sleep(0.1)
    if desktop.windows("^Quillbox$"):
        fail("the message box did not close on Enter")
    if process.poll() is not None:
        fail("the player ended after the message")
    main = desktop.windows(r" \|")
    if not main:
        fail("no player window")
    if caption_times(desktop, main[0])[:2] != (0, 0):
        fail("times shown for a file that did not open")


def window_box(desktop, window):
    geometry = desktop.xdotool("getwindowgeometry", window)
    x, y = map(int, re.search(r"Position: (-?\d+),(-?\d+)", geometry).groups())
    w, h = map(int, re.search(r"Geometry: (\d+)x(\d+)", geometry).groups())
    return x, y, w, h


def case_drag(desktop, player, work):
    song = os.path.join(work, "tone.wav")
    write_tone(song, 30)
    process = desktop.start(player, song)
    found = desktop.wait_for_windows(r" \|")
    if not found:
        fail("no player window")
    x, y, w, h = window_box(desktop, found[0])
    # Press on the time strip, move in two steps with the button held, release.
    desktop.xdotool("mousemove", "--sync", str(x + 20), str(y + 5))
    desktop.xdotool("mousedown", "1")
    desktop.xdotool("mousemove", "--sync", str(x + 70), str(y + 45))
    time.sleep(0.3)
    desktop.xdotool("mousemove", "--sync", str(x + 120), str(y + 85))
    time.sleep(0.3)
    desktop.xdotool("mouseup", "1")
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        moved = window_box(desktop, found[0])
        if moved[:2] == (x + 100, y + 80):
            break
        time.sleep(0.1)
    else:
        fail("window at %r after a drag by (100, 80) from %r" % (moved[:2], (x, y)))
    # Released: moving the pointer no longer moves the window, and the player still answers.
    desktop.xdotool("mousemove", "--sync", str(x + 300), str(y + 300))
    time.sleep(0.3)
    if window_box(desktop, found[0])[:2] != (x + 100, y + 80):
        fail("the window followed the pointer after the release")
    quit_with_esc(desktop, process, " after the drag")


def read_xwd(data):
    """The pixels of an xwd dump of a 24-bit TrueColor screen: (width, height, pixel(x, y))."""
    (header_size, _, _, _, width, height, _, byte_order, _, _, _, bits_per_pixel,
     bytes_per_line) = struct.unpack(">13I", data[:52])
    colours = struct.unpack(">I", data[76:80])[0]
    pixels = data[header_size + colours * 12:]
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def pixel(x, y):
        at = y * bytes_per_line + x * step
        value = int.from_bytes(pixels[at:at + step], order)
        return (value >> 16) & 255, (value >> 8) & 255, value & 255
    return width, height, pixel


def screenshot(desktop):
    result = subprocess.run(["xwd", "-root", "-silent"], env=desktop.env, capture_output=True,
                            timeout=20)
    if result.returncode != 0:
        fail("xwd could not take a screenshot")
    return read_xwd(result.stdout)


def dark(rgb):
    return max(rgb) < 24


def wait_until(seconds, condition):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.1)
    return condition()


def wait_for_picture(desktop, bars, controls_up=False, area=(0, 0) + SCREEN):
    """The video covers the area (the screen, or one monitor) with its picture in the middle,
    not black, and black bars of the given size (top and bottom) around it; the bottom one is
    not looked at while the controls stand on it."""
    left, top, width, height = area
    shot = None

    def shows_picture():
        nonlocal shot
        shot = screenshot(desktop)
        _, _, pixel = shot
        middle = [pixel(left + width // 2 + dx, top + height // 2 + dy)
                  for dx in (-200, -60, 0, 60, 200) for dy in (-100, 0, 100)]
        return sum(not dark(p) for p in middle) >= 10
    if not wait_until(10, shows_picture):
        fail("no picture in the middle of %r" % (area,))
    _, _, pixel = shot
    for y in (2, bars - 8) if controls_up else (2, bars - 8, height - bars + 8, height - 3):
        for x in range(0, width, 64):
            if not dark(pixel(left + x, top + y)):
                fail("not black at (%d, %d) outside the picture: %r" %
                     (left + x, top + y, pixel(left + x, top + y)))


def video_window(desktop, area=(0, 0) + SCREEN):
    found = desktop.wait_for_windows("^Quillbox video$")
    if not found:
        fail("no video window appeared")
    # A window manager may take a moment to make it full screen.
    if not wait_until(5, lambda: window_box(desktop, found[0]) == area):
        fail("the video window does not cover %r: %r" % (area, window_box(desktop, found[0])))
    return found[0]


def video_ended(desktop, after):
    """Waits for the video window to go and the control window to come back (in that order: the
    controls show before the video window goes, and until it has it still has the keys)."""
    if not wait_until(5, lambda: not desktop.windows("^Quillbox video$")):
        fail("the video did not end %s" % after)
    if not wait_until(5, lambda: controls_shown(desktop)):
        fail("the control window did not come back %s" % after)


def controls_shown(desktop):
    return bool(desktop.windows(r" \|"))


def case_video(desktop, player, work):
    """A wide MPEG-1 video full screen, its controls shown and hidden, ended with Esc; then an
    AVI opened through the dialog."""
    wide = os.path.join(MEDIA, "wide_clip.mpg")
    process = desktop.start(player, wide)
    window = video_window(desktop)
    properties = subprocess.run(["xprop", "-id", window, "WM_CLASS", "_NET_WM_PID",
                                 "_NET_WM_STATE"], env=desktop.env, capture_output=True,
                                text=True, timeout=20).stdout
    for wanted in ('"quillbox", "quillbox"', "= %d" % process.pid, "_NET_WM_STATE_SKIP_TASKBAR"):
        if wanted not in properties:
            fail("the video window lacks %s: %s" % (wanted, properties))
    if not wait_until(5, lambda: not controls_shown(desktop)):
        fail("the control window stays up over the video")
    # 128 x 72 on 1280 x 1024: 1280 x 720 in the middle, bars of 152 above and below.
    wait_for_picture(desktop, 152)

    desktop.xdotool("key", "space")
    if not wait_until(5, lambda: controls_shown(desktop)):
        fail("Space on the video did not bring the control window")
    shown_at = time.monotonic()
    x, y, w, h = window_box(desktop, desktop.windows(r" \|")[0])
    if abs(x + w / 2 - SCREEN[0] / 2) > 1 or y + h != SCREEN[1]:
        fail("controls at %r, not at the bottom centre" % ((x, y, w, h),))
    # Ten seconds on from the controls: the picture stays in its place after the seek.
    desktop.xdotool("key", "shift+Right")
    time.sleep(0.5)
    wait_for_picture(desktop, 152, controls_up=True)
    # 60 ticks of 70 ms: about 4.2 s, later on a busy machine, never much sooner.
    if not wait_until(15, lambda: not controls_shown(desktop)):
        fail("the control window did not hide again")
    if time.monotonic() - shown_at < 3.5:
        fail("the control window hid after %.1f s" % (time.monotonic() - shown_at))

    desktop.xdotool("key", "Escape")
    video_ended(desktop, "after Esc")
    control = desktop.windows(r" \|")[0]
    x, y, w, h = window_box(desktop, control)
    if abs(x + w / 2 - SCREEN[0] / 2) > 1 or abs(y + h / 2 - SCREEN[1] / 2) > 1:
        fail("the control window came back at %r, not home" % ((x, y, w, h),))
    if process.poll() is not None:
        fail("the player ended with the video")

    # Enter opens the dialog; the AVI typed into it plays full screen in its turn.
    desktop.xdotool("key", "Return")
    dialogs = desktop.wait_for_windows("^$|Open|Quillbox$", 10)
    if not dialogs:
        fail("no file dialog appeared")
    time.sleep(0.5)
    desktop.xdotool("type", "--delay", "5", os.path.join(MEDIA, "clip.avi"))
    desktop.xdotool("key", "Return")
    video_window(desktop)
    if not wait_until(5, lambda: not controls_shown(desktop)):
        fail("the control window stays up over the second video")
    # 96 x 72 on 1280 x 1024: 1280 x 960, bars of 32.
    wait_for_picture(desktop, 32)
    desktop.xdotool("key", "Escape")
    video_ended(desktop, "after Esc on the second video")
    quit_with_esc(desktop, process, " after two videos")


def need_tools(*tools):
    for tool in tools:
        if shutil.which(tool) is None:
            print("SKIP: %s is not installed" % tool)
            sys.exit(77)


def open_uri(desktop, path):
    """Opens a file in the running player over its media controls, as a file manager would."""
    result = subprocess.run(
        ["gdbus", "call", "--session", "--dest", "org.mpris.MediaPlayer2.quillbox",
         "--object-path", "/org/mpris/MediaPlayer2", "--method",
         "org.mpris.MediaPlayer2.Player.OpenUri", "file://" + urllib.parse.quote(path)],
        env=desktop.env, capture_output=True, text=True, timeout=20)
    if result.returncode != 0:
        fail("OpenUri %s: %s" % (path, result.stderr.strip()))


def drag_by(desktop, window, dx, dy):
    """Drags the control window by its time strip, in steps, with the button held."""
    x, y, _, _ = window_box(desktop, window)
    desktop.xdotool("mousemove", "--sync", str(x + 20), str(y + 5))
    desktop.xdotool("mousedown", "1")
    for step in range(1, 5):
        desktop.xdotool("mousemove", "--sync", str(x + 20 + dx * step // 4),
                        str(y + 5 + dy * step // 4))
        time.sleep(0.3)
    desktop.xdotool("mouseup", "1")
    if not wait_until(5, lambda: window_box(desktop, window)[:2] == (x + dx, y + dy)):
        fail("window at %r after a drag by (%d, %d) from %r" %
             (window_box(desktop, window)[:2], dx, dy, (x, y)))


def expect_controls_at_bottom_centre(desktop, centre_x, bottom, where):
    x, y, w, h = window_box(desktop, desktop.windows(r" \|")[0])
    if abs(x + w / 2 - centre_x) > 1 or y + h != bottom:
        fail("controls at %r, not at the bottom centre of %s (centre %d, bottom %d)" %
             ((x, y, w, h), where, centre_x, bottom))


def case_monitors(desktop, player, work):
    """Two monitors side by side, the control window dragged onto the right one (not the
    primary): a video covers the right monitor, its controls come up at that monitor's bottom
    centre, and Esc brings the control window back to its place there."""
    need_tools("xrandr", "dbus-daemon", "gdbus")
    left, right = (0, 0, 1280, 1024), (1280, 0, 1280, 1024)
    desktop.split_into_monitors(left, right)
    desktop.start_session_bus()
    song = os.path.join(work, "tone.wav")
    write_tone(song, 30)
    process, window, _ = start_playing(desktop, player, song)
    x, y, w, h = window_box(desktop, window)
    if abs(x + w / 2 - 640) > 1 or abs(y + h / 2 - 512) > 1:
        fail("the window does not start centred on the primary monitor: %r" % ((x, y, w, h),))
    drag_by(desktop, window, 1280, 100)
    home = window_box(desktop, window)

    open_uri(desktop, os.path.join(MEDIA, "wide_clip.mpg"))
    video_window(desktop, right)
    if not wait_until(5, lambda: not controls_shown(desktop)):
        fail("the control window stays up over the video")
    wait_for_picture(desktop, 152, area=right)

    desktop.xdotool("key", "space")
    if not wait_until(5, lambda: controls_shown(desktop)):
        fail("Space on the video did not bring the control window")
    expect_controls_at_bottom_centre(desktop, 1280 + 640, 1024, "the right monitor")
    # Esc on the shown controls would end the player: first they hide again by themselves.
    if not wait_until(15, lambda: not controls_shown(desktop)):
        fail("the control window did not hide again")
    desktop.xdotool("key", "Escape")
    video_ended(desktop, "after Esc")
    back = window_box(desktop, desktop.windows(r" \|")[0])
    if back != home:
        fail("the control window came back at %r, not at its place %r" % (back, home))
    quit_with_esc(desktop, process, " after a video on the right monitor")


def expect_end_leaves_keys_with_video(desktop, process, centre_x, bottom, where):
    """A short video plays to its end: the controls come up over its last picture at the bottom
    centre of `where`, yet Esc still ends the video and not the player; a later Esc on the
    control window ends the player as always."""
    video_window(desktop)
    if not wait_until(15, lambda: controls_shown(desktop)):
        fail("the controls did not come up at the video's end")
    expect_controls_at_bottom_centre(desktop, centre_x, bottom, where)
    desktop.xdotool("key", "Escape")
    if not wait_until(5, lambda: process.poll() is not None or
                      not desktop.windows("^Quillbox video$")):
        fail("Esc after the video's end did not end the video")
    if process.poll() is not None:
        fail("Esc after the video's end ended the player (status %d)" % process.returncode)
    if not wait_until(5, lambda: controls_shown(desktop)):
        fail("the control window did not come back after the video")
    quit_with_esc(desktop, process, " after the video's end")


def case_video_end(desktop, player, work):
    process = desktop.start(player, os.path.join(MEDIA, "clip.mpg"))
    expect_end_leaves_keys_with_video(desktop, process, SCREEN[0] / 2, SCREEN[1], "the screen")


def case_panel(desktop, player, work):
    """Under a window manager with a panel along the bottom edge (openbox and tint2) the
    controls come up above the panel: on Space, and at a video's own end, which leaves the keys
    with the video there too."""
    need_tools("openbox", "tint2")
    panel = desktop.start_window_manager()
    process = desktop.start(player, os.path.join(MEDIA, "wide_clip.mpg"))
    video_window(desktop)
    if not wait_until(5, lambda: not controls_shown(desktop)):
        fail("the control window stays up over the video")
    desktop.xdotool("key", "space")
    if not wait_until(5, lambda: controls_shown(desktop)):
        fail("Space on the video did not bring the control window")
    expect_controls_at_bottom_centre(desktop, SCREEN[0] / 2, panel[1], "the work area")
    quit_with_esc(desktop, process, " under openbox")

    process = desktop.start(player, os.path.join(MEDIA, "clip.mpg"))
    expect_end_leaves_keys_with_video(desktop, process, SCREEN[0] / 2, panel[1], "the work area")


def surface_of(desktop, window):
    tree = subprocess.run(["xwininfo", "-children", "-id", window], env=desktop.env,
                          capture_output=True, text=True, timeout=20).stdout
    children = re.findall(r"^\s+(0x[0-9a-f]+) ", tree.partition("child")[2], re.M)
    if not children:
        fail("the video window has no surface:\n" + tree)
    return children[0]


def case_lost_surface(desktop, player, work):
    """Another X client destroys, unmaps or shrinks the surface the video is drawn into, or
    destroys the video window itself: the next video shows its picture all the same."""
    need_tools("xwininfo", "dbus-daemon", "gdbus")
    desktop.start_session_bus()
    wide = os.path.join(MEDIA, "wide_clip.mpg")
    process = desktop.start(player, wide)
    harms = (("destroy the surface", False, ["windowclose"]),
             ("unmap the surface", False, ["windowunmap"]),
             ("shrink the surface", False, ["windowsize", "1", "1"]),
             ("destroy the video window", True, ["windowclose"]),
             (None, False, None))
    after = "at the start"
    for name, whole_window, command in harms:
        window = video_window(desktop)
        if not wait_until(5, lambda: not controls_shown(desktop)):
            fail("the control window stays up over the video %s" % after)
        try:
            wait_for_picture(desktop, 152)
        except SystemExit:
            print("  ...in the video %s" % after)
            raise
        if name is None:
            break
        desktop.xdotool(command[0], window if whole_window else surface_of(desktop, window),
                        *command[1:])
        after = "after the harm: " + name
        # A destroyed video window is a close from outside: the video ends by itself.
        if not whole_window:
            desktop.xdotool("key", "Escape")
        video_ended(desktop, after)
        if process.poll() is not None:
            fail("the player ended %s" % after)
        open_uri(desktop, wide)
    desktop.xdotool("key", "Escape")
    video_ended(desktop, "after Esc on the last video")
    quit_with_esc(desktop, process, " after the harms")


def playerctl(desktop, *args):
    result = subprocess.run(["playerctl", "--player=quillbox", *args], env=desktop.env,
                            capture_output=True, text=True, timeout=20)
    if result.returncode != 0:
        fail("playerctl %s: %s" % (" ".join(args), result.stderr.strip()))
    return result.stdout.strip()


def wait_status(desktop, wanted, seconds=10):
    deadline = time.monotonic() + seconds
    status = None
    while time.monotonic() < deadline:
        result = subprocess.run(["playerctl", "--player=quillbox", "status"], env=desktop.env,
                                capture_output=True, text=True, timeout=20)
        status = result.stdout.strip()
        if status == wanted:
            return
        time.sleep(0.1)
    fail("status %r, not %r" % (status, wanted))


def lyric_lines(path):
    lines = []
    with open(path, encoding="utf-8-sig") as text:
        for line in text:
            match = re.match(r"\[(\d+):(\d+)\.(\d+)\](.*)", line.rstrip("\r\n"))
            if match:
                lines.append((ms(*match.group(1, 2, 3)), match.group(4)))
    return lines


def line_at(lines, position):
    """The line on show at `position` ms: the last one whose time has come (the first before
    any)."""
    shown = lines[0][1]
    for time_ms, text in lines:
        if time_ms <= position:
            shown = text
    return shown


def case_media_controls(desktop, player, work):
    for tool in ("playerctl", "dbus-daemon", "gdbus"):
        if shutil.which(tool) is None:
            print("SKIP: %s is not installed" % tool)
            sys.exit(77)
    song = os.path.join(work, "ode to joy.mid")
    shutil.copy(os.path.join(DEMO, "ode_to_joy.mid"), song)
    shutil.copy(os.path.join(DEMO, "ode_to_joy.lrc"), os.path.join(work, "ode to joy.lrc"))
    lines = lyric_lines(os.path.join(DEMO, "ode_to_joy.lrc"))
    desktop.start_session_bus()
    process, window, _ = start_playing(desktop, player, song)
    wait_status(desktop, "Playing")
    monitor = subprocess.Popen(["gdbus", "monitor", "--session", "--dest",
                                "org.mpris.MediaPlayer2.quillbox"], env=desktop.env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    desktop.helpers.append(monitor)

    if playerctl(desktop, "metadata", "xesam:title") != "ode to joy.mid":
        fail("title is not the file title")
    if playerctl(desktop, "metadata", "xesam:url") != "file://" + song.replace(" ", "%20"):
        fail("url %r" % playerctl(desktop, "metadata", "xesam:url"))
    if not 34000000 <= int(playerctl(desktop, "metadata", "mpris:length")) <= 36000000:
        fail("length of the 35 s song")

    # The types offered on the bus are the desktop entry's.
    offered = subprocess.run(
        ["gdbus", "call", "--session", "--dest", "org.mpris.MediaPlayer2.quillbox",
         "--object-path", "/org/mpris/MediaPlayer2", "--method",
         "org.freedesktop.DBus.Properties.Get", "org.mpris.MediaPlayer2", "SupportedMimeTypes"],
        env=desktop.env, capture_output=True, text=True, timeout=20).stdout
    with open(os.path.join(PACKAGING, "org.quillbox.quillbox.desktop"), encoding="utf-8") as entry:
        listed = [line.split("=", 1)[1].strip() for line in entry if line.startswith("MimeType=")]
    if sorted(re.findall(r"'([^']+)'", offered)) != sorted(t for t in listed[0].split(";") if t):
        fail("SupportedMimeTypes %s differ from the desktop entry's %s" % (offered, listed))

    # Pause holds the window's caption as Space does; play-pause again goes on.
    playerctl(desktop, "play-pause")
    wait_status(desktop, "Paused")
    time.sleep(0.5)
    held = caption_times(desktop, window)
    time.sleep(1.0)
    if caption_times(desktop, window) != held:
        fail("the caption moved on while paused over the bus")
    playerctl(desktop, "play-pause")
    wait_status(desktop, "Playing")
    wait_advancing(desktop, window, 5)

    # Ten seconds on, as Shift+Right: position, caption and lyric line follow.
    before = float(playerctl(desktop, "position")) * 1000
    playerctl(desktop, "position", "10+")
    after = float(playerctl(desktop, "position")) * 1000
    if not 9000 <= after - before <= 11500:
        fail("position %d ms after a jump of 10 s from %d ms" % (after, before))
    shown = playerctl(desktop, "metadata", "xesam:asText")
    later = float(playerctl(desktop, "position")) * 1000
    if shown not in (line_at(lines, after - 300), line_at(lines, later)):
        fail("lyric line %r at %d ms" % (shown, after))
    caption = caption_times(desktop, window)
    if caption is None or caption[0] < after - 1000:
        fail("the caption did not follow the jump: %r" % (caption,))

    # An absolute position (SetPosition with the current track) lands there.
    playerctl(desktop, "position", "25")
    if not 24500 <= float(playerctl(desktop, "position")) * 1000 <= 26500:
        fail("SetPosition to 25 s")

    # Stop is F2: back to the start, paused; the desktop is told it stopped.
    playerctl(desktop, "stop")
    wait_status(desktop, "Stopped")
    if float(playerctl(desktop, "position")) > 0.5:
        fail("stop did not go back to the start")

    # Volume and Rate say in the introspection that they take no value.
    introspection = subprocess.run(
        ["gdbus", "introspect", "--session", "--dest", "org.mpris.MediaPlayer2.quillbox",
         "--object-path", "/org/mpris/MediaPlayer2"],
        env=desktop.env, capture_output=True, text=True, timeout=20).stdout
    for name in ("Volume", "Rate"):
        if not re.search(r"readonly d %s = " % name, introspection):
            fail("%s is not read-only:\n%s" % (name, introspection))

    monitor.terminate()
    signals = monitor.communicate(timeout=10)[0]
    if "org.mpris.MediaPlayer2.Player.Seeked" not in signals:
        fail("no Seeked signal after the jumps")
    if "'PlaybackStatus': <'Paused'>" not in signals or "xesam:asText" not in signals:
        fail("PropertiesChanged did not report the pause and the lyric line:\n" + signals)

    # Quit is Esc: the player ends, and the call gets its answer first.
    subprocess.run(["gdbus", "call", "--session", "--dest", "org.mpris.MediaPlayer2.quillbox",
                    "--object-path", "/org/mpris/MediaPlayer2",
                    "--method", "org.mpris.MediaPlayer2.Quit"],
                   env=desktop.env, check=True, capture_output=True, timeout=20)
    if wait_exit(process, 10) != 0:
        fail("Quit over the bus did not end the player with status 0")


def file_uri(path):
    return "file://" + urllib.parse.quote(path)


def application_call(desktop, method, *args):
    """Calls a method of org.freedesktop.Application on the player; returns gdbus's answer."""
    result = subprocess.run(["gdbus", "call", "--session", *APPLICATION, "--method",
                             "org.freedesktop.Application." + method, *args],
                            env=desktop.env, capture_output=True, text=True, timeout=30)
    if result.returncode != 0:
        fail("%s: %s" % (method, result.stderr.strip()))
    return result.stdout.strip()


def wait_playing(desktop, path, seconds=15):
    """A player window's caption names `path` and its position moves on; returns the window."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for window in desktop.windows(r" \|"):
            now = caption_times(desktop, window)
            if now and now[2] == path:
                wait_advancing(desktop, window, 10)
                return window
        time.sleep(0.1)
    fail("no player window plays %s" % path)


def stacked_above(desktop, upper, lower):
    """Whether X window `upper` lies above `lower` among the root's children (xwininfo lists
    them from the top)."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], env=desktop.env,
                          capture_output=True, text=True, timeout=20).stdout
    order = [int(w, 16) for w in re.findall(r"^\s+(0x[0-9a-f]+) ", tree, re.M)]
    return order.index(int(upper)) < order.index(int(lower))


def case_application(desktop, player, work):
    """The desktop's way in while a player runs: Open plays the first file it is handed,
    Activate brings the control window up front, and a start from the command line ends,
    handing nothing over, and shows the call that would."""
    for tool in ("dbus-daemon", "gdbus", "xmessage", "xwininfo"):
        if shutil.which(tool) is None:
            print("SKIP: %s is not installed" % tool)
            sys.exit(77)
    first, second = os.path.join(work, "A.wav"), os.path.join(work, "it's $B.wav")
    write_tone(first, 30)
    write_tone(second, 30)
    desktop.start_session_bus()
    process, window, _ = start_playing(desktop, player, first)

    again = desktop.start(player, second)
    if wait_exit(again, 10) != 0:
        fail("a second start did not end at once with status 0")
    said = again.stdout.read().decode()
    shown = re.search(r"^ *(gdbus call .*)$", said, re.M)
    if "another Quillbox is already running" not in said or not shown:
        fail("the second start did not say why it ended and how to hand a file over: %r" % said)
    time.sleep(0.5)
    if caption_times(desktop, window)[2] != first:
        fail("the second start's file was handed over")
    # The call it shows, pasted into a shell as it is, plays its file in the running player.
    subprocess.run(["sh", "-c", shown.group(1)], env=desktop.env, check=True,
                   capture_output=True, timeout=30)
    wait_playing(desktop, second)

    # Of several files, the first plays.
    application_call(desktop, "Open", "[%r, %r]" % (file_uri(first), file_uri(second)), "{}")
    wait_playing(desktop, first)
    if application_call(desktop, "ActivateAction", "quit", "[]", "{}") != "()" or \
            process.poll() is not None:
        fail("an action did something")

    # A window over the player; Activate brings the player back over it. (Whether the keys
    # follow is left out: without a window manager the X server drops a focus request stamped
    # before the cover took the focus, and the player's last event may be that old.)
    cover = subprocess.Popen(["xmessage", "-geometry", "%dx%d+0+0" % SCREEN, "cover"],
                             env=desktop.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    desktop.helpers.append(cover)
    covers = desktop.wait_for_windows("^xmessage$")
    if not covers:
        fail("xmessage showed no window")
    desktop.xdotool("windowraise", covers[0])
    desktop.xdotool("windowfocus", "--sync", covers[0])
    if stacked_above(desktop, window, covers[0]):
        fail("the cover did not go over the player")
    application_call(desktop, "Activate", "{}")
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and not stacked_above(desktop, window, covers[0]):
        time.sleep(0.1)
    if not stacked_above(desktop, window, covers[0]):
        fail("Activate did not raise the control window")
    cover.kill()
    desktop.xdotool("windowfocus", "--sync", window)
    quit_with_esc(desktop, process, " after Activate")


def case_bus_activation(desktop, player, work):
    """With the package's service file in the bus's service folder, the desktop's Open starts
    the player on the file when none runs; Activate starts it on its about text."""
    for tool in ("dbus-daemon", "gdbus", "gio"):
        if shutil.which(tool) is None:
            print("SKIP: %s is not installed" % tool)
            sys.exit(77)
    services = os.path.join(work, "services")
    os.makedirs(services)
    with open(os.path.join(PACKAGING, "org.quillbox.quillbox.service.in")) as template, \
            open(os.path.join(services, "org.quillbox.quillbox.service"), "w") as out:
        out.write(template.read().replace("@QUILLBOX_INSTALLED_BINARY@", player))
    song = os.path.join(work, "tone.wav")
    write_tone(song, 30)
    desktop.start_session_bus(services)
    started = []

    def started_player():
        pid = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                              "--object-path", "/org/freedesktop/DBus", "--method",
                              "org.freedesktop.DBus.GetConnectionUnixProcessID",
                              "org.quillbox.quillbox"], env=desktop.env, capture_output=True,
                             text=True, timeout=20).stdout
        found = re.search(r"uint32 (\d+)", pid)
        if not found:
            fail("the bus started no player")
        started.append(int(found.group(1)))

    def quit_started():
        desktop.xdotool("key", "Escape")
        deadline = time.monotonic() + 10
        while os.path.exists("/proc/%d" % started[-1]) and time.monotonic() < deadline:
            time.sleep(0.1)
        if os.path.exists("/proc/%d" % started[-1]):
            fail("Esc did not end the player the bus started")

    try:
        # As a file manager's "open with" does: the entry is found by its id among the installed
        # ones, and names the application to call on the bus rather than a program to run.
        data = os.path.join(work, "data")
        os.makedirs(os.path.join(data, "applications"))
        shutil.copy(os.path.join(PACKAGING, "org.quillbox.quillbox.desktop"),
                    os.path.join(data, "applications"))
        os.symlink("/usr/share/mime", os.path.join(data, "mime"))
        with open(os.path.join(data, "mimeapps.list"), "w") as choice:
            choice.write("[Default Applications]\naudio/x-wav=org.quillbox.quillbox.desktop\n")
        opener = dict(desktop.env, XDG_DATA_HOME=data, XDG_DATA_DIRS=data,
                      XDG_CONFIG_HOME=data, XDG_CONFIG_DIRS=data,
                      PATH=os.path.dirname(player) + os.pathsep + os.environ["PATH"])
        opened = subprocess.run(["gio", "open", song], env=opener, capture_output=True,
                                text=True, timeout=30)
        if opened.returncode != 0:
            fail("gio open: %s" % opened.stderr.strip())
        wait_playing(desktop, song)
        started_player()
        quit_started()

        application_call(desktop, "Activate", "{}")
        if not desktop.wait_for_windows("^Quillbox$"):
            fail("Activate started no player showing its about text")
        started_player()
        time.sleep(1)
        if len(desktop.xdotool("search", "--onlyvisible", "--name", ".").split()) != 1:
            fail("the player started by Activate shows more than its control window")
        quit_started()
    finally:
        for pid in started:
            if os.path.exists("/proc/%d" % pid):
                os.kill(pid, signal.SIGKILL)


def case_file_named_like_option(desktop, player, work):
    """A file called --help is played when named ./--help."""
    write_tone(os.path.join(work, "--help"), 30)
    process = desktop.start(player, "./--help", cwd=work)
    found = desktop.wait_for_windows(r" \|")
    if not found:
        fail("no player window for ./--help")
    if wait_advancing(desktop, found[0], 15)[2] != "./--help":
        fail("the caption does not name ./--help")
    quit_with_esc(desktop, process)


# Enough GStreamer to find an MP3 file's type, parse it and show pictures, but no MP3 decoder.
PLUGINS_WITHOUT_MP3_DECODER = ["coreelements", "playback", "typefindfunctions", "app",
                               "audioconvert", "audioresample", "volume", "audioparsers",
                               "id3demux", "videoconvertscale", "ximagesink", "xvimagesink"]


def case_missing_plugin(desktop, player, work):
    """A file refused for want of a decoder shows the same box as any file that will not play;
    standard error names the missing plugin, and the fall-back to a silent output, once."""
    found = {}
    for folder in glob.glob("/usr/lib/*/gstreamer-1.0") + ["/usr/lib/gstreamer-1.0"]:
        for name in PLUGINS_WITHOUT_MP3_DECODER:
            path = os.path.join(folder, "libgst%s.so" % name)
            if os.path.exists(path):
                found.setdefault(name, path)
    if len(found) != len(PLUGINS_WITHOUT_MP3_DECODER):
        fail("GStreamer plugins not found: %s" % sorted(set(PLUGINS_WITHOUT_MP3_DECODER) - set(found)))
    plugins = os.path.join(work, "plugins")
    os.mkdir(plugins)
    for path in found.values():
        os.symlink(path, os.path.join(plugins, os.path.basename(path)))
    desktop.env.update({"GST_PLUGIN_SYSTEM_PATH_1_0": plugins, "GST_PLUGIN_PATH_1_0": "",
                        "GST_REGISTRY_1_0": os.path.join(work, "registry.bin")})
    song = os.path.join(work, "tone.mp3")
    shutil.copy(os.path.join(MEDIA, "tone.mp3"), song)
    process = desktop.start(player, song, stderr=subprocess.PIPE)
    # The control window is called Quillbox too until its caption shows the times, which it
    # does before the file is opened: the box is the other window of that name.
    main = desktop.wait_for_windows(r" \|")
    if not main:
        fail("no player window")
    deadline = time.monotonic() + 20
    boxes = []
    while not boxes and time.monotonic() < deadline:
        boxes = [w for w in desktop.windows("^Quillbox$") if w not in main]
        time.sleep(0.1)
    if not boxes:
        fail("no message box appeared")
    # Under load the first Return can come before the box has the focus: press until it goes.
    deadline = time.monotonic() + 15
    while boxes[0] in desktop.windows("^Quillbox$") and time.monotonic() < deadline:
        desktop.xdotool("windowfocus", "--sync", boxes[0])
        desktop.xdotool("key", "Return")
        time.sleep(0.5)
    if boxes[0] in desktop.windows("^Quillbox$"):
        fail("the box did not close on Enter")
    if process.poll() is not None:
        fail("the player ended after the box")
    # Standard error is unbuffered: all it will say about the open is there already.
    process.kill()
    process.wait()
    lines = process.stderr.read().decode(errors="replace").splitlines()
    refusal = 'quillbox.media: cannot play "%s": a GStreamer plugin is missing: ' % song
    if not any(line.startswith(refusal) and "MP3" in line for line in lines):
        fail("the missing MP3 decoder is not named:\n" + "\n".join(lines))
    silent = [line for line in lines if "playing into a silent output" in line]
    if len(silent) != 1 or not silent[0].startswith("quillbox.media: "):
        fail("the silent output is not reported once:\n" + "\n".join(lines))


def case_no_session_bus(desktop, player, work):
    """A bus address that leads nowhere: the player plays as before and says nothing."""
    desktop.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(work, "no-bus")
    song = os.path.join(work, "tone.wav")
    write_tone(song, 30)
    process = desktop.start(player, song, stderr=subprocess.PIPE)
    found = desktop.wait_for_windows(r" \|")
    if not found:
        fail("no player window")
    wait_advancing(desktop, found[0], 15)
    quit_with_esc(desktop, process)
    # Without a sound device the media service says so; nothing else may appear.
    errors = [line for line in process.stderr.read().decode(errors="replace").splitlines()
              if not line.startswith("quillbox.media: ")]
    if errors:
        fail("the player wrote to standard error without a bus:\n" + "\n".join(errors))


def private_tmpdir(desktop, work):
    """An empty $TMPDIR of the player's own, to see that it writes nothing there."""
    folder = os.path.join(work, "tmp")
    os.makedirs(folder, exist_ok=True)
    desktop.env["TMPDIR"] = folder
    return folder


def expect_nothing_left(tmpdir, work, after):
    left = os.listdir(tmpdir)
    if left:
        fail("%s left %r in $TMPDIR" % (after, left))
    lock = os.path.join(work, "quillbox.lock")
    if os.path.exists(lock):
        with open(lock, "a") as held:
            try:
                fcntl.flock(held, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except OSError:
                fail("%s kept the instance lock" % after)


def case_signals(desktop, player, work):
    """SIGTERM, SIGINT and SIGHUP end the player the normal way, also under a message box:
    status 0, nothing in $TMPDIR, the lock free so that the next start runs."""
    tmpdir = private_tmpdir(desktop, work)
    song = os.path.join(work, "tone.wav")
    write_tone(song, 30)
    notes = os.path.join(work, "notes.mp3")
    with open(notes, "w") as out:
        out.write("These are notes, not sound.\n" * 40)
    for number, under_box in ((signal.SIGTERM, False), (signal.SIGINT, False),
                              (signal.SIGHUP, True)):
        name = signal.Signals(number).name
        if under_box:
            process = desktop.start(player, notes)
            if not desktop.wait_for_windows("^Quillbox$"):
                fail("no message box for a file that is not media")
        else:
            process = start_playing(desktop, player, song)[0]
        process.send_signal(number)
        code = wait_exit(process, 10)
        if code is None:
            fail("%s did not end the player" % name)
        if code != 0:
            fail("%s ended the player with status %d" % (name, code))
        expect_nothing_left(tmpdir, work, name)
    # The lock is free: one more start plays.
    process = start_playing(desktop, player, song)[0]
    quit_with_esc(desktop, process)


def case_lost_display(desktop, player, work):
    """The X server goes away under a playing player, a song or a video: it ends at once with
    status 1, without a crash, and leaves nothing behind. With a video the threads that draw it
    lose their own connections at the same moment."""
    song = os.path.join(work, "tone.wav")
    write_tone(song, 30)
    for kind in ("song", "video"):
        if kind == "video":
            desktop = Desktop(work)
        try:
            tmpdir = private_tmpdir(desktop, work)
            if kind == "song":
                process = start_playing(desktop, player, song)[0]
            else:
                process = desktop.start(player, os.path.join(MEDIA, "wide_clip.mpg"))
                video_window(desktop)
                wait_for_picture(desktop, 152)
            desktop.server.kill()
            desktop.server.wait()
            code = wait_exit(process, 10)
            if code is None:
                fail("the player did not end when its X server went away (%s)" % kind)
            if code != 1:
                output = process.stdout.read().decode(errors="replace")
                fail("the player ended with %s when its X server went away (%s):\n%s" %
                     ("signal %d" % -code if code < 0 else "status %d" % code, kind, output))
            expect_nothing_left(tmpdir, work, "the lost display (%s)" % kind)
        finally:
            if kind == "video":
                desktop.close()


def case_odd_names(desktop, player, work):
    """Names that are not UTF-8 (Latin-1, Shift-JIS) and names like the toolkit's options play
    when given on the command line."""
    for name in (b"caf\xe9.wav", b"\x93\xfa\x96\x7b.wav"):
        song = os.path.join(os.fsencode(work), name)
        write_tone(song, 30)
        process = start_playing(desktop, player, song)[0]
        quit_with_esc(desktop, process, " playing %r" % name)
    for name in ("-reverse", "-platform"):
        write_tone(os.path.join(work, name), 30)
        process = desktop.start(player, name, cwd=work)
        found = desktop.wait_for_windows(r" \|")
        if not found:
            fail("no player window for a file called %s" % name)
        if wait_advancing(desktop, found[0], 15)[2] != name:
            fail("the caption does not name %s" % name)
        quit_with_esc(desktop, process, " playing %s" % name)


def atspi(desktop, *args):
    """The AT-SPI probe's JSON lines, or None when it found no player."""
    result = subprocess.run([SYSTEM_PYTHON, ATSPI_PROBE, *args], env=desktop.env,
                            capture_output=True, text=True, timeout=60)
    if result.returncode == 77:
        print(result.stdout.strip())
        sys.exit(77)
    if result.returncode != 0:
        return None
    return [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]


def window_objects(desktop, wanted):
    """The objects inside the control window as a screen reader finds them, once
    wanted(objects) holds (within 10 s)."""
    objects = None

    def found():
        nonlocal objects
        tree = atspi(desktop, "tree") or []
        frames = [i for i, row in enumerate(tree) if row["role"] == "frame"]
        objects = [] if not frames else \
            [row for row in tree[frames[0] + 1:] if row["depth"] > tree[frames[0]]["depth"]]
        return bool(objects) and wanted(objects)
    if not wait_until(10, found):
        fail("over AT-SPI the control window holds %r" % (objects,))
    return objects


def of_role(objects, role):
    return [row for row in objects if row["role"] == role]


def case_accessibility(desktop, player, work):
    """What a screen reader finds over AT-SPI: the time strip's text (the about text while
    idle, the time while playing) told a few times a second, the seek bar as a slider over the
    position that seeks when set, and the buttons by name."""
    for tool in (SYSTEM_PYTHON, AT_SPI_BUS_LAUNCHER, "dbus-daemon", "gdbus"):
        if shutil.which(tool) is None:
            print("SKIP: %s is not installed" % tool)
            sys.exit(77)
    desktop.start_session_bus()
    desktop.start_accessibility_bus()

    idle = desktop.start(player)
    if not desktop.wait_for_windows("^Quillbox$"):
        fail("no idle player window")
    objects = window_objects(desktop, lambda objects: len(objects) >= 5)
    about = "Quillbox  Enter: open"
    # The strip first, then the title label: both show the about text.
    if [row["name"] for row in of_role(objects, "label")] != [about, about]:
        fail("idle, the labels read %r" % of_role(objects, "label"))
    if [row["name"] for row in of_role(objects, "push button")] != ["Close", "Minimise"]:
        fail("the buttons read %r" % of_role(objects, "push button"))
    if [row for row in objects if not row["name"]]:
        fail("nameless objects in the control window: %r" % objects)
    quit_with_esc(desktop, idle, " idle")

    song = os.path.join(work, "tone.wav")
    write_tone(song, 30)
    process, window, _ = start_playing(desktop, player, song)
    strip_time = re.compile(r"^  (\d+):(\d\d):(\d\d)/00:30:00$")
    objects = window_objects(desktop,
                             lambda objects: bool(strip_time.match(objects[0]["name"])))
    if objects[0]["role"] != "label" or objects[1]["name"] != "tone.wav":
        fail("playing, the control window holds %r" % objects)
    sliders = of_role(objects, "slider")
    if len(sliders) != 1:
        fail("%d sliders: %r" % (len(sliders), objects))
    slider = sliders[0]
    if slider["minimum"] != 0 or not 29000 <= slider["maximum"] <= 31000 or \
            not 0 < slider["value"] < slider["maximum"]:
        fail("the slider reads %r" % slider)
    later = window_objects(desktop, lambda objects: of_role(objects, "slider")[0]["value"] >
                           slider["value"])
    position = ms(*strip_time.match(later[0]["name"]).group(1, 2, 3))
    # The strip shows the position of the last tick (70 ms apart, more on a slow build), the
    # slider the position when asked: the strip may trail by about a tick.
    if position < slider["value"] - 500:
        fail("the strip read %s after the slider read %d ms" % (later[0]["name"], slider["value"]))

    # The 70 ms tick changes the strip's text; a listener hears it twice a second at most,
    # and nothing else of the window changes its name with it.
    heard = atspi(desktop, "name-changes", "3")
    if heard is None or not 3 <= len(heard) <= 7:
        fail("in 3 s of playing a listener heard %r" % (heard,))
    if any(not strip_time.match(event["name"]) for event in heard):
        fail("names announced besides the strip's time: %r" % heard)

    # Setting the slider's value seeks there.
    if atspi(desktop, "set-value", "20000") is None:
        fail("the slider's value could not be set")
    window_objects(desktop, lambda objects: 20000 <= of_role(objects, "slider")[0]["value"] <
                   25000)
    if caption_times(desktop, window)[0] < 20000:
        fail("the caption reads %r after the slider was set to 20 s" %
             (caption_times(desktop, window),))
    quit_with_esc(desktop, process, " after the slider was set")


CASES = {"play": case_play, "pause": case_pause, "single_instance": case_single_instance,
         "not_media": case_not_media, "drag": case_drag, "video": case_video,
         "media_controls": case_media_controls, "application": case_application,
         "bus_activation": case_bus_activation, "no_session_bus": case_no_session_bus,
         "file_named_like_option": case_file_named_like_option, "signals": case_signals,
         "lost_display": case_lost_display, "missing_plugin": case_missing_plugin,
         "odd_names": case_odd_names, "accessibility": case_accessibility,
         "monitors": case_monitors, "panel": case_panel, "video_end": case_video_end,
         "lost_surface": case_lost_surface}
# Cases that need a wider screen than the others: two monitors side by side.
SCREENS = {"monitors": (2560, 1024)}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in CASES:
        print(__doc__)
        return 2
    for tool in ("Xvfb", "xdotool", "xwd", "xprop"):
        if shutil.which(tool) is None:
            print("SKIP: %s is not installed" % tool)
            return 77
    work = tempfile.mkdtemp(prefix="quillbox-e2e-")
    os.chmod(work, 0o700)
    desktop = Desktop(work, SCREENS.get(sys.argv[2], SCREEN))
    try:
        CASES[sys.argv[2]](desktop, os.path.abspath(sys.argv[1]), work)
    finally:
        desktop.close()
        shutil.rmtree(work, ignore_errors=True)
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
