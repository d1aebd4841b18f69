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
