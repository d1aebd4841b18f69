#!/usr/bin/env python3
"""What the built player says and does before it opens any window; no display needed.

    start_test.py PLAYER CASE     CASE: help | version | wayland_only | unreachable_display |
                                      another_running
"""
import fcntl
import os
import subprocess
import sys
import tempfile
import urllib.parse


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def run(player, args, **env_changes):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_LOGGING_RULES")}
    env.update(env_changes)
    return subprocess.run([player, *args], env=env, capture_output=True, text=True, timeout=60)


def check_exit(result, status, what):
    # A negative code is a signal: the abort a core dump comes from.
    if result.returncode != status:
        fail("%s: status %d, not %d; stderr:\n%s" % (what, result.returncode, status,
                                                     result.stderr))


def case_help(player):
    for option in ("--help", "-h"):
        result = run(player, [option])
        check_exit(result, 0, option)
        if not result.stdout.startswith("Usage: quillbox [FILE]") or result.stderr:
            fail("%s printed %r / %r" % (option, result.stdout, result.stderr))
        if "--version" not in result.stdout:
            fail("the help does not name --version")


def case_version(player):
    result = run(player, ["--version"])
    check_exit(result, 0, "--version")
    if not result.stdout.startswith("quillbox ") or len(result.stdout.splitlines()) != 1:
        fail("--version printed %r" % result.stdout)


def case_wayland_only(player):
    result = run(player, ["song.mp3"], WAYLAND_DISPLAY="wayland-7")
    check_exit(result, 1, "Wayland without X")
    if "quillbox.startup: quillbox needs X11 or XWayland: " not in result.stderr:
        fail("no clear message: %r" % result.stderr)
    quiet = run(player, ["song.mp3"], WAYLAND_DISPLAY="wayland-7",
                QT_LOGGING_RULES="quillbox.*=false")
    check_exit(quiet, 1, "Wayland without X, messages off")
    if quiet.stderr:
        fail("QT_LOGGING_RULES did not silence %r" % quiet.stderr)


def case_unreachable_display(player):
    # A display number no server listens on: the toolkit's own fatal error ends in status 1.
    result = run(player, ["song.mp3"], DISPLAY=":65000", QT_QPA_PLATFORM="xcb")
    check_exit(result, 1, "an X display nobody serves")
    if 'quillbox needs X11 or XWayland: the X display ":65000" cannot be used.' \
            not in result.stderr:
        fail("no clear message: %r" % result.stderr)


def case_another_running(player):
    # The instance lock held, as a running player holds it, and a display nobody serves: a start
    # that reached for the display would end in status 1 with the display's message.
    with tempfile.TemporaryDirectory() as runtime:
        os.chmod(runtime, 0o700)
        with open(os.path.join(runtime, "quillbox.lock"), "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            env = dict(DISPLAY=":65000", QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime)
            result = run(player, ["my song's.mp3"], **env)
            check_exit(result, 0, "a start while another player runs")
            uri = "file://%s/my%%20song%%27s.mp3" % urllib.parse.quote(os.getcwd())
            if "another Quillbox is already running" not in result.stderr or \
                    "org.freedesktop.Application.Open '[\"%s\"]' '{}'" % uri \
                    not in result.stderr:
                fail("no message saying why and how to hand the file over: %r" % result.stderr)
            quiet = run(player, ["song.mp3"], QT_LOGGING_RULES="quillbox.*=false", **env)
            check_exit(quiet, 0, "a start while another player runs, messages off")
            if quiet.stderr:
                fail("QT_LOGGING_RULES did not silence %r" % quiet.stderr)


CASES = {"help": case_help, "version": case_version, "wayland_only": case_wayland_only,
         "unreachable_display": case_unreachable_display, "another_running": case_another_running}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in CASES:
        print(__doc__)
        return 2
    CASES[sys.argv[2]](os.path.abspath(sys.argv[1]))
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
