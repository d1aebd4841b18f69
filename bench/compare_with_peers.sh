#!/bin/sh
# Plays the same MP3, MIDI and MPEG-1 files in Quillbox, gst-play-1.0, mpv and ffplay to one
# private sound server for 20 s each, three interleaved rounds, and prints CPU seconds, peak
# resident memory and time to first sound per player, with the ratios to gst-play-1.0.
#
#   bench/compare_with_peers.sh [BUILD_DIR] [extra options of compare_with_peers.py]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
[ $# -gt 0 ] && shift
[ -x "$build/quillbox" ] || { echo "build the player first (cmake --build $build --target quillbox)"; exit 1; }
exec python3 "$here/compare_with_peers.py" "$build/quillbox" "$@"
