#!/usr/bin/env python3
"""Builds the .deb from the build tree, unpacks it into a scratch root and checks what it holds.

    package_test.py BUILD_DIR SOURCE_DIR

The package is made as `make package` makes it (cpack on the build tree's CPackConfig), into a
folder of its own, and looked at with the tools a Debian user or archive would use: dpkg-deb,
dpkg -x, desktop-file-validate, appstreamcli, man, lintian.
"""
import configparser
import glob
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

# The extensions the player opens (its open dialog's filter).
EXTENSIONS = ["mid", "rmi", "smf", "mp3", "wma", "au", "wav", "mpg", "mpeg", "mpe", "avi", "wmv"]
# .rmi and .smf have no type of their own: generic RIFF data and StarMath formulas.
NOT_CLAIMED = {"rmi", "smf"}
DEPENDS = ["gstreamer1.0-plugins-base", "gstreamer1.0-plugins-good", "gstreamer1.0-plugins-bad",
           "gstreamer1.0-plugins-ugly", "gstreamer1.0-libav", "gstreamer1.0-x",
           "libfluidsynth3", "fluid-soundfont-gm", "fonts-ipafont-gothic",
           "libqt6core6",
           "libgstreamer1.0-0", "libtag1v5"]
# The application id names the desktop entry, the metainfo and the bus service alike.
APP_ID = "org.quillbox.quillbox"
FILES = ["usr/bin/quillbox", "usr/share/applications/%s.desktop" % APP_ID,
         "usr/share/dbus-1/services/%s.service" % APP_ID,
         "usr/share/icons/hicolor/scalable/apps/quillbox.svg",
         "usr/share/metainfo/%s.metainfo.xml" % APP_ID,
         "usr/share/man/man1/quillbox.1.gz", "usr/share/doc/quillbox/copyright",
         "usr/share/doc/quillbox/changelog.gz"]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(*command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=300, **kwargs)


def glob_types():
    """Extension -> the type shared-mime-info gives a file of that name, and every alias."""
    types, aliases = {}, set()
    with open("/usr/share/mime/globs2", encoding="utf-8") as globs:
        for line in globs:
            if line.startswith("#"):
                continue
            weight, mime, pattern = line.strip().split(":")[:3]
            if pattern.startswith("*.") and pattern[2:] in EXTENSIONS:
                types.setdefault(pattern[2:], (int(weight), mime))
                if int(weight) > types[pattern[2:]][0]:
                    types[pattern[2:]] = (int(weight), mime)
    with open("/usr/share/mime/aliases", encoding="utf-8") as lines:
        aliases = {line.split()[0] for line in lines if line.strip()}
    return {ext: mime for ext, (_, mime) in types.items()}, aliases


def check_fields(deb):
    fields = {}
    for name in ("Package", "Version", "Section", "Depends", "Recommends", "Description",
                 "Maintainer"):
        fields[name] = run("dpkg-deb", "-f", deb, name).stdout.strip()
    check(fields["Package"] == "quillbox", "Package %r" % fields["Package"])
    check(fields["Section"] == "video", "Section %r" % fields["Section"])
    depends = [d.strip() for d in fields["Depends"].split(",")]
    # Each named alone (a version at most): an alternative could be met by another package,
    # as "fluid-soundfont-gm | sf2-soundfont-gm" is by the TimGM6mb set FluidSynth brings.
    for wanted in DEPENDS:
        check(any(d == wanted or d.startswith(wanted + " (") for d in depends),
              "Depends lacks %s alone: %s" % (wanted, fields["Depends"]))
    check("gstreamer1.0-alsa" in fields["Recommends"], "Recommends lacks gstreamer1.0-alsa")
    check("platformtheme" in fields["Recommends"], "Recommends no Qt platform theme")
    synopsis, _, long = fields["Description"].partition("\n")
    check(synopsis and len(long.split()) > 30, "no real description: %r" % fields["Description"])
    return fields


