#pragma once

#include <QSize>

class QWidget;

namespace quillbox {

// A widget's native window as the X server has it, which may differ from what the toolkit
// believes: another client may destroy, unmap or resize any window, and the toolkit is not
// told of it.
struct NativeWindowState {
    bool exists = false;
    // Mapped itself (it may still be out of sight while a parent is not).
    bool mapped = false;
    // In the widget's own pixels.
    QSize size;
};

// Asks the X server (one round trip). A widget without a native window yet, or a session
// without X11, reads as an intact window: mapped, at the widget's size.
NativeWindowState nativeWindowState(const QWidget &widget);

} // namespace quillbox
