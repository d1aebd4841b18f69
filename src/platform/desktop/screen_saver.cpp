#include "platform/desktop/screen_saver.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// Xlib last: its macros (None, Bool, Status) clash with Qt names.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace quillbox {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
// A blocked bus must not freeze the player: the hold is a courtesy, not a must.
constexpr int kBusTimeoutMs = 2000;

bool busOffersScreenSaver(const QDBusConnection &bus) {
    if (!bus.isConnected() || !bus.interface())
        return false;
    return bus.interface()->isServiceRegistered(kService).value();
}

Display *x11Display() {
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

bool suspendX11(bool suspend) {
    Display *display = x11Display();
    int event = 0;
    int error = 0;
    if (!display || !XScreenSaverQueryExtension(display, &event, &error))
        return false;
    XScreenSaverSuspend(display, suspend ? True : False);
    XFlush(display);
    return true;
}

} // namespace

DesktopScreenSaver::DesktopScreenSaver() : bus_(QDBusConnection::sessionBus()) {}

DesktopScreenSaver::DesktopScreenSaver(const QDBusConnection &bus) : bus_(bus) {}

DesktopScreenSaver::~DesktopScreenSaver() {
    hold(false);
}

void DesktopScreenSaver::hold(bool held) {
    if (held == held_)
        return;
    held_ = held;
    if (held) {
        if (busOffersScreenSaver(bus_)) {
            QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService,
                                                               QStringLiteral("Inhibit"));
            call << QStringLiteral("quillbox") << QStringLiteral("Playing a video");
            const QDBusMessage reply = bus_.call(call, QDBus::Block, kBusTimeoutMs);
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                cookie_ = reply.arguments().constFirst().toUInt();
                way_ = Way::Bus;
                return;
            }
        }
        way_ = suspendX11(true) ? Way::X11 : Way::Unheld;
        return;
    }
    if (way_ == Way::Bus) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("UnInhibit"));
        call << cookie_;
        bus_.call(call, QDBus::Block, kBusTimeoutMs);
    } else if (way_ == Way::X11) {
        suspendX11(false);
    }
    way_ = Way::Unheld;
    cookie_ = 0;
}

} // namespace quillbox
