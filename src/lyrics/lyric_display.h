#pragma once

#include "lyrics/lyric_table.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace quillbox {

// What the lyric display needs of the control window: its title label `titleLabel`, the window's
// font for measuring, and which layout is up. The window implements it over its real label;
// tests implement it over a recording fake.
class LyricLabel {
public:
    virtual ~LyricLabel() = default;
    // titleLabel shows the text (centred; a CR LF starts a second line).
    virtual void showLyric(const QString &text) = 0;
    // The width of the text in the window's font (the font titleLabel uses) and titleLabel's own
    // width, both in the same unit (the window uses twips).
    virtual double textWidth(const QString &text) const = 0;
    virtual double labelWidth() const = 0;
    // `largeLayout_`: the two-line title label is up.
    virtual bool largeLayout() const = 0;
};

// One `position()` exchange with the media service; the window passes
// [&] { return channel.position(); }.
using PositionQuery = std::function<std::int32_t()>;

// The text titleLabel shows for a lyric line: split by splitLine (line_split.h) only in the large
// layout and only when the line measures wider than the label; the compact layout's one-line
// label always gets the line whole.
QString lyricDisplayText(const QString &text, const LyricLabel &label);

// Re-finds the current line from scratch after a jump (seek, restart, stop, layout change):
// it asks for the position once, then for i = 1 .. count stops at the first line from index 1
// on whose time is not yet past (or at the last line),
// showing the line before it and pointing index at the line shown. So before the second
// line's time the first line shows, even before its own time, and the next advance step shows
// the same line again once its time is reached. With no lines it does nothing: no query, and
// the label keeps its text.
void syncLyrics(LyricTable &table, const PositionQuery &queryPosition, LyricLabel &label);

// The advance step of every tick while the control window is shown and not minimised: one
// position query, then, when a line is left and its time has come, show it and move
// index on. At most one line per tick, so skipped ticks are caught up one line at a time.
void advanceLyrics(LyricTable &table, const PositionQuery &queryPosition, LyricLabel &label);

} // namespace quillbox
