#pragma once

#include <QStringView>
#include <cstdint>

namespace quillbox {

// The value of the number a text starts with. Blanks, tabs and line feeds are skipped wherever
// they stand (also between digits); reading stops at the first other character that cannot
// continue the number (a NUL included). Sign, decimal point and exponent (E or D) are read.
// A text without a leading number gives 0.
double parseLeadingNumber(QStringView text);

// Rounds to the nearest whole number, a value exactly halfway going to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Values outside the 32-bit range are held at its ends, and
// a NaN gives 0, so a wild reply from a device can never overflow a caller.
std::int32_t wholeNumber(double value);

} // namespace quillbox
