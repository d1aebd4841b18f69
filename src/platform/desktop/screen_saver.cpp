#include "platform/desktop/screen_saver.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <limits>

// Xlib last: its macros (None, Bool, Status) clash with Qt names.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace quillbox {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
// No time limit on the answer: a cookie granted late is still given back. Only one ask is
// out at a time, so a service that never answers costs one pending call.
constexpr int kNoTimeout = std::numeric_limits<int>::max();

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

// Without waiting for the reply: nothing follows from it.
void giveBack(const QDBusConnection &bus, std::uint32_t cookie) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("UnInhibit"));
    call << cookie;
    bus.send(call);
}

} // namespace

DesktopScreenSaver::DesktopScreenSaver() : bus_(QDBusConnection::sessionBus()) {}

DesktopScreenSaver::DesktopScreenSaver(const QDBusConnection &bus) : bus_(bus) {}

DesktopScreenSaver::~DesktopScreenSaver() {
    // An ask still unanswered is no longer wanted: its answer, if one comes, gives the cookie
    // back without this object.
    hold(false);
}

// One Inhibit call and what became of it. Shared with the call's watcher, which may outlive the
// screen saver.
struct DesktopScreenSaver::Ask {
    bool answered = false;
    bool granted = false;
    std::uint32_t cookie = 0;
    // False once the hold was given up; the owner is only reached while this is true.
    bool wanted = true;
};

void DesktopScreenSaver::hold(bool held) {
    if (held == held_)
        return;
    held_ = held;
    if (held) {
        if (ask_ && !ask_->answered) {
            ask_->wanted = true;
            way_ = Way::Bus;
            return;
        }
        if (busOffersScreenSaver(bus_)) {
            ask();
            way_ = Way::Bus;
            return;
        }
        way_ = suspendX11(true) ? Way::X11 : Way::Unheld;
        return;
    }
    if (way_ == Way::Bus && ask_) {
        if (!ask_->answered)
            ask_->wanted = false; // its cookie goes back when it comes
        else if (ask_->granted)
            giveBack(bus_, ask_->cookie);
    } else if (way_ == Way::X11) {
        suspendX11(false);
    }
    if (ask_ && ask_->answered)
        ask_.reset();
    way_ = Way::Unheld;
}

void DesktopScreenSaver::ask() {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Inhibit"));
    call << QStringLiteral("quillbox") << QStringLiteral("Playing a video");
    auto ask = std::make_shared<Ask>();
    ask_ = ask;
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kNoTimeout));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [this, ask, bus = bus_](QDBusPendingCallWatcher *call) {
                         call->deleteLater();
                         const QDBusPendingReply<uint> reply = *call;
                         ask->answered = true;
                         ask->granted = reply.isValid();
                         ask->cookie = ask->granted ? reply.value() : 0;
                         if (ask->wanted && !ask->granted)
                             fallBackToX11();
                         else if (!ask->wanted && ask->granted)
                             giveBack(bus, ask->cookie);
                     });
}

// The service refused or went away before it answered.
void DesktopScreenSaver::fallBackToX11() {
    way_ = suspendX11(true) ? Way::X11 : Way::Unheld;
}

} // namespace quillbox
