#include "lyrics/lyric_display.h"

#include "lyrics/line_split.h"

namespace quillbox {

QString lyricDisplayText(const QString &text, const LyricLabel &label) {
    if (label.largeLayout() && label.textWidth(text) > label.labelWidth())
        return splitLine(text);
    return text;
}

void syncLyrics(LyricTable &table, const PositionQuery &queryPosition, LyricLabel &label) {
    const std::int32_t count = table.count;
    for (std::int32_t i = 1; i <= count; ++i) {
        const std::int32_t position = queryPosition();
        // i == count is tested first: the entry at index count may lie past the table's
        // end when the table is exactly full, and it never decides anything. at() throughout,
        // so that a slip past the end is an exception in the tests, never a silent stray read.
        if (i == count || position <= table.lines.at(std::size_t(i)).time) {
            table.index = i - 1;
            label.showLyric(lyricDisplayText(table.lines.at(std::size_t(i - 1)).text, label));
            return;
        }
    }
}

void advanceLyrics(LyricTable &table, const PositionQuery &queryPosition, LyricLabel &label) {
    // The query is made even with no line left: the tick's exchanges with the service stay the
    // same whatever the lyric file holds.
    const std::int32_t position = queryPosition();
    if (table.index < 0 || table.index >= table.count)
        return;
    const LyricLine &line = table.lines.at(std::size_t(table.index));
    if (position >= line.time) {
        label.showLyric(lyricDisplayText(line.text, label));
        ++table.index;
    }
}

} // namespace quillbox
