#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace quillbox {

// File names as text, without losing a byte.
//
// The file system stores names as bytes; most are UTF-8, but a name written under another
// encoding (Latin-1 "caf\xe9.mp3", Shift-JIS names from old archives) is not, and decoding it
// as UTF-8 would put U+FFFD where its bytes were: the name would then lead nowhere. Here every
// byte that is not part of a valid UTF-8 sequence becomes the lone low surrogate U+DC00 + byte
// (0x80..0xFF give U+DC80..U+DCFF), a code unit valid UTF-8 never decodes to, and turns back
// into the same byte on the way out. A name that is valid UTF-8 reads exactly as
// QString::fromUtf8 reads it. Shown on screen, the escaped bytes look like replacement
// characters; the path itself still opens the file.
QString fileNameText(QByteArrayView bytes);

// The bytes of a name made by fileNameText (or of any text): escaped bytes back as themselves,
// everything else as UTF-8.
QByteArray fileNameBytes(QStringView text);

} // namespace quillbox
