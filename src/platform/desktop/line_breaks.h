#pragma once

#include <QString>

namespace quillbox {

// The player writes its line breaks as CR LF (a split lyric line, the lines of the information
// box); Qt's labels and message boxes break lines at LF alone, so every text goes through this
// on its way to the screen.
QString withLineFeedBreaks(QString text);

} // namespace quillbox
