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
exec 3>"$work/display"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
while [ ! -s "$work/display" ]; do sleep 0.1; done
DISPLAY=:$(cat "$work/display")
export DISPLAY

run() { # PLAYER FILE -> CPU seconds
    /usr/bin/time -f '%U %S' -o "$work/time" "$1" --silent --window 1280x1024 "$2" "$seconds" \
        >/dev/null 2>&1 || true
    awk '{ printf "%.2f\n", $1 + $2 }' "$work/time"
}

for file in "$@"; do
    for player in $players; do run "$player" "$file" >/dev/null; done # warm-up
done
round=1
while [ "$round" -le "$rounds" ]; do
    for file in "$@"; do
        n=0
        for player in $players; do
            n=$((n + 1))
            run "$player" "$file" >>"$work/$(basename "$file").$n"
        done
    done
    round=$((round + 1))
done

printf '%-18s %-40s %8s %14s\n' file player "median" "min..max"
for file in "$@"; do
    n=0
    for player in $players; do
        n=$((n + 1))
        sort -n "$work/$(basename "$file").$n" | awk -v f="$(basename "$file")" -v p="$player" '
            { v[NR] = $1 }
            END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
                  printf "%-18s %-40s %8.2f %6.2f..%.2f\n", f, p, m, v[1], v[NR] }'
    done
done
