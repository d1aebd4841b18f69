#pragma once

#include <QDBusConnection>

namespace quillbox {

// The user's session bus when the session announces one, otherwise a connection that is not
// connected. Asked first because libdbus, finding no address, would start a bus of its own
// through X11 autolaunch for a player that only wants to join an existing one.
QDBusConnection announcedSessionBus();

} // namespace quillbox
