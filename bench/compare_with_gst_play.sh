#!/bin/sh
# Plays the same MP3 for 20 seconds in quillbox's media service (through quillbox_play, polling
# the position as the player's tick does) and in gst-play-1.0, and prints the CPU seconds
# (user + system) and peak resident memory of each, as /usr/bin/time -v measures them.
# Both choose their own sinks: with no sound device each ends on a clocked fake sink.
#
#   bench/compare_with_gst_play.sh [BUILD_DIR] [FILE.mp3]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
player=$build/bench/quillbox_play
seconds=20
[ -x "$player" ] || { echo "build quillbox_play first (cmake --build $build --target quillbox_play)"; exit 1; }
command -v gst-play-1.0 >/dev/null || { echo "gst-play-1.0 is missing (gstreamer1.0-plugins-base-apps)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=${2:-}
if [ -z "$file" ]; then
    # A song longer than the run, so both play for the whole time.
    file=$work/song.mp3
    ffmpeg -hide_banner -loglevel error -f lavfi -i "sine=frequency=440:duration=30" \
        -ac 2 -ar 44100 -c:a libmp3lame -b:a 128k "$file"
fi

. "$here/process_cost.sh"

echo "Playing $file for $seconds s"
measure quillbox "$player" "$file" "$seconds"
measure gst-play-1.0 timeout -s INT "$seconds" gst-play-1.0 --no-interactive -q "$file"
