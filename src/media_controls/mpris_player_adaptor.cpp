/*
 * Forwards each D-Bus call and property read of the MPRIS Player interface to the MprisPlayer
 * unchanged, in the same microsecond units. The player converts to milliseconds and checks ranges,
 * and its seeked signal is relayed here as Seeked.
 */
#include "media_controls/mpris_player_adaptor.h"

#include "media_controls/mpris_player.h"

namespace quillbox {

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject *object, MprisPlayer &player)
    : QDBusAbstractAdaptor(object), player_(player) {
    // Jumps are announced through this signal, since Position is not among the properties the
    // player publishes as changed.
    connect(&player_, &MprisPlayer::seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::playbackStatus() const {
    return player_.playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    return player_.metadata();
}

qlonglong MprisPlayerAdaptor::position() const {
    return player_.position();
}

bool MprisPlayerAdaptor::mediaOpen() const {
    return player_.mediaOpen();
}

void MprisPlayerAdaptor::PlayPause() {
    player_.playPause();
}

void MprisPlayerAdaptor::Play() {
    player_.play();
}

void MprisPlayerAdaptor::Pause() {
    player_.pause();
}

void MprisPlayerAdaptor::Stop() {
    player_.stop();
}

void MprisPlayerAdaptor::Seek(qlonglong offset) {
    player_.seek(offset);
}

// The object path goes on as text and is compared with the current track id, so a stale id makes
// the call do nothing.
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &trackId, qlonglong position) {
    player_.setPosition(trackId.path(), position);
}

void MprisPlayerAdaptor::OpenUri(const QString &uri) {
    player_.openUri(uri);
}

} // namespace quillbox
