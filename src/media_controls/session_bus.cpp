/*
 * Uses the session bus only when the environment announces one, and holds a registration for its
 * own lifetime. offer registers the object and then the name, and the destructor undoes both in
 * reverse order.
 */
#include "media_controls/session_bus.h"

#include <QDir>
#include <QFileInfo>

namespace quillbox {

QDBusConnection announcedSessionBus() {
    const bool announced = [] {
        // An explicit bus address is checked first; otherwise the socket XDG_RUNTIME_DIR/bus must
        // exist.
        if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            return true;
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        return !runtime.isEmpty() &&
               QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")));
    }();
    return announced ? QDBusConnection::sessionBus()
                     : QDBusConnection(QStringLiteral("quillbox-no-bus"));
}

SessionBusOffer::SessionBusOffer() : bus_(announcedSessionBus()) {}

SessionBusOffer::~SessionBusOffer() {
    if (!offered())
        return;
    bus_.unregisterService(name_);
    bus_.unregisterObject(path_);
}

bool SessionBusOffer::offer(QObject *object, const QString &path, const QString &name) {
    if (!bus_.isConnected() || !bus_.registerObject(path, object))
        return false;
    if (!bus_.registerService(name)) {
        bus_.unregisterObject(path);
        return false;
    }
    // Path and name are stored only after both registrations succeed, so offered() stays false on
    // any failure.
    path_ = path;
    name_ = name;
    return true;
}

} // namespace quillbox
