#!/bin/sh
# The cost of playing sound through the media service alone: quillbox_play plays each file for
# PLAY_SECONDS into a PulseAudio server of the script's own (a null sink), ROUNDS interleaved
# rounds after a warm-up, and the median and spread of the CPU seconds (user + system) and of
# the voluntary context switches (the process's wakeups, all threads) are printed. PLAYERS names
# the quillbox_play builds to compare, run side by side in every round.
#
#   bench/sound_cost.sh FILE...
#   ROUNDS=7 PLAYERS="/tmp/before/quillbox_play build/bench/quillbox_play" \
#       bench/sound_cost.sh song.mp3
set -eu
here=$(cd "$(dirname "$0")" && pwd)
players=${PLAYERS:-$here/../build/bench/quillbox_play}
rounds=${ROUNDS:-5}
seconds=${PLAY_SECONDS:-20}
[ $# -gt 0 ] || { echo "usage: $0 FILE..."; exit 2; }
command -v pulseaudio >/dev/null || { echo "pulseaudio is missing"; exit 1; }

work=$(mktemp -d)
pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no \
    -L "module-null-sink sink_name=quiet" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$work/native" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
export PULSE_SERVER="unix:$work/native" PULSE_RUNTIME_PATH="$work"
while [ ! -S "$work/native" ]; do sleep 0.1; done

run() { # PLAYER FILE -> "CPU switches"
    /usr/bin/time -f '%U %S %w' -o "$work/time" "$1" "$2" "$seconds" >/dev/null 2>&1 || true
    awk '{ printf "%.2f %d\n", $1 + $2, $3 }' "$work/time"
}

. "$here/process_cost.sh"
interleaved_rounds "$@"

printf '%-16s %-36s %8s %14s %8s %14s\n' file player "CPU s" "min..max" wakeups "min..max"
for file in "$@"; do
    n=0
    for player in $players; do
        n=$((n + 1))
        results="$work/$(basename "$file").$n"
        printf '%-16s %-36s %s %s\n' "$(basename "$file")" "$player" \
            "$(cut -d' ' -f1 "$results" | median .2f)" "$(cut -d' ' -f2 "$results" | median .0f)"
    done
done
