#!/usr/bin/env bash
# Runs every libFuzzer target for a while on its seed corpus (the committed fixtures) and keeps
# what it finds under fuzz-out/<target>/ (new inputs) and fuzz-out/<target>-crash-* (failures).
#   tests/fuzz/run_fuzzers.sh BUILD_DIR SECONDS [TARGET...]
# With no TARGET it runs them all, one after the other. Stops at the first target that fails.
# An input that runs longer than 20 s counts as a failure: a freeze is a fault like a crash.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:?build dir}
seconds=${2:?seconds per target}
shift 2

# target | longest input | seed folders (the kept corpus fuzz-out/<target> comes first and
# receives the new inputs)
table=(
    "riff_info       4096  tests/fixtures/riff"
    "riff_layout     512   tests/fuzz/seeds/riff_layout"
    "id3v1_tail      512   tests/fixtures/media"
    "carried_tags    8192  tests/fixtures/tags ../shared/fixtures/tags"
    "lyric_reader    8192  tests/lyrics/fixtures demo"
    "line_split      1024  tests/lyrics/fixtures"
    "leading_number  64    "
    "command_parser  256   tests/fuzz/seeds/commands"
    "media_sniffer   4096  tests/fixtures/riff tests/fixtures/media ../shared/fixtures/tags"
    "midi_rewrite    8192  tests/fixtures/media ../shared/fixtures/midi"
)

wanted=" $* "
for row in "${table[@]}"; do
    read -r name maxLen seeds <<<"$row"
    [[ $# -eq 0 || $wanted == *" $name "* ]] || continue
    mkdir -p "fuzz-out/$name"
    # The shared real-world fixtures sit beside the clone; where they are absent, the rest do.
    present=()
    for seed in $seeds; do
        [[ -d $seed ]] && present+=("$seed")
    done
    echo "== fuzz_$name: $seconds s"
    "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len="$maxLen" -timeout=20 \
        -print_final_stats=1 -artifact_prefix="fuzz-out/$name-" "fuzz-out/$name" "${present[@]}"
done
