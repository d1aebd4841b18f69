#pragma once

#include <QDBusConnection>
#include <QString>

class QObject;

namespace quillbox {

// The user's session bus when the session announces one, otherwise a connection that is not
// connected. Asked first because libdbus, finding no address, would start a bus of its own
// through X11 autolaunch for a player that only wants to join an existing one.
QDBusConnection announcedSessionBus();

// An object offered on the announced session bus at a path and under a well-known name, for as
// long as this lives. Without a bus, or with the name taken, nothing is offered and nothing is
// said: the player runs as it would without the bus.
class SessionBusOffer {
public:
    SessionBusOffer();
    ~SessionBusOffer();
    SessionBusOffer(const SessionBusOffer &) = delete;
    SessionBusOffer &operator=(const SessionBusOffer &) = delete;

    bool connected() const { return bus_.isConnected(); }
    // Registers `object` (its adaptors made already) at `path`, then takes `name`; false, with
    // nothing left registered, when either fails.
    bool offer(QObject *object, const QString &path, const QString &name);
    bool offered() const { return !name_.isEmpty(); }
    QDBusConnection &bus() { return bus_; }

private:
    QDBusConnection bus_;
    QString path_;
    QString name_;
};

} // namespace quillbox
