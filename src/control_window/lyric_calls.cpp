#include "form1.h"

#include <QLabel>

namespace quillbox {

// Where the lyric engine joins the window. Until it is wired in, the table stays empty: no
// line is loaded, so there is nothing to find again after a jump and nothing to advance.

// Open-file command, before loading: LyricCount = 0, LyricIndex = 0.
void Form1::clearLyrics() {}

// Open-file command: load the lyric file beside FilePath, then LyricIndex = 0. May throw
// OpenFileError, which the command's trap catches.
void Form1::loadLyrics() {}

// After a jump (seek, restart, stop, layout change): find the current line afresh.
void Form1::SyncLyrics() {}

// Each tick while the window is shown and normal: show the next line when its time has come.
void Form1::advanceLyrics() {}

// Label3 shows titles and lyric lines; a split line carries CR LF between its halves, which
// the label draws as one line break.
void Form1::setLabel3Text(const QString &text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Label3->setText(shown);
}

} // namespace quillbox
