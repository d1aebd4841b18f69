#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace quillbox {

// One timed line of a lyric file.
struct LyricLine {
    // Milliseconds from the start of the media.
    std::int32_t time = 0;
    // What the title label shows for it; may be empty.
    QString text;
};

// The lyric table of the control window and its cursor. The window owns one for its whole
// life and uses it like this:
//
//   open-file command:  count = 0; index = 0;
//                       loadLyricFile(mediaPath, table);   // lyric_file.h
//                       index = 0;
//   each tick:          advanceLyrics(...)                 // lyric_display.h
//   after a jump:       syncLyrics(...)                    // seek, restart, stop, layout
//
// Entries are never cleared: loading overwrites entries 0 .. count - 1 and leaves what an
// earlier, longer file put behind them. Nothing reads those stale entries, so clearing them
// would only cost time on every open.
struct LyricTable {
    // The table starts with 101 entries (indices 0 to 100) and grows, one entry at a time, when
    // a file holds more timed lines: a long lyric file must never stop its media from opening.
    static constexpr std::size_t kInitialEntries = 101;

    std::vector<LyricLine> lines = std::vector<LyricLine>(kInitialEntries);
    // Lines loaded for the current file (entries 0 .. count - 1 are valid). 32 bits
    // rather than 16, because the table grows: a 40000-line file must not wrap the count.
    std::int32_t count = 0;
    // The next line the advance step will show.
    std::int32_t index = 0;
};

} // namespace quillbox
