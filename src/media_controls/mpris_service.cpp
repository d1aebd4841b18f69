/*
 * Puts the player on the session bus. The constructor attaches both MPRIS adaptors to this object
 * and offers it through the SessionBusOffer member. Only once that offer succeeds does it relay
 * the player's propertiesChanged signal as a D-Bus PropertiesChanged signal at the object path.
 */
#include "media_controls/mpris_service.h"

#include "media_controls/mpris_player.h"
#include "media_controls/mpris_player_adaptor.h"
#include "media_controls/mpris_root_adaptor.h"

#include <QDBusMessage>

namespace quillbox {

namespace {

const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.quillbox");
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");

} // namespace

MprisService::MprisService(MprisPlayer &player, QObject *parent) : QObject(parent) {
    // With no announced bus the adaptors are never made, so nothing is registered.
    if (!offer_.connected())
        return;
    // The adaptors belong to this object: they go when it goes.
    new MprisRootAdaptor(this, player);
    new MprisPlayerAdaptor(this, player);
    if (offer_.offer(this, kObjectPath, kServiceName))
        connect(&player, &MprisPlayer::propertiesChanged, this,
                &MprisService::sendPropertiesChanged);
}

void MprisService::sendPropertiesChanged(const QVariantMap &changed) {
    QDBusMessage message =
        QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // The arguments follow the Properties interface: the interface name, the changed values, and
    // an empty list of invalidated properties.
    message << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
    offer_.bus().send(message);
}

} // namespace quillbox
