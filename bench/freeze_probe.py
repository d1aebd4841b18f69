#!/usr/bin/env python3
"""How long the player's window stops answering while it opens a file.

    freeze_probe.py [--player PATH] [--seconds N] [--stuck-lyric] FILE

Starts the built player on a private Xvfb and a private session bus, with the demo song, then
asks it through MPRIS to open FILE (OpenUri) and, every 20 ms, for its Position property, which
the window's thread answers. Prints the longest wait for a Position reply from the moment the
open is asked for until N seconds later (5 by default): a frozen window shows as one long wait.
Under 100 ms is normal.

--stuck-lyric gives FILE a lyric file that never answers a read, as on a network or FUSE file
system whose server hangs: FILE is linked into a temporary folder beside a FILE.lrc that leads
into a FUSE file system served here, which answers everything but the read. Needs the right to
mount (root, or a user namespace that grants it) and /dev/fuse.

Needs Xvfb and dbus-daemon (make deps FOR=test); the D-Bus client is built in.
"""
import argparse
import ctypes
import errno
import os
import select
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
DEMO = os.path.join(HERE, "..", "demo", "ode_to_joy.mid")
MPRIS = "org.mpris.MediaPlayer2.quillbox"
MPRIS_PATH = "/org/mpris/MediaPlayer2"
POLL_SECONDS = 0.020


# --- a D-Bus client on one connection, enough for method calls ------------------------------

def _pad(buffer, alignment):
    buffer.extend(b"\0" * (-len(buffer) % alignment))


def _string(buffer, text, code="s"):
    data = text.encode()
    if code == "g":
        buffer.append(len(data))
    else:
        _pad(buffer, 4)
        buffer.extend(struct.pack("<I", len(data)))
    buffer.extend(data + b"\0")


