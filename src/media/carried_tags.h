#pragma once

#include "media/tags.h"

#include <QByteArrayView>
#include <QString>

namespace quillbox {

// Fills the slots from the tags a file carries besides an ID3v1 tail or an RMP3 INFO list,
// chosen by the file's first bytes: ID3v2 (2.2 to 2.4), then APE, of MPEG audio; ID3v2, then
// INFO, of a RIFF WAVE; INFO of a RIFF AVI or RMID; the content description of ASF (WMA, WMV).
// A slot none of them fills stays empty; the year is the number the date starts with.
// When any slot already holds a text, nothing is read: that text came from the ID3v1 tail or
// the RMP3 INFO list, and what they give is shown exactly as they give it.
// The file is opened read-only; a tag cut short or damaged yields what could be read of it.
void readCarriedTags(const QString &path, Tags &tags);

// The same on a file's bytes.
void readCarriedTagsInBytes(QByteArrayView bytes, Tags &tags);

} // namespace quillbox
