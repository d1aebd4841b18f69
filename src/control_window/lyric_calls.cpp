#include "form1.h"

#include "lyrics/lyric_file.h"
#include "platform/text_measure.h"

#include <QLabel>

namespace quillbox {

// Where the lyric engine joins the window.

// Open-file command, before loading. Entries stay: only the count and the cursor restart.
void Form1::clearLyrics() {
    lyrics_.LyricCount = 0;
    lyrics_.LyricIndex = 0;
}

// Open-file command: load the lyric file beside FilePath. May throw OpenFileError, which the
// command's trap catches.
void Form1::loadLyrics() {
    LoadLyricFile(FilePath, lyrics_);
    lyrics_.LyricIndex = 0;
}

// After a jump (seek, restart, stop, layout change): find the current line afresh.
void Form1::SyncLyrics() {
    quillbox::SyncLyrics(
        lyrics_, [this] { return channel_.MediaPosition(); }, *this);
}

// Each tick while the window is shown and normal: show the next line when its time has come.
void Form1::advanceLyrics() {
    AdvanceLyrics(
        lyrics_, [this] { return channel_.MediaPosition(); }, *this);
}

void Form1::showLyric(const QString &text) {
    setLabel3Text(text);
}

double Form1::textWidth(const QString &text) const {
    return textWidthTwips(font(), text, geometry_.screen());
}

double Form1::labelWidth() const {
    return geometry_.width(Label3);
}

// Label3 shows titles and lyric lines; a split line carries CR LF between its halves, which
// the label draws as one line break.
void Form1::setLabel3Text(const QString &text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Label3->setText(shown);
}

} // namespace quillbox
