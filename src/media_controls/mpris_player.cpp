#include "media_controls/mpris_player.h"

#include "media/file_lookup.h"
#include "media_controls/file_uri.h"
#include "media_controls/mpris_log.h"
#include "text/numbers.h"

#include <QDBusObjectPath>
#include <QTimer>

namespace quillbox {

namespace {

constexpr qint64 kMicrosecondsPerMs = 1000;
// A URI in a log line is cut here: any bus client may send one of any length.
constexpr qsizetype kLoggedUriLength = 1024;

// The desktop counts in microseconds, the media service in milliseconds.
std::int32_t toMs(qint64 microseconds) {
    return wholeNumber(static_cast<double>(microseconds) / kMicrosecondsPerMs);
}

} // namespace

MprisPlayer::MprisPlayer(Player &player, QObject *parent) : QObject(parent), player_(player) {
    connect(
        &player_, &Player::fileOpening, this,
        [this] {
            ++track_;
            lyricLine_.clear();
        },
        Qt::QueuedConnection);
    connect(
        &player_, &Player::lyricShown, this,
        [this](const QString &text) {
            // The label's break sits right after a separator the line keeps, so taking the
            // CR LF out gives the line back whole.
            lyricLine_ = QString(text).remove(QStringLiteral("\r\n"));
            publishChanges();
        },
        Qt::QueuedConnection);
    connect(&player_, &Player::commandDone, this, &MprisPlayer::publishChanges,
            Qt::QueuedConnection);
    connect(
        &player_, &Player::jumped, this,
        [this] {
            publishChanges();
            emit seeked(position());
        },
        Qt::QueuedConnection);
    published_ = current();
}

void MprisPlayer::playPause() {
    player_.togglePause();
}

void MprisPlayer::play() {
    // The toggle goes on from a pause; it never pauses here.
    if (player_.playState() == PlayState::Paused)
        player_.togglePause();
}

void MprisPlayer::pause() {
    if (player_.playState() == PlayState::Playing)
        player_.togglePause();
}

void MprisPlayer::stop() {
    player_.stop();
}

void MprisPlayer::seek(qint64 offset) {
    // Shift+Left/Right are this jump by ten seconds.
    player_.jumpBy(toMs(offset));
}

void MprisPlayer::setPosition(const QString &trackId, qint64 position) {
    if (trackId != this->trackId() || !mediaOpen() || position < 0 ||
        position > player_.length() * kMicrosecondsPerMs)
        return;
    player_.jumpTo(toMs(position));
}

bool MprisPlayer::openUri(const QString &uri) {
    const LocalFile file = localFileOfUri(uri);
    QString why = file.why;
    if (why.isEmpty() && !isOrdinaryFile(file.path))
        why = QStringLiteral("no such file, or a hidden one");
    if (!why.isEmpty()) {
        qCWarning(lcMpris, "cannot open %s: %s", qUtf8Printable(uri.left(kLoggedUriLength)),
                  qUtf8Printable(why));
        return false;
    }
    // The caller is answered first: an open that ends in a message box must not keep a desktop
    // client waiting for its reply.
    QTimer::singleShot(
        0, this, [this, path = file.path] { player_.openFile(path, Player::titleOfPath(path)); });
    return true;
}

void MprisPlayer::raise() {
    emit raiseRequested();
}

void MprisPlayer::quit() {
    // The end comes at once; the reply to this call must leave first.
    QTimer::singleShot(0, this, [this] { emit quitRequested(); });
}

bool MprisPlayer::mediaOpen() const {
    return player_.mediaOpen();
}

QString MprisPlayer::playbackStatus() const {
    if (!mediaOpen() || player_.stoppedAtStart())
        return QStringLiteral("Stopped");
    return player_.playState() == PlayState::Playing ? QStringLiteral("Playing")
                                                     : QStringLiteral("Paused");
}

qint64 MprisPlayer::position() const {
    return player_.position() * kMicrosecondsPerMs;
}

QString MprisPlayer::trackId() const {
    if (!mediaOpen())
        return QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
    return QStringLiteral("/org/mpris/MediaPlayer2/quillbox/track/") + QString::number(track_);
}

QVariantMap MprisPlayer::metadata() const {
    QVariantMap map;
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackId())));
    if (!mediaOpen())
        return map;
    const Tags &tags = player_.tags();
    // ID3v1 fields come padded with blanks.
    const QString title = tags.title.trimmed();
    map.insert(QStringLiteral("mpris:length"), player_.length() * kMicrosecondsPerMs);
    map.insert(QStringLiteral("xesam:url"), fileUriOf(player_.filePath()));
    map.insert(QStringLiteral("xesam:title"), title.isEmpty() ? player_.title() : title);
    if (!tags.artist.trimmed().isEmpty())
        map.insert(QStringLiteral("xesam:artist"), QStringList{tags.artist.trimmed()});
    if (!tags.album.trimmed().isEmpty())
        map.insert(QStringLiteral("xesam:album"), tags.album.trimmed());
    map.insert(QStringLiteral("xesam:asText"), lyricLine_);
    return map;
}

QStringList MprisPlayer::supportedMimeTypes() {
    // .rmi and .smf have no type of their own: shared-mime-info calls them generic RIFF data
    // and StarMath formulas, which the player must not claim.
    return {QStringLiteral("audio/midi"),      QStringLiteral("audio/mpeg"),
            QStringLiteral("audio/x-ms-wma"),  QStringLiteral("audio/basic"),
            QStringLiteral("audio/x-wav"),     QStringLiteral("video/mpeg"),
            QStringLiteral("video/x-msvideo"), QStringLiteral("video/x-ms-wmv")};
}

MprisPlayer::Published MprisPlayer::current() const {
    return Published{playbackStatus(), mediaOpen(), mediaOpen() ? track_ : 0, lyricLine_,
                     player_.tags()};
}

void MprisPlayer::publishChanges() {
    const Published now = current();
    if (now == published_)
        return;
    QVariantMap changed;
    if (now.status != published_.status)
        changed.insert(QStringLiteral("PlaybackStatus"), now.status);
    if (now.mediaOpen != published_.mediaOpen) {
        for (const char *name : {"CanPlay", "CanPause", "CanSeek"})
            changed.insert(QLatin1String(name), now.mediaOpen);
    }
    if (now.track != published_.track || now.lyricLine != published_.lyricLine ||
        now.tags != published_.tags)
        changed.insert(QStringLiteral("Metadata"), metadata());
    published_ = now;
    emit propertiesChanged(changed);
}

} // namespace quillbox
