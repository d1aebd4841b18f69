#include "platform/desktop/window_activation.h"

#include <QWidget>
#include <QWindow>

namespace quillbox {

void showInFront(QWidget *window, QObject *keyPreview) {
    window->show();
    window->raise();
    window->activateWindow();
    if (QWindow *native = window->windowHandle())
        native->installEventFilter(keyPreview);
}

} // namespace quillbox
