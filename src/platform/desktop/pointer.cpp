#include "platform/desktop/pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace quillbox {

QtPointer::~QtPointer() {
    if (hidden_ && qGuiApp)
        QGuiApplication::restoreOverrideCursor();
}

void QtPointer::showCursor(bool show) {
    counter_ += show ? 1 : -1;
    // Override cursors stack: push exactly one while hidden and pop it when the counter comes
    // back, whatever path the counter took.
    const bool hide = counter_ < 0;
    if (hide == hidden_)
        return;
    hidden_ = hide;
    if (hide)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

void QtPointer::setCursorPos(int x, int y) {
    QCursor::setPos(x, y);
}

QPoint QtPointer::cursorPos() {
    return QCursor::pos();
}

} // namespace quillbox
