#pragma once

#include "player/player.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>

namespace quillbox {

// The player as the desktop's media controls see it. Every command is the Player's own, the
// same call the keys make, so the windows, the play state and the lyrics stay in step:
// PlayPause is Space, Stop is F2, Seek is the jump of Shift+Left/Right, OpenUri is the open-file
// command. Raise and Quit are the window's business: they are asked for through signals. What
// the Player reports comes back out as property changes.
//
// The Player's reports are taken queued: an observer never runs inside a command, so it never
// adds a query to the middle of a tick.
class MprisPlayer : public QObject {
    Q_OBJECT

public:
    explicit MprisPlayer(Player &player, QObject *parent = nullptr);

    void playPause();
    void play();
    void pause();
    void stop();
    // Offsets and positions are in microseconds, as the desktop counts them.
    void seek(qint64 offset);
    // Ignored unless trackId names the current track and the position lies within it.
    void setPosition(const QString &trackId, qint64 position);
    // A file:// URI opens its path as the open-file command does; any other URI is refused
    // (false).
    bool openUri(const QString &uri);
    void raise();
    void quit();

    QString playbackStatus() const;
    qint64 position() const;
    QVariantMap metadata() const;
    // Play, pause and seek need an open file.
    bool mediaOpen() const;
    // The line titleLabel shows, whole (without the break the label puts in); empty while it
    // shows the title.
    const QString &lyricLine() const { return lyricLine_; }
    QString trackId() const;

    // The types the player opens, one per extension, as shared-mime-info names them.
    static QStringList supportedMimeTypes();

signals:
    // The desktop asks for the player's window in front.
    void raiseRequested();
    // The desktop asks the player to end.
    void quitRequested();
    // The named properties of the Player interface changed to these values.
    void propertiesChanged(const QVariantMap &changed);
    // The position jumped; microseconds.
    void seeked(qint64 position);

private:
    // What PropertiesChanged is about, compared with the last one published.
    struct Published {
        QString status;
        bool mediaOpen = false;
        std::uint64_t track = 0;
        QString lyricLine;
        Tags tags;
        bool operator==(const Published &) const = default;
    };
    Published current() const;
    void publishChanges();

    Player &player_;
    // Counts the open-file commands that took a file; names the track.
    std::uint64_t track_ = 0;
    QString lyricLine_;
    Published published_;
};

} // namespace quillbox
