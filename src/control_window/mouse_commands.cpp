#include "form1.h"

#include <QMouseEvent>

namespace quillbox {

namespace {
constexpr int kRightButton = 2;
}

// A click on the window's own surface (not on a control) opens a file. Controls keep their
// presses (WA_NoMousePropagation), so only the surface gets here. A double click is one click:
// its second release is not another.
void Form1::mousePressEvent(QMouseEvent *event) {
    surfacePressed_ = true;
    event->accept();
}

void Form1::mouseDoubleClickEvent(QMouseEvent *event) {
    surfacePressed_ = false;
    event->accept();
}

void Form1::mouseReleaseEvent(QMouseEvent *event) {
    const bool click = surfacePressed_ && rect().contains(event->position().toPoint());
    surfacePressed_ = false;
    event->accept();
    if (click)
        formClick();
}

void Form1::formClick() {
    OpenFile();
}

void Form1::label1DblClick() {
    toggleLayout();
}

// Right button with something loaded: the media information box; any other press opens a file.
void Form1::label3MouseDown(int Button, int, double, double) {
    if (Button == kRightButton && state_.PlayState != 0) {
        const QString lineEnd = QStringLiteral("\r\n");
        const TagSlotArray &tags = state_.TagSlots;
        services_.messages.showInformation(
            channel_.MediaAlias + lineEnd + QStringLiteral("Title:") + tags[0] + lineEnd +
                QStringLiteral("Artist:") + tags[1] + lineEnd + QStringLiteral("Album:") + tags[2] +
                lineEnd + QStringLiteral("Year:") + tags[3] + lineEnd +
                QStringLiteral("Comments:") + tags[4],
            QStringLiteral("MediaInformaitons"));
        return;
    }
    OpenFile();
}

} // namespace quillbox
