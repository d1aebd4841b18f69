#include "platform/desktop/window_hints.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

// Xlib last: its macros (None, Bool, Status) clash with Qt names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace quillbox {

void keepOutOfTaskBar(QWidget *window) {
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return;
    // The toolkit adds its own states (full screen, above) to the property when it maps the
    // window and keeps the ones it finds there.
    const Window id = Window(window->winId());
    Atom states[] = {XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False),
                     XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False)};
    XChangeProperty(display, id, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char *>(states), 2);
    XFlush(display);
}

} // namespace quillbox
