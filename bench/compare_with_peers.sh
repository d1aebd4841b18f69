#!/bin/sh
# Plays MP3, WMA, WAV, AU, MIDI, MPEG-1, AVI and WMV files in Quillbox, gst-play-1.0, mpv, ffplay
# and the bare gst-launch-1.0 pipeline (the floor) on a private X server and sound server, and
# prints CPU seconds, peak resident memory, first sound and first picture per player with their
# spread, and Quillbox's ratios to the best peer, to the floor and to gst-play-1.0 beside the
# goals they are held to.
#
#   [DURATION=20] [ROUNDS=5] [ROWS="mp3 wma ..."] bench/compare_with_peers.sh [BUILD_DIR] [options]
#
# DURATION is the seconds each player plays from its launch; ROWS picks some of mp3 wma wav au
# midi mpeg avi wmv (all by default), so that DURATION=10 ROUNDS=3 ROWS="mp3 wma" is a quick run.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
[ $# -gt 0 ] && shift
[ -x "$build/quillbox" ] || { echo "build the player first (cmake --build $build --target quillbox)"; exit 1; }
exec python3 "$here/compare_with_peers.py" "$build/quillbox" --seconds "${DURATION:-20}" \
    --rounds "${ROUNDS:-5}" --rows "${ROWS:-}" "$@"
