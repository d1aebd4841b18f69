#include "lyric_display.h"

#include "lyrics/line_split.h"

namespace quillbox {

QString LyricDisplayText(const QString &text, const LyricLabel &label) {
    if (label.largeLayout() && label.textWidth(text) > label.labelWidth())
        return splitLine(text);
    return text;
}

void SyncLyrics(LyricTable &table, const PositionQuery &MediaPosition, LyricLabel &label) {
    const std::int32_t count = table.LyricCount;
    for (std::int32_t i = 1; i <= count; ++i) {
        const std::int32_t position = MediaPosition();
        // i == count is tested first: the entry at index LyricCount may lie past the table's
        // end when the table is exactly full, and it never decides anything. at() throughout,
        // so that a slip past the end is an exception in the tests, never a silent stray read.
        if (i == count || position <= table.Lyrics.at(std::size_t(i)).Time) {
            table.LyricIndex = i - 1;
            label.showLyric(LyricDisplayText(table.Lyrics.at(std::size_t(i - 1)).Text, label));
            return;
        }
    }
}

void AdvanceLyrics(LyricTable &table, const PositionQuery &MediaPosition, LyricLabel &label) {
    // The query is made even with no line left: the tick's exchanges with the service stay the
    // same whatever the lyric file holds.
    const std::int32_t position = MediaPosition();
    if (table.LyricIndex < 0 || table.LyricIndex >= table.LyricCount)
        return;
    const LyricLine &line = table.Lyrics.at(std::size_t(table.LyricIndex));
    if (position >= line.Time) {
        label.showLyric(LyricDisplayText(line.Text, label));
        ++table.LyricIndex;
    }
}

} // namespace quillbox
