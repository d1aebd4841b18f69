#include "lyrics/lyric_display.h"

#include "lyrics/line_split.h"

namespace quillbox {

namespace {

// Far more characters than any label is wide in pixels.
constexpr qsizetype kMeasuredPrefix = 2048;

// A text is at least as wide as its beginning, so a beginning wider than the label settles the
// question without shaping the rest: a lyric line of a megabyte measured whole would cost a
// noticeable pause on every key that shows it.
bool widerThanLabel(const QString &text, const LyricLabel &label) {
    const double labelWidth = label.labelWidth();
    if (text.size() > kMeasuredPrefix && label.textWidth(text.first(kMeasuredPrefix)) > labelWidth)
        return true;
    return label.textWidth(text) > labelWidth;
}

} // namespace

QString lyricDisplayText(const QString &text, const LyricLabel &label) {
    if (label.largeLayout() && widerThanLabel(text, label))
        return splitLine(text);
    return text;
}

void syncLyrics(LyricTable &table, const PositionQuery &queryPosition, LyricLabel &label) {
    const std::int32_t count = table.count;
    if (count <= 0)
        return;
    // One question per sync: the answer cannot change within one pass over the table, and a
    // query per line examined made every key cost seconds with a long lyric file.
    const std::int32_t position = queryPosition();
    for (std::int32_t i = 1; i <= count; ++i) {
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
