#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <cstdint>

namespace quillbox {

// Text inside media and lyric files is written in CP932 (the Windows Japanese code page).
// File paths and commands never go through it: they stay in the file system's own encoding.

// The one character a two-byte code yields when CP932 does not define it.
inline constexpr QChar kUndefinedCharacter = QChar(0xFFFD);

// The character of the two-byte CP932 code lead * 256 + trail, or kUndefinedCharacter.
QChar cp932PairToChar(std::uint8_t lead, std::uint8_t trail);

// A whole CP932 text, single-byte characters (half-width katakana included) and pairs alike.
QString decodeCp932(QByteArrayView bytes);

// Text from a file: UTF-8 (its byte order mark dropped) when the whole file is well-formed
// UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF, no sequence cut short),
// otherwise CP932. A CP932 file is almost never valid UTF-8 by chance, so the test decides.
QString decodeFileText(QByteArrayView bytes);

} // namespace quillbox
