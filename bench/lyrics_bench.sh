#!/bin/sh
# The largest accepted lyric file: key and open times in one process, then
# each peak-memory figure in a process of its own (the high-water mark is per process).
# Usage: bench/lyrics_bench.sh [build-dir]
set -e
bench="${1:-build}/bench/quillbox_lyrics_bench"
"$bench" --benchmark_filter='BM_KeyWithLargestLyricFile|BM_OpenFile'
for arg in 0 1 2; do
    "$bench" --benchmark_filter="BM_PeakMemoryOfOneOpen/$arg/"
done
