# Sourced by the comparison scripts: measure NAME COMMAND... runs the command to its end and
# prints its CPU seconds (user + system) and peak resident memory, as /usr/bin/time -v measures
# them. Needs $work, a scratch folder of the caller's.
measure() {
    name=$1
    shift
    /usr/bin/time -v -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || true
    awk -v name="$name" -F': ' '
        /User time/ { user = $2 }
        /System time/ { sys = $2 }
        /Maximum resident set size/ { rss = $2 }
        END { printf "%-22s CPU %6.2f s   peak RSS %7.1f MB\n", name, user + sys, rss / 1024 }
    ' "$work/time"
}

# start_xvfb: a private Xvfb of 1280 x 1024 on a display it picks itself, ended with the script;
# exports DISPLAY. Needs $work.
start_xvfb() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 >/dev/null 2>&1 &
    server=$!
    trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
    while [ ! -s "$work/display" ]; do sleep 0.1; done
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
}

# interleaved_rounds FILE...: `run PLAYER FILE` (the caller's) once for every player of $players
# and every file as a warm-up, then $rounds rounds of the same, the players taking turns in
# each, so a machine that grows busier weighs on all of them alike. The n-th player's results
# for a file go to $work/<file's name>.<n>, a line a round.
interleaved_rounds() {
    for file in "$@"; do
        for player in $players; do run "$player" "$file" >/dev/null; done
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
}

# median FORMAT: the median of the numbers on standard input, then their min..max.
median() {
    sort -n | awk -v f="$1" '{ v[NR] = $1 }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "%8" f " %6" f "..%-8" f, m, v[1], v[NR] }'
}
