/*
 * Answers the org.mpris.MediaPlayer2 properties and methods on the bus. It gives a fixed identity
 * and desktop entry and offers only the file URI scheme. The MIME types come from MprisPlayer, and
 * Raise and Quit go straight to the player it was built with.
 */
#include "media_controls/mpris_root_adaptor.h"

#include "media_controls/mpris_player.h"

namespace quillbox {

MprisRootAdaptor::MprisRootAdaptor(QObject *object, MprisPlayer &player)
    : QDBusAbstractAdaptor(object), player_(player) {}

QString MprisRootAdaptor::identity() const {
    return QStringLiteral("Quillbox");
}

// The name of the installed org.quillbox.quillbox.desktop, without its extension.
QString MprisRootAdaptor::desktopEntry() const {
    return QStringLiteral("org.quillbox.quillbox");
}

QStringList MprisRootAdaptor::supportedUriSchemes() const {
    return {QStringLiteral("file")};
}

QStringList MprisRootAdaptor::supportedMimeTypes() const {
    return MprisPlayer::supportedMimeTypes();
}

void MprisRootAdaptor::Raise() {
    player_.raise();
}

void MprisRootAdaptor::Quit() {
    player_.quit();
}

} // namespace quillbox
