#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace quillbox {

// Decodes `count` tag bytes from index `start`. Every byte of 128 or more starts a CP932 pair
// with the byte after it (also bytes CP932 would read alone, such as half-width katakana), so a
// pair may reach one byte past the range; a 0 byte is skipped without ending the text.
// Both numbers are 16-bit: start + count past 32767 is an overflow (OpenFileError).
QString bytesToText(QByteArrayView bytes, std::int16_t start, std::int16_t count);

} // namespace quillbox
