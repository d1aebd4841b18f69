#pragma once

#include "media_controls/session_bus.h"

#include <QObject>
#include <QVariantMap>

namespace quillbox {

class MprisPlayer;

// Offers the player on the session bus as org.mpris.MediaPlayer2.quillbox at
// /org/mpris/MediaPlayer2 for as long as this object lives, and sends PropertiesChanged for
// every change the player reports. Without a session bus, or with the name taken, it offers
// nothing and says nothing: the player runs as it always did.
class MprisService : public QObject {
    Q_OBJECT

public:
    explicit MprisService(MprisPlayer &player, QObject *parent = nullptr);

    // The player is on the bus.
    bool offered() const { return offer_.offered(); }

private:
    void sendPropertiesChanged(const QVariantMap &changed);

    SessionBusOffer offer_;
};

} // namespace quillbox
