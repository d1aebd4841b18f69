#include "media_controls/mpris_service.h"

#include "media_controls/mpris_player.h"
#include "media_controls/mpris_player_adaptor.h"
#include "media_controls/mpris_root_adaptor.h"
#include "media_controls/session_bus.h"

#include <QDBusMessage>

namespace quillbox {

namespace {

const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.quillbox");
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");

} // namespace

MprisService::MprisService(MprisPlayer &player, QObject *parent)
    : QObject(parent), bus_(announcedSessionBus()) {
    if (!bus_.isConnected())
        return;
    // The adaptors belong to this object: they go when it goes.
    new MprisRootAdaptor(this, player);
    new MprisPlayerAdaptor(this, player);
    if (!bus_.registerObject(kObjectPath, this))
        return;
    if (!bus_.registerService(kServiceName)) {
        bus_.unregisterObject(kObjectPath);
        return;
    }
    offered_ = true;
    connect(&player, &MprisPlayer::propertiesChanged, this, &MprisService::sendPropertiesChanged);
}

MprisService::~MprisService() {
    if (!offered_)
        return;
    bus_.unregisterService(kServiceName);
    bus_.unregisterObject(kObjectPath);
}

void MprisService::sendPropertiesChanged(const QVariantMap &changed) {
    QDBusMessage message =
        QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    message << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
    bus_.send(message);
}

} // namespace quillbox
