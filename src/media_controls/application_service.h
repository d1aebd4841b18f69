#pragma once

#include "media_controls/session_bus.h"

#include <QObject>

namespace quillbox {

class MprisPlayer;

// Offers the player on the session bus under its application id, org.quillbox.quillbox, at
// /org/quillbox/quillbox for as long as this object lives. The bus starts the player by that
// name (D-Bus activation) and counts the start done once the name is taken, so it is taken
// last, when the window is up. Without a session bus, or with the name taken, it offers nothing
// and says nothing.
class ApplicationService : public QObject {
    Q_OBJECT

public:
    explicit ApplicationService(MprisPlayer &player, QObject *parent = nullptr);

    bool offered() const { return offer_.offered(); }

private:
    SessionBusOffer offer_;
};

} // namespace quillbox
