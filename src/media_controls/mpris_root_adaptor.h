/*
 * Declares the adaptor that Qt's D-Bus layer exposes as org.mpris.MediaPlayer2 on the QObject
 * handed to its constructor. Each Q_PROPERTY is read through its getter, and the two public slots
 * become the interface's Raise and Quit methods.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>

namespace quillbox {

class MprisPlayer;

// org.mpris.MediaPlayer2: who the player is and what it can do as an application.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

public:
    MprisRootAdaptor(QObject *object, MprisPlayer &player);

    // Fixed answers: the player can always be quit and raised, and it reports no track list, so no
    // TrackList interface is expected of it.
    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const;
    QString desktopEntry() const;
    QStringList supportedUriSchemes() const;
    QStringList supportedMimeTypes() const;

public slots:
    void Raise();
    void Quit();

private:
    MprisPlayer &player_;
};

} // namespace quillbox
