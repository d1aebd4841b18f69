#include "media_controls/session_bus.h"

#include <QDir>
#include <QFileInfo>

namespace quillbox {

QDBusConnection announcedSessionBus() {
    const bool announced = [] {
        if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            return true;
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        return !runtime.isEmpty() &&
               QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")));
    }();
    return announced ? QDBusConnection::sessionBus()
                     : QDBusConnection(QStringLiteral("quillbox-no-bus"));
}

} // namespace quillbox
