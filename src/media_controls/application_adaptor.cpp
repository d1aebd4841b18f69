#include "media_controls/application_adaptor.h"

#include "media_controls/mpris_player.h"

namespace quillbox {

ApplicationAdaptor::ApplicationAdaptor(QObject *object, MprisPlayer &player)
    : QDBusAbstractAdaptor(object), player_(player) {}

void ApplicationAdaptor::Activate(const QVariantMap &) {
    player_.raise();
}

void ApplicationAdaptor::Open(const QStringList &uris, const QVariantMap &) {
    if (uris.isEmpty())
        return;
    // OpenUri answers first and opens afterwards: a file manager waits neither for the preroll
    // nor for a message box about a file that will not play.
    player_.openUri(uris.first());
}

void ApplicationAdaptor::ActivateAction(const QString &, const QVariantList &,
                                        const QVariantMap &) {}

} // namespace quillbox
