#pragma once

#include "media/riff_file.h"
#include "media/tags.h"

#include <QString>

namespace quillbox {

// Reads the INFO list of a RIFF file of form type "RMP3" into the slots: INAM 0, IART 1,
// IPRD 2, ICMT 4, ICRD 3, found only in that order. Any other file changes nothing.
// A sub-chunk too large for a 16-bit count throws OpenFileError (slots stored before keep
// their new texts).
void readRiffInfo(const QString &path, Tags &tags);

// The same on a RIFF file already open (from a path or from bytes), read from its current
// position; the caller closes it.
void readRiffInfo(RiffFile &file, Tags &tags);

} // namespace quillbox
