#include "player/player.h"

#include "lyrics/lyric_file.h"
#include "player/open_media.h"
#include "text/numbers.h"

#include <QLoggingCategory>
#include <array>
#include <exception>

Q_LOGGING_CATEGORY(lcPlayer, "quillbox.player")

namespace quillbox {

namespace {

// The display of a player no window shows yet: every step is a no-op.
class NoDisplay : public PlayerDisplay {
public:
    void showPlainMessage(const QString &) override {}
    std::uint64_t showVideoWindow() override { return 0; }
    void showLyric(const QString &) override {}
    double textWidth(const QString &) const override { return 0; }
    double labelWidth() const override { return 0; }
    bool largeLayout() const override { return false; }
    void showTitle(const QString &) override {}
    void followPosition(bool) override {}
    void refresh() override {}
    void rewindThumb() override {}
    void closeVideoWindow() override {}
};

NoDisplay noDisplay;

} // namespace

Player::Player(MediaChannel &channel, QObject *parent)
    : QObject(parent), channel_(channel), display_(&noDisplay) {}

void Player::setDisplay(PlayerDisplay *display) {
    display_ = display ? display : &noDisplay;
}

void Player::releaseDisplay(const PlayerDisplay *display) {
    if (display_ == display)
        display_ = &noDisplay;
}

QString Player::titleOfPath(const QString &path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? path : path.mid(slash + 1);
}

// The extension is the text from the last dot of the name after the last "/": "A.MPG" is
// video, "a.mpeg.mp3" and a ".avi-stuff" folder are not.
bool Player::isVideoPath(const QString &path) {
    static const std::array<QString, 5> videoExtensions = {
        QStringLiteral(".mpg"), QStringLiteral(".mpeg"), QStringLiteral(".mpe"),
        QStringLiteral(".avi"), QStringLiteral(".wmv")};
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView extension = QStringView(name).mid(dot);
    for (const QString &video : videoExtensions) {
        if (extension.compare(video, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Player::setPlayState(PlayState state) {
    state_.playState = state;
    state_.stoppedAtStart = false;
}

void Player::perform(std::function<void()> command) {
    if (commandRunning_) {
        waitingCommands_.push_back(std::move(command));
        return;
    }
    commandRunning_ = true;
    command();
    while (!waitingCommands_.empty()) {
        const std::function<void()> next = std::move(waitingCommands_.front());
        waitingCommands_.pop_front();
        next();
    }
    commandRunning_ = false;
}

void Player::togglePause() {
    perform([this] {
        if (state_.playState == PlayState::Playing) {
            channel_.pause();
            setPlayState(PlayState::Paused);
            display_->followPosition(false);
        } else if (state_.playState == PlayState::Paused) {
            channel_.play();
            setPlayState(PlayState::Playing);
            display_->followPosition(true);
        }
        emit commandDone();
    });
}

void Player::restart() {
    perform([this] {
        channel_.seek(0);
        channel_.play();
        syncLyrics();
        setPlayState(PlayState::Playing);
        display_->followPosition(true);
        emit commandDone();
    });
}

// The display tick runs while the state still says what it was before the stop: a playing
// file's thumb follows the position back to the start once more.
void Player::stop() {
    perform([this] {
        channel_.seek(0);
        channel_.pause();
        display_->rewindThumb();
        syncLyrics();
        display_->refresh();
        display_->followPosition(false);
        setPlayState(PlayState::Paused);
        state_.stoppedAtStart = true;
        emit commandDone();
    });
}

// The position is asked when the jump runs: a jump that had to wait starts from where the
// device stands then.
void Player::jumpBy(std::int32_t deltaMs) {
    perform([this, deltaMs] {
        doJumpTo(wholeNumber(static_cast<double>(channel_.position()) + deltaMs));
    });
}

void Player::jumpTo(std::int32_t ms) {
    perform([this, ms] { doJumpTo(ms); });
}

void Player::doJumpTo(std::int32_t ms) {
    channel_.seek(ms);
    channel_.play();
    // Otherwise the window would show the player paused while it sounds, and the next Space
    // would play instead of pausing.
    if (mediaOpen()) {
        setPlayState(PlayState::Playing);
        display_->followPosition(true);
    }
    syncLyrics();
    display_->refresh();
    emit commandDone();
}

void Player::seekToFraction(double fraction) {
    perform([this, fraction] {
        channel_.seek(wholeNumber(channel_.length() * fraction));
        channel_.play();
        syncLyrics();
    });
}

void Player::openFile(const QString &path, const QString &title) {
    perform([this, path, title] { doOpenFile(path, title); });
}

void Player::doOpenFile(const QString &path, const QString &title) {
    try {
        filePath_ = path;
        title_ = title;
        channel_.close();
        // The end of a video: the next open leads through NoMedia as Esc on it does.
        if (state_.videoMode)
            setPlayState(PlayState::NoMedia);
        display_->closeVideoWindow();
        state_.videoMode = isVideoPath(path);

        display_->showTitle(title);
        emit fileOpening();
        // Entries stay: only the count and the cursor restart.
        lyrics_.count = 0;
        lyrics_.index = 0;
        setPlayState(PlayState::Playing);
        // A lyric file that cannot be read is simply absent.
        loadLyricFile(path, lyrics_);
        lyrics_.index = 0;

        display_->followPosition(!state_.videoMode);
        // Nothing is open here yet: the display's queries are rejected and read as 0.
        display_->refresh();
        openMedia(path, channel_, state_, *display_);
        // Sent after every open although the service knows no volume keyword and rejects it:
        // the service sees the same command sequence it always has.
        channel_.setVolume(0);
    } catch (const std::exception &error) {
        // The trap: the command ends here, and what was done before stays.
        qCDebug(lcPlayer, "the open of %s ended early: %s", qUtf8Printable(path), error.what());
    }
    emit commandDone();
}

void Player::endVideo() {
    perform([this] {
        setPlayState(PlayState::NoMedia);
        display_->closeVideoWindow();
        channel_.close();
        state_.videoMode = false;
        emit commandDone();
    });
}

void Player::close() {
    channel_.close();
}

void Player::syncLyrics() {
    quillbox::syncLyrics(
        lyrics_, [this] { return channel_.position(); }, *this);
    emit jumped();
}

void Player::advanceLyrics() {
    quillbox::advanceLyrics(
        lyrics_, [this] { return channel_.position(); }, *this);
}

void Player::showLyric(const QString &text) {
    display_->showLyric(text);
    emit lyricShown(text);
}

double Player::textWidth(const QString &text) const {
    return display_->textWidth(text);
}

double Player::labelWidth() const {
    return display_->labelWidth();
}

bool Player::largeLayout() const {
    return display_->largeLayout();
}

} // namespace quillbox
