#pragma once

#include <QByteArrayView>
#include <QString>

namespace quillbox {

// A tag text whose code page the file does not really tell: an ID3v2 frame marked Latin-1 (which
// Japanese taggers fill with CP932, others with UTF-8) or a RIFF INFO text (no mark at all).
// It ends at its first 0 byte. Well-formed UTF-8 reads as UTF-8; a byte Latin-1 text never holds
// (0x80-0x9F, the first byte of every CP932 hiragana, katakana and first-level kanji) sends the
// text through the ID3v1 tail's rule (bytesToText); anything else is Latin-1.
QString undeclaredTagText(QByteArrayView bytes);

} // namespace quillbox
