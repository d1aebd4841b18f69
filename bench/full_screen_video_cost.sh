#!/bin/sh
# The cost of full-screen video through the media service alone: quillbox_play binds each file
# to a 1280 x 1024 window on a private Xvfb of that size (as the player's full-screen video
# window does) and plays it for PLAY_SECONDS; ROUNDS interleaved rounds after a warm-up, then the
# median and spread of the CPU seconds (user + system) of each file. PLAYERS names the
# quillbox_play builds to compare, run side by side in every round (a copy of an older build
# beside the current one shows what a change is worth).
#
#   bench/full_screen_video_cost.sh FILE...
#   ROUNDS=5 PLAY_SECONDS=20 PLAYERS="/tmp/before/quillbox_play build/bench/quillbox_play" \
#       bench/full_screen_video_cost.sh clip.mpg clip.avi
set -eu
here=$(cd "$(dirname "$0")" && pwd)
players=${PLAYERS:-$here/../build/bench/quillbox_play}
rounds=${ROUNDS:-5}
seconds=${PLAY_SECONDS:-20}
[ $# -gt 0 ] || { echo "usage: $0 FILE..."; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing (make deps)"; exit 1; }

work=$(mktemp -d)
. "$here/process_cost.sh"
start_xvfb

run() { # PLAYER FILE -> CPU seconds
    /usr/bin/time -f '%U %S' -o "$work/time" "$1" --silent --window 1280x1024 "$2" "$seconds" \
        >/dev/null 2>&1 || true
    awk '{ printf "%.2f\n", $1 + $2 }' "$work/time"
}

interleaved_rounds "$@"

printf '%-18s %-40s %8s %14s\n' file player "median" "min..max"
for file in "$@"; do
    n=0
    for player in $players; do
        n=$((n + 1))
        printf '%-18s %-40s %s\n' "$(basename "$file")" "$player" \
            "$(median .2f <"$work/$(basename "$file").$n")"
    done
done
