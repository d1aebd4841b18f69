#include "control_window/control_window.h"

#include "platform/desktop/line_breaks.h"
#include "platform/desktop/text_measure.h"
#include "platform/desktop/window_text.h"

#include <QLabel>
#include <QTimer>

namespace quillbox {

// The steps the Player asks of the window in the middle of its commands.

void ControlWindow::showTitle(const QString &title) {
    setTitleLabelText(title);
}

void ControlWindow::followPosition(bool follow) {
    setTickTimerEnabled(follow);
}

void ControlWindow::refresh() {
    tick();
}

void ControlWindow::rewindThumb() {
    moveThumbTo(0);
}

void ControlWindow::showPlainMessage(const QString &text) {
    services_.messages.showPlain(text);
}

void ControlWindow::showLyric(const QString &text) {
    setTitleLabelText(text);
}

double ControlWindow::textWidth(const QString &text) const {
    return textWidthTwips(font(), text, geometry_.screen());
}

double ControlWindow::labelWidth() const {
    return geometry_.width(titleLabel);
}

// titleLabel shows titles and lyric lines; a split line carries CR LF between its halves.
void ControlWindow::setTitleLabelText(const QString &text) {
    titleLabel->setText(windowText(withLineFeedBreaks(text)));
}

} // namespace quillbox
