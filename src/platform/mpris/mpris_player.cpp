#include "platform/mpris/mpris_player.h"

#include "control_window/control_window.h"
#include "platform/desktop/key_codes.h"
#include "platform/mpris/mpris_log.h"
#include "text/numbers.h"

#include <QDBusObjectPath>
#include <QTimer>
#include <QUrl>

namespace quillbox {

namespace {

constexpr qint64 kMicrosecondsPerMs = 1000;

// The desktop counts in microseconds, the media service in milliseconds.
std::int32_t toMs(qint64 microseconds) {
    return wholeNumber(static_cast<double>(microseconds) / kMicrosecondsPerMs);
}

} // namespace

MprisPlayer::MprisPlayer(ControlWindow &window, MediaChannel &channel, PlayerState &state,
                         QObject *parent)
    : QObject(parent), window_(window), channel_(channel), state_(state) {
    connect(
        &window_, &ControlWindow::fileOpening, this,
        [this] {
            ++track_;
            lyricLine_.clear();
        },
        Qt::QueuedConnection);
    connect(
        &window_, &ControlWindow::lyricShown, this,
        [this](const QString &text) {
            // The label's break sits right after a separator the line keeps, so taking the
            // CR LF out gives the line back whole.
            lyricLine_ = QString(text).remove(QStringLiteral("\r\n"));
            publishChanges();
        },
        Qt::QueuedConnection);
    connect(&window_, &ControlWindow::commandDone, this, &MprisPlayer::publishChanges,
            Qt::QueuedConnection);
    connect(
        &window_, &ControlWindow::jumped, this,
        [this] {
            publishChanges();
            emit seeked(position());
        },
        Qt::QueuedConnection);
    published_ = current();
}

void MprisPlayer::playPause() {
    window_.keyDown(Key::Space, Modifier::None);
}

void MprisPlayer::play() {
    // Space goes on from a pause; it never pauses here.
    if (state_.playState == PlayState::Paused)
        window_.keyDown(Key::Space, Modifier::None);
}

void MprisPlayer::pause() {
    if (state_.playState == PlayState::Playing)
        window_.keyDown(Key::Space, Modifier::None);
}

void MprisPlayer::stop() {
    window_.keyDown(Key::F2, Modifier::None);
}

void MprisPlayer::seek(qint64 offset) {
    // Shift+Left/Right are this jump by ten seconds; the position is asked first, as they do.
    window_.jumpTo(wholeNumber(static_cast<double>(channel_.position()) + toMs(offset)));
}

void MprisPlayer::setPosition(const QString &trackId, qint64 position) {
    if (trackId != this->trackId() || !mediaOpen() || position < 0 ||
        position > channel_.length() * kMicrosecondsPerMs)
        return;
    window_.jumpTo(toMs(position));
}

bool MprisPlayer::openUri(const QString &uri) {
    const QUrl url(uri);
    if (!url.isLocalFile()) {
        qCWarning(lcMpris, "cannot open %s: only file:// URIs are supported", qUtf8Printable(uri));
        return false;
    }
    window_.openPath(url.toLocalFile());
    return true;
}

void MprisPlayer::raise() {
    // A window the video has hidden stays hidden: it comes back with the next key or move.
    if (!window_.isVisible())
        return;
    window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
    window_.raise();
    window_.activateWindow();
}

void MprisPlayer::quit() {
    // Esc ends the process at once; the reply to this call must leave first.
    QTimer::singleShot(0, &window_, [this] { window_.keyDown(Key::Escape, Modifier::None); });
}

bool MprisPlayer::mediaOpen() const {
    return !channel_.deviceName.isEmpty();
}

QString MprisPlayer::playbackStatus() const {
    if (!mediaOpen())
        return QStringLiteral("Stopped");
    return state_.playState == PlayState::Playing ? QStringLiteral("Playing")
                                                  : QStringLiteral("Paused");
}

qint64 MprisPlayer::position() const {
    return channel_.position() * kMicrosecondsPerMs;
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
    const Tags &tags = state_.tags;
    // ID3v1 fields come padded with blanks.
    const QString title = tags.title.trimmed();
    map.insert(QStringLiteral("mpris:length"), channel_.length() * kMicrosecondsPerMs);
    map.insert(QStringLiteral("xesam:url"),
               QUrl::fromLocalFile(window_.filePath()).toString(QUrl::FullyEncoded));
    map.insert(QStringLiteral("xesam:title"), title.isEmpty() ? window_.mediaTitle() : title);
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
                     state_.tags};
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
