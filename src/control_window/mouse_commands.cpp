#include "control_window/control_window.h"

#include "platform/desktop/key_codes.h"

#include <QMouseEvent>

namespace quillbox {

// A click on the window's own surface (not on a control) opens a file. Controls keep their
// presses (WA_NoMousePropagation), so only the surface gets here. A double click is one click:
// its second release is not another.
void ControlWindow::mousePressEvent(QMouseEvent *event) {
    surfacePressed_ = true;
    event->accept();
}

void ControlWindow::mouseDoubleClickEvent(QMouseEvent *event) {
    surfacePressed_ = false;
    event->accept();
}

void ControlWindow::mouseReleaseEvent(QMouseEvent *event) {
    const bool click = surfacePressed_ && rect().contains(event->position().toPoint());
    surfacePressed_ = false;
    event->accept();
    if (click)
        surfaceClick();
}

void ControlWindow::surfaceClick() {
    openFile();
}

void ControlWindow::timeStripDoubleClick() {
    toggleLayout();
}

// Right button with something loaded: the media information box; any other press opens a file.
void ControlWindow::titleLabelMouseDown(int buttons, int, double, double) {
    if (buttons == MouseButton::Right && player_.playState() != PlayState::NoMedia) {
        const QString lineEnd = QStringLiteral("\r\n");
        const Tags &tags = player_.tags();
        services_.messages.showInformation(
            player_.deviceName() + lineEnd + QStringLiteral("Title:") + tags.title + lineEnd +
                QStringLiteral("Artist:") + tags.artist + lineEnd + QStringLiteral("Album:") +
                tags.album + lineEnd + QStringLiteral("Year:") + tags.year + lineEnd +
                QStringLiteral("Comments:") + tags.comment,
            QStringLiteral("MediaInformaitons"));
        return;
    }
    openFile();
}

} // namespace quillbox
