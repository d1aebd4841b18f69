#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace quillbox {

class MprisPlayer;

// org.freedesktop.Application: how the desktop starts the player and hands it files (a file
// manager's "open with", `gio open`). Activate is the media controls' Raise, Open their
// OpenUri; the player has no actions.
class ApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    ApplicationAdaptor(QObject *object, MprisPlayer &player);

public slots:
    void Activate(const QVariantMap &platformData);
    // Opens the first URI; the player plays one file at a time.
    void Open(const QStringList &uris, const QVariantMap &platformData);
    void ActivateAction(const QString &actionName, const QVariantList &parameter,
                        const QVariantMap &platformData);

private:
    MprisPlayer &player_;
};

} // namespace quillbox
