#pragma once

#include "control_window/fixed_numbers.h"
#include "control_window/time_strip.h"
#include "lyrics/lyric_display.h"
#include "lyrics/lyric_table.h"
#include "media/media_channel.h"
#include "media/open_media.h"
#include "media/player_state.h"
#include "platform/desktop/file_open_dialog.h"
#include "platform/desktop/message_box.h"
#include "platform/desktop/pointer.h"
#include "platform/desktop/program_lifetime.h"
#include "platform/desktop/screen_saver.h"
#include "platform/desktop/text_measure.h"
#include "platform/desktop/twips_geometry.h"
#include "video_window/video_window.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;

namespace quillbox {

// Everything the control window uses from outside itself. The program passes the real
// services; GUI tests pass fakes (media service, pointer, dialog, message boxes, lifetime) and
// a fixed cell.
struct ControlWindowServices {
    MediaChannel &channel;
    PlayerState &state;
    Pointer &pointer;
    FileOpenDialog &openDialog;
    MessageBoxes &messages;
    ProgramLifetime &program;
    CellMeasure &cell;
    ScreenSaver &screenSaver;
    ScreenMetrics screen;
    // The argument text of the command line (command_line.h); empty without one.
    QString commandLine;
};

// The control window: a small borderless window with the time strip `timeStrip`, the title and
// lyric label `titleLabel`, the seek bar (track `seekTrack`, thumb `seekThumb`), the close and
// minimise buttons and the playback timer `tickTimer`. Its geometry is set and read in twips and
// follows from one measured cell, the size of "■" in the window's font, and the fixed numbers
// of fixed_numbers.h.
//
//   +----------------------------------------------+
//   | timeStrip  00:12:34/04:05:00          [_][×] |   minimiseButton, closeButton
//   |   +--------------------------------------+   |
//   |   | titleLabel: title or lyric line      |   |
//   |   +--------------------------------------+   |
//   |     ##=================================      |   seekThumb on seekTrack
//   +----------------------------------------------+
//
// The play state (media/player_state.h) moves with the keys and the open-file command; only the
// end of a video (Esc on the video window, or the next open) leads back to NoMedia, and the tick
// never changes it, so a file played to its end stays Playing with the timer stopped:
//
//                 open a file, X
//   NoMedia ------------------------> Playing
//      |                              |    ^
//      | F2, C              Space, Z, |    | Space, Z, X, open a file,
//      |                        F2, C |    | Shift+arrow while a device is open
//      v                              v    |
//      +----------------------------> Paused
//
//   Playing, Paused --the end of a video (Esc on it, the next open)--> NoMedia
//
// Each job lives in its own file: start-up, shutdown and event routing (control_window.cpp),
// the open-file command (open_file.cpp), layouts and pointer placement (layout.cpp), the window
// drag (drag.cpp), the tick (tick.cpp), the seek bar (seek_bar.cpp), keys (key_commands.cpp),
// clicks (mouse_commands.cpp) and the call points of the lyric engine (lyric_calls.cpp) and of
// the video window (video_calls.cpp).
class ControlWindow : public QWidget,
                      public OpenMediaHost,
                      public LyricLabel,
                      public VideoWindowHost {
    Q_OBJECT

public:
    explicit ControlWindow(const ControlWindowServices &services, QWidget *parent = nullptr);
    ~ControlWindow() override;

    // The load handler: where the program starts.
    void load();
    // The unload handler: closes the media, shows the pointer and ends the program.
    void unload();

    void openFile();
    // The open-file command on a path given from outside the window, as a command-line path is.
    void openPath(const QString &path);

    void layoutLarge();
    void layoutCompact();
    // Large <-> compact (the N key, a double-click on the time strip).
    void toggleLayout();
    // Centre on the screen, show, place the pointer.
    void centreOnScreen();
    // Show the pointer, put it over the seek bar, show the window.
    void showWithPointerOnSeekBar() override;

    // One tick of `tickTimer`; the timer runs it, other commands run it directly.
    void tick();

    // The key-down handler (key preview: it sees every key the window gets). `keyCode` is a
    // Key:: code and `modifiers` a sum of Modifier:: bits (key_codes.h).
    void keyDown(int keyCode, int modifiers);
    // The jump of Shift+Left/Right to a position in milliseconds, sent unchecked: the device
    // plays on from there and the lyrics follow.
    void jumpTo(std::int32_t ms);
    // The mouse handlers take the pressed buttons (MouseButton:: bits), the modifiers
    // (Modifier:: bits) and the press point inside the control, twips.
    // The window drag: runs until the button comes up again.
    void timeStripMouseDown(int buttons, int modifiers, double pressX, double pressY);
    void timeStripMouseUp(int buttons, int modifiers, double pressX, double pressY);
    void timeStripDoubleClick();
    void titleLabelMouseDown(int buttons, int modifiers, double pressX, double pressY);
    // Seek bar: a press makes the thumb glide towards pressX (twips from the track's left edge).
    void seekTrackMouseDown(int buttons, int modifiers, double pressX, double pressY);
    void seekTrackMouseUp(int buttons, int modifiers, double pressX, double pressY);
    // A click on the window's own surface, off every control.
    void surfaceClick();
    void closeButtonClick();
    void minimiseButtonClick();

    // OpenMediaHost
    void showPlainMessage(const QString &text) override;
    std::uint64_t showVideoWindow() override;

    // LyricLabel: titleLabel as the lyric display sees it, measured in the window's font, twips.
    void showLyric(const QString &text) override;
    double textWidth(const QString &text) const override;
    double labelWidth() const override;

    // The controls, for the commands and for tests that look at them.
    TimeStrip *timeStrip;
    QLabel *titleLabel;
    QWidget *seekTrack;
    QWidget *seekThumb;
    QPushButton *closeButton;
    QPushButton *minimiseButton;
    QTimer *tickTimer;

    // The full-screen window video plays in; it lives as long as this window.
    VideoWindow &videoWindow() { return *video_; }

    const TwipsGeometry &twips() const { return geometry_; }
    const QString &filePath() const { return filePath_; }
    const QString &mediaTitle() const { return mediaTitle_; }
    bool largeLayout() const override { return largeLayout_; }
    bool gliding() const { return gliding_; }
    const LyricTable &lyricTable() const { return lyrics_; }
    bool dragging() const { return dragging_; }
    // The text both labels show while nothing has been opened.
    static QString aboutText();

signals:
    // For observers outside the window, such as the desktop's media controls. The window never
    // listens to them itself and nothing it does waits on them.
    // The open-file command took a new file: the title label shows its title, no lyric line.
    void fileOpening();
    // A key command or the open-file command ended: the play state or the file may have changed.
    void commandDone();
    // The position jumped (seek, restart, stop, seek bar) and the lyrics were re-synced;
    // a layout change re-syncs too.
    void jumped();
    // titleLabel shows a lyric line; a CR LF marks where the label breaks it.
    void lyricShown(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buildControls();
    void applyLayout(const LayoutCells &cells);
    void showWindow();
    void setTickTimerEnabled(bool enabled);
    void setThumbColour(const QColor &colour);
    void setTitleLabelText(const QString &text);
    bool isNormalState() const;
    bool isVideoPath(const QString &path) const;
    // The seek bar's thumb, measured from the track's left edge.
    double thumbOffset() const;
    void moveThumbTo(double offset);
    void seekToThumb();
    void glideStep();

    // Call points of the lyric engine and the video window.
    void clearLyrics();
    void loadLyrics();
    void syncLyrics();
    void advanceLyrics();
    void dismissVideoWindow();

    // VideoWindowHost
    QWidget &controlWindow() override { return *this; }
    void showControlWindow() override;
    void startTickTimer() override;

    ControlWindowServices services_;
    MediaChannel &channel_;
    PlayerState &state_;
    TwipsGeometry geometry_;

    QString filePath_;
    QString mediaTitle_;
    QString commandPath_;
    bool commandPending_ = false;
    QStringList videoExtensions_;
    bool largeLayout_ = false;
    bool dragging_ = false;
    bool gliding_ = false;
    std::int32_t glidePosition_ = 0;
    std::int32_t glideTarget_ = 0;
    // The lines of the current file's lyric file and the cursor of the advance step.
    LyricTable lyrics_;
    // A press on the window's own surface waits for its release to become a click.
    bool surfacePressed_ = false;
    std::unique_ptr<VideoWindow> video_;
};

} // namespace quillbox
