#!/bin/sh
# Plays the same video for 20 seconds in the real player, full screen on a private 1280 x 1024
# Xvfb, and in gst-play-1.0 with ximagesink on the same server (at the picture's own size, and
# scaled to the same 1280 x 720 the player draws), and prints the CPU seconds (user + system)
# and peak resident memory of each, as /usr/bin/time -v measures them. No sound device is
# needed: each falls back to a sink that keeps the clock.
#
#   bench/compare_video_with_gst_play.sh [BUILD_DIR] [FILE]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
file=${2:-$here/../tests/fixtures/media/wide_clip.mpg}
player=$build/quillbox
seconds=20
[ -x "$player" ] || { echo "build the player first (cmake --build $build --target quillbox)"; exit 1; }
for tool in Xvfb gst-play-1.0; do
    command -v $tool >/dev/null || { echo "$tool is missing (make deps)"; exit 1; }
done

work=$(mktemp -d)
chmod 700 "$work"
. "$here/process_cost.sh"
start_xvfb
export XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb

echo "Playing $file for $seconds s on a 1280 x 1024 Xvfb"
measure "quillbox full screen" timeout -s TERM "$seconds" "$player" "$file"
measure "gst-play ximagesink" timeout -s INT "$seconds" gst-play-1.0 --no-interactive -q \
    --videosink=ximagesink "$file"
measure "gst-play scaled" timeout -s INT "$seconds" gst-play-1.0 --no-interactive -q \
    "--videosink=videoscale ! video/x-raw,width=1280,height=720 ! ximagesink" "$file"
