#pragma once

#include <QString>
#include <QStringView>

namespace quillbox {

// Breaks a lyric line that is too wide for the title label into two lines: head + CR LF + tail.
//
// With L characters (16-bit units, positions 1-based) and r = L / 3 rounded half to even, the
// break comes after the first ASCII blank at or after position r when that blank lies beyond
// L / 3; failing that, after the first ideographic space (U+3000) at or after r when it lies
// beyond L / 3; failing both, after the first L / 2 characters (rounded half to even: 7 give
// 4, 5 give 2). A blank of either kind found at a position not beyond L / 3 rules out that kind
// altogether: the search does not go on to a later one. The separator ends the head.
//
// Two refinements: a search that would start before position 1 (texts of one character)
// starts at 1, and a halving cut that would fall between the two halves of a surrogate pair
// moves one unit on, so no character is ever torn in two.
QString splitLine(QStringView text);

} // namespace quillbox
