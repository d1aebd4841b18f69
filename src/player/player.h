#pragma once

#include "lyrics/lyric_display.h"
#include "lyrics/lyric_table.h"
#include "media/media_channel.h"
#include "player/player_display.h"
#include "player/player_state.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>

namespace quillbox {

// The player: what is loaded and whether it runs (PlayerState), the file, its lyric table, the
// channel to the media service, and the commands that change them. Every front drives it: the
// control window's keys and mouse, the video window's keys, the desktop's media controls. It
// knows no window; the one that shows it plugs in as its PlayerDisplay.
//
//                 openFile, restart
//   NoMedia ------------------------> Playing
//      |                              |    ^
//      | stop              togglePause|    | togglePause, restart, openFile,
//      |                         stop |    | jumpTo/jumpBy while a device is open
//      v                              v    |
//      +----------------------------> Paused
//
//   Playing, Paused --endVideo, or openFile after a video--> NoMedia
//
// A file played to its end stays Playing: only the display's timer stops.
//
// Each command sends the media service exactly the commands the keys always sent, in their
// order, and asks the display for its steps (PlayerDisplay) where they belong between them.
//
// One command at a time: a command that arrives while another runs (the refusal box of an open
// lets the desktop's calls in) waits and runs after it, in the order commands came, as if it had
// been given then.
class Player : public QObject, private LyricLabel {
    Q_OBJECT

public:
    explicit Player(MediaChannel &channel, QObject *parent = nullptr);

    // The window that shows the player; until one is set, display steps do nothing.
    void setDisplay(PlayerDisplay *display);
    // A display that goes away: if it is the one shown, display steps do nothing again.
    void releaseDisplay(const PlayerDisplay *display);

    // Space, Z: pause while playing, go on while paused; nothing with nothing loaded.
    void togglePause();
    // X: play from the start.
    void restart();
    // F2, C: back to the start, paused.
    void stop();
    // A jump by deltaMs from where the device stands (Shift+Left/Right: ten seconds).
    void jumpBy(std::int32_t deltaMs);
    // A jump to ms, sent unchecked: the service lands a seek outside the media at its nearest
    // end. The jump plays the device, so a paused player plays on from there.
    void jumpTo(std::int32_t ms);
    // The seek bar's landing: play on from this fraction of the length.
    void seekToFraction(double fraction);
    // The open-file command after the file is chosen: closes what plays, loads the lyric file
    // beside path and opens and plays path under its title. Its error trap covers every step:
    // an error ends the command where it happened and keeps what was done before.
    void openFile(const QString &path, const QString &title);
    // Esc on the video, or its window closed: the video window goes, the device closes and
    // nothing is loaded.
    void endVideo();
    // The program ends: the device closes.
    void close();

    // After a jump or a new layout: the lyric line for the position now. Tells jumped().
    void syncLyrics();
    // Each display tick: the next lyric line once its time has come.
    void advanceLyrics();

    // One exchange with the service each.
    std::int32_t position() { return channel_.position(); }
    std::int32_t length() { return channel_.length(); }

    PlayState playState() const { return state_.playState; }
    // Paused by a stop at the start of the file, and not played since.
    bool stoppedAtStart() const { return state_.stoppedAtStart; }
    bool videoMode() const { return state_.videoMode; }
    const Tags &tags() const { return state_.tags; }
    // A device is open.
    bool mediaOpen() const { return !channel_.deviceName.isEmpty(); }
    // The open device's name: the file's path in double quotes; empty when none is open.
    const QString &deviceName() const { return channel_.deviceName; }
    const QString &filePath() const { return filePath_; }
    const QString &title() const { return title_; }
    const LyricTable &lyricTable() const { return lyrics_; }

    // The title of a path given without a dialog: the name after the last "/", or the whole
    // text when there is no "/" or it is the first character.
    static QString titleOfPath(const QString &path);
    // Video is decided by the file's own extension, without regard to case.
    static bool isVideoPath(const QString &path);

signals:
    // The open-file command took a new file: the title shows, no lyric line.
    void fileOpening();
    // A command ended: the play state or the file may have changed.
    void commandDone();
    // The position jumped (seek, restart, stop, seek bar) and the lyrics were re-synced; a new
    // layout re-syncs too.
    void jumped();
    // The title label shows a lyric line; a CR LF marks where the label breaks it.
    void lyricShown(const QString &text);

private:
    friend struct PlayerStateAccess;

    // Runs the command now, or after the command that is running and those waiting before it.
    void perform(std::function<void()> command);
    // Every change of the play state goes through here: it also ends a stop.
    void setPlayState(PlayState state);
    void doJumpTo(std::int32_t ms);
    void doOpenFile(const QString &path, const QString &title);

    // LyricLabel: the display's label, and the line told to every front.
    void showLyric(const QString &text) override;
    double textWidth(const QString &text) const override;
    double labelWidth() const override;
    bool largeLayout() const override;

    MediaChannel &channel_;
    PlayerDisplay *display_;
    PlayerState state_;
    QString filePath_;
    QString title_;
    // The lines of the current file's lyric file and the cursor of the advance step.
    LyricTable lyrics_;
    bool commandRunning_ = false;
    std::deque<std::function<void()>> waitingCommands_;
};

} // namespace quillbox
