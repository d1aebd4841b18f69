#include "control_window/control_window.h"

#include "lyrics/lyric_file.h"
#include "platform/desktop/line_breaks.h"
#include "platform/desktop/text_measure.h"

#include <QLabel>

namespace quillbox {

// Where the lyric engine joins the window.

// Open-file command, before loading. Entries stay: only the count and the cursor restart.
void ControlWindow::clearLyrics() {
    lyrics_.count = 0;
    lyrics_.index = 0;
}

// Open-file command: load the lyric file beside filePath_. A lyric file that cannot be read is
// simply absent, so the media opens whatever lies beside it.
void ControlWindow::loadLyrics() {
    loadLyricFile(filePath_, lyrics_);
    lyrics_.index = 0;
}

// After a jump (seek, restart, stop, layout change): find the current line afresh.
void ControlWindow::syncLyrics() {
    quillbox::syncLyrics(
        lyrics_, [this] { return channel_.position(); }, *this);
    emit jumped();
}

// Each tick while the window is shown and normal: show the next line when its time has come.
void ControlWindow::advanceLyrics() {
    quillbox::advanceLyrics(
        lyrics_, [this] { return channel_.position(); }, *this);
}

void ControlWindow::showLyric(const QString &text) {
    setTitleLabelText(text);
    emit lyricShown(text);
}

double ControlWindow::textWidth(const QString &text) const {
    return textWidthTwips(font(), text, geometry_.screen());
}

double ControlWindow::labelWidth() const {
    return geometry_.width(titleLabel);
}

// titleLabel shows titles and lyric lines; a split line carries CR LF between its halves.
void ControlWindow::setTitleLabelText(const QString &text) {
    titleLabel->setText(withLineFeedBreaks(text));
}

} // namespace quillbox