def check_tree(root, version):
    for path in FILES:
        check(os.path.isfile(os.path.join(root, path)), "missing " + path)
    binary = os.path.join(root, "usr/bin/quillbox")
    sections = run("readelf", "-S", "-W", binary).stdout
    check(".symtab" not in sections and ".debug" not in sections, "the binary is not stripped")
    shown = run(binary, "--version")
    check(shown.returncode == 0 and shown.stdout.strip() == "quillbox " + version,
          "installed binary's --version: %r" % shown.stdout)

    manual = run("man", "--warnings", "-l", os.path.join(root, "usr/share/man/man1/quillbox.1.gz"),
                 env=dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING="0"))
    text = re.sub(r".\x08", "", manual.stdout)
    check(manual.returncode == 0 and not manual.stderr.strip(), "man: " + manual.stderr)
    for section in ("KEYS", "GESTURES", "LYRIC FILES", "FILES", "EXIT STATUS"):
        check("\n" + section + "\n" in text, "the manual page has no %s section" % section)
    for key in ("Space", "Shift+Left", "F2", "Esc"):
        check(key in text, "the manual page does not name the key " + key)
    with gzip.open(os.path.join(root, "usr/share/doc/quillbox/changelog.gz"), "rt") as log:
        check(log.readline().startswith("quillbox (%s) " % version),
              "the changelog does not start with this version")

    desktop = os.path.join(root, "usr/share/applications/%s.desktop" % APP_ID)
    result = run("desktop-file-validate", desktop)
    check(result.returncode == 0 and not result.stdout.strip(), "desktop-file-validate: " +
          result.stdout + result.stderr)
    entry = configparser.RawConfigParser(strict=False)
    entry.optionxform = str
    entry.read(desktop, encoding="utf-8")
    entry = entry["Desktop Entry"]
    for key in ("Keywords", "Name[ja]", "Comment[ja]"):
        check(key in entry, "the desktop entry has no " + key)
    # Started and handed files over the bus; the bus needs the service file to start it.
    check(entry.get("DBusActivatable") == "true", "the desktop entry is not D-Bus activatable")
    service = configparser.RawConfigParser(strict=False)
    service.optionxform = str
    service.read(os.path.join(root, "usr/share/dbus-1/services/%s.service" % APP_ID))
    check(service.has_section("D-BUS Service") and
          service["D-BUS Service"].get("Name") == APP_ID and
          service["D-BUS Service"].get("Exec") == "/usr/bin/quillbox",
          "bus service file: %r" % {k: dict(v) for k, v in service.items()})
    claimed = [m for m in entry.get("MimeType", "").split(";") if m]
    types, aliases = glob_types()
    expected = {types[ext] for ext in EXTENSIONS if ext not in NOT_CLAIMED}
    check(set(claimed) == expected and len(claimed) == len(expected),
          "MimeType %s, shared-mime-info gives %s" % (sorted(claimed), sorted(expected)))
    check(not set(claimed) & aliases, "MimeType lists aliases: %s" % (set(claimed) & aliases))
    for ext in NOT_CLAIMED:
        check(types.get(ext) not in claimed, "claims %s for .%s" % (types.get(ext), ext))

    metainfo = os.path.join(root, "usr/share/metainfo/%s.metainfo.xml" % APP_ID)
    result = run("appstreamcli", "validate", "--no-net", "--pedantic", metainfo)
    check(result.returncode == 0 and "validation was successful" in result.stdout.lower()
          and not re.search(r"^[EWI]:", result.stdout, re.M),
          "appstreamcli validate: " + result.stdout + result.stderr)
    component = ET.parse(metainfo).getroot()
    check(component.findtext("id") == APP_ID, "metainfo id %r" % component.findtext("id"))
    check(component.findtext("launchable") == APP_ID + ".desktop", "launchable is not the entry")
    check(sorted(e.text for e in component.iter("mediatype")) == sorted(claimed),
          "metainfo media types differ from the desktop entry's")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    build, source = map(os.path.abspath, sys.argv[1:])
    missing = [tool for tool in ("cpack", "dpkg-deb", "dpkg-shlibdeps", "desktop-file-validate",
                                 "appstreamcli", "man", "lintian", "readelf")
               if shutil.which(tool) is None]
    if missing:
        print("FAIL: missing tools (make deps installs them):", " ".join(missing))
        return 1
    work = tempfile.mkdtemp(prefix="quillbox-package-")
    try:
        made = run("cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", work)
        debs = glob.glob(os.path.join(work, "quillbox_*.deb"))
        if made.returncode != 0 or len(debs) != 1:
            print("FAIL: cpack:", made.stdout, made.stderr)
            return 1
        fields = check_fields(debs[0])
        root = os.path.join(work, "root")
        run("dpkg", "-x", debs[0], root).check_returncode()
        check_tree(root, fields["Version"])
        lint = run("lintian", "--fail-on", "error", debs[0])
        errors = [line for line in lint.stdout.splitlines() if line.startswith("E:")]
        check(lint.returncode == 0 and not errors, "lintian:\n" + lint.stdout + lint.stderr)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
