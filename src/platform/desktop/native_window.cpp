#include "platform/desktop/native_window.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <xcb/xcb.h>

namespace quillbox {

NativeWindowState nativeWindowState(const QWidget &widget) {
    NativeWindowState state{true, true, widget.size()};
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || !widget.testAttribute(Qt::WA_WState_Created))
        return state;
    const auto id = xcb_window_t(widget.internalWinId());
    if (id == 0)
        return state;
    // Through xcb, whose errors come back with the reply: an Xlib error handler is one for the
    // whole process and the media threads' connections use it too.
    const xcb_get_window_attributes_cookie_t askAttributes =
        xcb_get_window_attributes(connection, id);
    const xcb_get_geometry_cookie_t askGeometry = xcb_get_geometry(connection, id);
    xcb_generic_error_t *attributesError = nullptr;
    xcb_generic_error_t *geometryError = nullptr;
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(connection, askAttributes, &attributesError);
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(connection, askGeometry, &geometryError);
    std::free(attributesError);
    std::free(geometryError);
    state.exists = attributes != nullptr && geometry != nullptr;
    state.mapped = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    // In the widget's own pixels, which a scale factor sets apart from the device's.
    const double ratio = widget.devicePixelRatioF();
    state.size = geometry ? QSize(qRound(geometry->width / ratio), qRound(geometry->height / ratio))
                          : QSize();
    std::free(attributes);
    std::free(geometry);
    return state;
}

} // namespace quillbox
