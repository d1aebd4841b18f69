#pragma once

#include "lyrics/lyric_table.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace quillbox {

// What the lyric display needs of the control window: its title label `Label3`, the window's
// font for measuring, and which layout is up. The window implements it over its real label;
// tests implement it over a recording fake.
class LyricLabel {
public:
    virtual ~LyricLabel() = default;
    // Label3 shows the text (centred; a CR LF starts a second line).
    virtual void showLyric(const QString &text) = 0;
    // The width of the text in the window's font (the font Label3 uses) and Label3's own
    // width, both in the same unit (the window uses twips).
    virtual double textWidth(const QString &text) const = 0;
    virtual double labelWidth() const = 0;
    // `LargeLayout`: the two-line title label is up.
    virtual bool largeLayout() const = 0;
};

// One `MediaPosition()` exchange with the media service; the window passes
// [&] { return channel.MediaPosition(); }.
using PositionQuery = std::function<std::int32_t()>;

// The text Label3 shows for a lyric line: split by splitLine (line_split.h) only in the large
// layout and only when the line measures wider than the label; the compact layout's one-line
// label always gets the line whole.
QString LyricDisplayText(const QString &text, const LyricLabel &label);

// Re-finds the current line from scratch after a jump (seek, restart, stop, layout change):
// for i = 1 .. LyricCount it asks for the position afresh — one query per line examined — and
// stops at the first line from index 1 on whose time is not yet past (or at the last line),
// showing the line before it and pointing LyricIndex at the line shown. So before the second
// line's time the first line shows, even before its own time, and the next advance step shows
// the same line again once its time is reached. With no lines it does nothing: no query, and
// the label keeps its text.
void SyncLyrics(LyricTable &table, const PositionQuery &MediaPosition, LyricLabel &label);

// The advance step of every tick while the control window is shown and not minimised: one
// position query, then, when a line is left and its time has come, show it and move
// LyricIndex on. At most one line per tick, so skipped ticks are caught up one line at a time.
void AdvanceLyrics(LyricTable &table, const PositionQuery &MediaPosition, LyricLabel &label);

} // namespace quillbox
