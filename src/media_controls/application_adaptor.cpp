#include "media_controls/application_adaptor.h"

#include "media_controls/mpris_player.h"

#include <QTimer>

namespace quillbox {

ApplicationAdaptor::ApplicationAdaptor(QObject *object, MprisPlayer &player)
    : QDBusAbstractAdaptor(object), player_(player) {}

void ApplicationAdaptor::Activate(const QVariantMap &) {
    player_.raise();
}

void ApplicationAdaptor::Open(const QStringList &uris, const QVariantMap &) {
    if (uris.isEmpty())
        return;
    // Open answers nothing, so the caller gets its reply first: a file manager must not wait
    // for the preroll, or for a message box about a file that will not play.
    QTimer::singleShot(0, &player_,
                       [player = &player_, uri = uris.first()] { player->openUri(uri); });
}

void ApplicationAdaptor::ActivateAction(const QString &, const QVariantList &,
                                        const QVariantMap &) {}

} // namespace quillbox