class Bus:
    def __init__(self, address):
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        for part in address.split(";"):
            kind, _, options = part.partition(":")
            values = dict(o.split("=", 1) for o in options.split(",") if "=" in o)
            if kind == "unix" and "path" in values:
                self.socket.connect(values["path"])
                break
            if kind == "unix" and "abstract" in values:
                self.socket.connect("\0" + values["abstract"])
                break
        else:
            raise RuntimeError("no unix address in " + address)
        uid = str(os.getuid()).encode().hex().encode()
        self.socket.sendall(b"\0AUTH EXTERNAL " + uid + b"\r\n")
        if not self._line().startswith(b"OK"):
            raise RuntimeError("the bus refused the authentication")
        self.socket.sendall(b"BEGIN\r\n")
        self.serial = 0
        self.pending = b""
        self.wait_reply(self.call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus", "Hello"), 10)

    def _line(self):
        line = b""
        while not line.endswith(b"\r\n"):
            chunk = self.socket.recv(1)
            if not chunk:
                raise RuntimeError("the bus closed the connection")
            line += chunk
        return line

    def call(self, destination, path, interface, member, strings=()):
        """Sends a method call whose arguments are strings; returns its serial."""
        self.serial += 1
        body = bytearray()
        for text in strings:
            _string(body, text)
        fields = bytearray()
        for code, kind, value in ((1, "o", path), (2, "s", interface), (3, "s", member),
                                  (6, "s", destination), (8, "g", "s" * len(strings))):
            if code == 8 and not strings:
                continue
            _pad(fields, 8)
            fields.append(code)
            _string(fields, kind, "g")
            _string(fields, value, kind)
        message = bytearray(struct.pack("<cBBBIII", b"l", 1, 0, 1, len(body), self.serial,
                                        len(fields)))
        message.extend(fields)
        _pad(message, 8)
        message.extend(body)
        self.socket.sendall(message)
        return self.serial

    def read_reply_serial(self, timeout):
        """The serial a reply (or error) that arrives within the timeout answers, or None
        (signals and method calls are passed over)."""
        deadline = time.monotonic() + timeout
        while True:
            if len(self.pending) >= 16:
                body_length, fields_length = struct.unpack_from("<I", self.pending, 4)[0], \
                    struct.unpack_from("<I", self.pending, 12)[0]
                header = 16 + fields_length + (-(16 + fields_length) % 8)
                total = header + body_length
                if len(self.pending) >= total:
                    message, self.pending = self.pending[:total], self.pending[total:]
                    if message[1] in (2, 3):
                        return self._reply_serial(message, 16 + fields_length)
                    continue
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.socket], [], [], left)[0]:
                return None
            chunk = self.socket.recv(65536)
            if not chunk:
                raise RuntimeError("the bus closed the connection")
            self.pending += chunk

    @staticmethod
    def _reply_serial(message, end):
        at = 16
        while at < end:
            at += -at % 8
            code = message[at]
            signature = message[at + 2:at + 2 + message[at + 1]].decode()
            at += 3 + message[at + 1]
            if signature in ("u", "s", "o"):
                at += -at % 4
                value = struct.unpack_from("<I", message, at)[0]
                if code == 5 and signature == "u":
                    return value
                at += 4 + (value + 1 if signature != "u" else 0)
            elif signature == "g":
                at += 2 + message[at]
            else:
                break
        return None

    def wait_reply(self, serial, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.read_reply_serial(deadline - time.monotonic()) == serial:
                return True
        return False


# --- a FUSE file system whose one file never answers a read ----------------------------------

class StuckFileSystem:
    """Serves /stuck.lrc (a regular file of 64 bytes): lookups, attributes and opens are
    answered, reads not until close. A read the server has taken cannot be killed: the
    reader's process stays until it is answered, so close answers every read with EIO."""
    ATTR = struct.Struct("<QQQQQQIIIIIIIIII")

    def __init__(self, folder):
        self.folder = folder
        self.device = os.open("/dev/fuse", os.O_RDWR)
        libc = ctypes.CDLL(None, use_errno=True)
        options = ("fd=%d,rootmode=40000,user_id=%d,group_id=%d,allow_other"
                   % (self.device, os.getuid(), os.getgid())).encode()
        if libc.mount(b"stuck", folder.encode(), b"fuse", 0, options) != 0:
            os.close(self.device)
            raise OSError(ctypes.get_errno(), "cannot mount a FUSE file system")
        self.libc = libc
        self.reads = []
        self.lock = threading.Lock()
        threading.Thread(target=self._serve, daemon=True).start()

    def attr(self, node):
        now = int(time.time())
        if node == 1:
            return self.ATTR.pack(1, 0, 0, now, now, now, 0, 0, 0, 0o40755, 2,
                                  os.getuid(), os.getgid(), 0, 4096, 0)
        return self.ATTR.pack(2, 64, 1, now, now, now, 0, 0, 0, 0o100644, 1,
                              os.getuid(), os.getgid(), 0, 4096, 0)

    def _reply(self, unique, payload=b"", error=0):
        try:
            os.write(self.device, struct.pack("<IiQ", 16 + len(payload), -error, unique) + payload)
        except OSError:
            pass

    def _serve(self):
        while True:
            try:
                request = os.read(self.device, 1 << 20)
            except OSError as failure:
                if failure.errno in (errno.EINTR, errno.EAGAIN):
                    continue
                return  # unmounted
            _, opcode, unique, node = struct.unpack_from("<IIQQ", request)
            argument = request[40:]
            if opcode == 26:  # INIT
                major, minor = struct.unpack_from("<II", argument)
                self._reply(unique, struct.pack("<IIIIHHIIHHI28x", 7, min(minor, 31), 0, 0,
                                                16, 12, 1 << 17, 1, 32, 0, 0))
            elif opcode == 1:  # LOOKUP
                if node == 1 and argument.rstrip(b"\0") == b"stuck.lrc":
                    self._reply(unique, struct.pack("<QQQQII", 2, 0, 0, 0, 0, 0) + self.attr(2))
                else:
                    self._reply(unique, error=errno.ENOENT)
            elif opcode == 3:  # GETATTR
                self._reply(unique, struct.pack("<QII", 0, 0, 0) + self.attr(node))
            elif opcode in (14, 27):  # OPEN, OPENDIR: direct I/O, so every read comes here
                self._reply(unique, struct.pack("<QII", 0, 1, 0))
            elif opcode == 15:  # READ: answered only by close
                with self.lock:
                    self.reads.append(unique)
            elif opcode in (2, 36):  # FORGET, INTERRUPT: no reply
                pass
            elif opcode in (18, 25, 29):  # RELEASE, FLUSH, RELEASEDIR
                self._reply(unique)
            else:
                self._reply(unique, error=errno.ENOSYS)

    def close(self):
        with self.lock:
            for unique in self.reads:
                self._reply(unique, error=errno.EIO)
        self.libc.umount2(self.folder.encode(), 2)  # MNT_DETACH
        os.close(self.device)


# --- the player on a private desktop ---------------------------------------------------------

class Desktop:
    def __init__(self, work):
        self.processes = []
        read_end, write_end = os.pipe()
        self.processes.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
             "-screen", "0", "1280x1024x24"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.close(write_end)
        with os.fdopen(read_end, "rb") as pipe:
            display = pipe.readline().decode().strip()
        if not display:
            raise RuntimeError("Xvfb did not start")
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.processes.append(bus)
        self.address = bus.stdout.readline().strip()
        if not self.address:
            raise RuntimeError("dbus-daemon gave no address")
        self.env = dict(os.environ, DISPLAY=":" + display, XDG_RUNTIME_DIR=work,
                        QT_QPA_PLATFORM="xcb", DBUS_SESSION_BUS_ADDRESS=self.address)
        self.env.pop("WAYLAND_DISPLAY", None)

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.kill()
            process.wait()


def longest_wait(bus, seconds):
    """Asks for Position every 20 ms (one question at a time) for `seconds`; the longest wait
    for an answer in milliseconds and the number of answers."""
    longest = 0.0
    answers = 0
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        asked = time.monotonic()
        serial = bus.call(MPRIS, MPRIS_PATH, "org.freedesktop.DBus.Properties", "Get",
                          ("org.mpris.MediaPlayer2.Player", "Position"))
        # A window frozen past the end of the run is still waited for, up to a minute.
        if not bus.wait_reply(serial, max(end - asked, 0) + 60):
            return None, answers
        waited = time.monotonic() - asked
        longest = max(longest, waited)
        answers += 1
        time.sleep(max(0.0, POLL_SECONDS - waited))
    return longest * 1000, answers


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[1])
    parser.add_argument("--player", default=os.path.join(HERE, "..", "build", "quillbox"))
    parser.add_argument("--seconds", type=float, default=5.0)
    parser.add_argument("--stuck-lyric", action="store_true")
    parser.add_argument("file")
    arguments = parser.parse_args()
    for tool in ("Xvfb", "dbus-daemon"):
        if not shutil.which(tool):
            sys.exit("freeze_probe: needs %s (make deps FOR=test)" % tool)

    work = tempfile.mkdtemp(prefix="quillbox-probe-")
    os.chmod(work, 0o700)
    target = os.path.abspath(arguments.file)
    stuck = None
    desktop = None
    player = None
    try:
        if arguments.stuck_lyric:
            mount = os.path.join(work, "share")
            os.mkdir(mount)
            stuck = StuckFileSystem(mount)
            folder = os.path.join(work, "song")
            os.mkdir(folder)
            linked = os.path.join(folder, os.path.basename(target))
            os.symlink(target, linked)
            os.symlink(os.path.join(mount, "stuck.lrc"), os.path.splitext(linked)[0] + ".lrc")
            target = linked
        desktop = Desktop(work)
        player = subprocess.Popen([os.path.abspath(arguments.player), os.path.abspath(DEMO)],
                                  env=desktop.env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        bus = Bus(desktop.address)
        deadline = time.monotonic() + 20
        while True:  # until the player's MPRIS service answers
            serial = bus.call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus", "GetNameOwner", (MPRIS,))
            bus.wait_reply(serial, 5)
            probe = bus.call(MPRIS, MPRIS_PATH, "org.freedesktop.DBus.Properties", "Get",
                             ("org.mpris.MediaPlayer2.Player", "Position"))
            started = time.monotonic()
            if bus.wait_reply(probe, 5) and time.monotonic() - started < 0.1:
                break
            if time.monotonic() > deadline or player.poll() is not None:
                sys.exit("freeze_probe: the player did not come up on the bus")
            time.sleep(0.1)
        time.sleep(0.5)
        baseline, _ = longest_wait(bus, 1.0)
        # The open, asked without waiting for its reply; the window answers Position once the
        # open lets it.
        bus.call(MPRIS, MPRIS_PATH, "org.mpris.MediaPlayer2.Player", "OpenUri",
                 ("file://" + urllib.parse.quote(target),))
        longest, answers = longest_wait(bus, arguments.seconds)
        name = os.path.basename(arguments.file) + (" with a stuck lyric file"
                                                   if arguments.stuck_lyric else "")
        if longest is None:
            print("%s: no answer for over a minute (%d answers before)" % (name, answers))
            return 1
        print("%s: longest wait %.0f ms over %.1f s (%d answers; %.0f ms before the open)"
              % (name, longest, arguments.seconds, answers, baseline))
        return 0
    finally:
        if player is not None:
            player.kill()
        if stuck is not None:
            stuck.close()
        if player is not None:
            player.wait()
        if desktop is not None:
            desktop.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
