#include "platform/desktop/window_activation.h"

#include <QVariant>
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

void showWithoutKeys(QWidget *window, QObject *keyPreview) {
    // The X11 platform reads this property of the native window when it maps it: a user time
    // of 0 asks the window manager not to focus the window. It goes again at once, so that the
    // next show takes the keys as before.
    window->winId();
    QWindow *native = window->windowHandle();
    if (native)
        native->setProperty("_q_showWithoutActivating", true);
    window->show();
    window->raise();
    if (native) {
        native->setProperty("_q_showWithoutActivating", QVariant());
        native->installEventFilter(keyPreview);
    }
}

} // namespace quillbox
