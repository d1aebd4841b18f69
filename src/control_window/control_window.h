#pragma once

#include "control_window/fixed_numbers.h"
#include "control_window/time_strip.h"
#include "platform/desktop/file_open_dialog.h"
#include "platform/desktop/message_box.h"
#include "platform/desktop/monitors.h"
#include "platform/desktop/pointer.h"
#include "platform/desktop/program_lifetime.h"
#include "platform/desktop/screen_saver.h"
#include "platform/desktop/text_measure.h"
#include "platform/desktop/twips_geometry.h"
#include "player/player.h"
#include "player/player_display.h"
#include "video_window/video_window.h"

#include <QColor>
#include <QString>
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
    Player &player;
    Pointer &pointer;
    FileOpenDialog &openDialog;
    MessageBoxes &messages;
    ProgramLifetime &program;
    CellMeasure &cell;
    ScreenSaver &screenSaver;
    Monitors &monitors;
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
// The window shows the Player (player/player.h) and drives it: its keys and clicks become the
// Player's commands or the window's own actions (layout, minimise, quit). The Player asks it
// for the display's steps in the middle of its commands (PlayerDisplay).
//
// Each job lives in its own file: start-up, shutdown and event routing (control_window.cpp),
// the open-file command's dialog (open_file.cpp), layouts and pointer placement (layout.cpp), the
// window drag (drag.cpp), the tick (tick.cpp), the seek bar (seek_bar.cpp), keys
// (key_commands.cpp), clicks (mouse_commands.cpp), the steps the Player and the video window ask
// of it (display_steps.cpp, video_calls.cpp) and what assistive technology finds in it
// (accessible_faces.cpp).
class ControlWindow : public QWidget, public PlayerDisplay, public VideoWindowHost {
    Q_OBJECT

public:
    explicit ControlWindow(const ControlWindowServices &services, QWidget *parent = nullptr);
    ~ControlWindow() override;

    // The load handler: where the program starts.
    void load();
    // The unload handler: closes the media, shows the pointer and ends the program.
    void unload();

    // The open-file command: the dialog, then the Player opens what was chosen.
    void openFile();

    void layoutLarge();
    void layoutCompact();
    // Large <-> compact (the N key, a double-click on the time strip).
    void toggleLayout();
    // Centre on the primary monitor, show, place the pointer.
    void centreOnScreen();
    // Show the pointer, put it over the seek bar, show the window.
    void showWithPointerOnSeekBar();
    QPoint seekBarPointerSpot(double nudgeTwips) const override;

    // One tick of `tickTimer`; the timer runs it, other commands run it directly.
    void tick();

    // The key-down handler (key preview: it sees every key the window gets). `keyCode` is a
    // Key:: code and `modifiers` a sum of Modifier:: bits (key_codes.h).
    void keyDown(int keyCode, int modifiers);
    // Shows the window from outside (the desktop's media controls): un-minimised, raised and
    // active. A window the video has hidden stays hidden: it comes back with the next key.
    void raiseFromOutside();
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
    // The seek bar as assistive technology sees it: a slider from 0 to the length, both in
    // milliseconds, whose value is the position. Each reading is one exchange with the service.
    std::int32_t seekBarValue() { return player_.position(); }
    std::int32_t seekBarMaximum() { return player_.length(); }
    // A value set through the accessibility layer lands as a release at that point would.
    void setSeekBarValue(double ms);
    // A click on the window's own surface, off every control.
    void surfaceClick();
    void closeButtonClick();
    void minimiseButtonClick();

    // PlayerDisplay
    void showPlainMessage(const QString &text) override;
    std::uint64_t showVideoWindow() override;
    void showTitle(const QString &title) override;
    void followPosition(bool follow) override;
    void refresh() override;
    void rewindThumb() override;
    void closeVideoWindow() override;
    // titleLabel as the lyric display sees it, measured in the window's font, twips.
    void showLyric(const QString &text) override;
    double textWidth(const QString &text) const override;
    double labelWidth() const override;

    // The controls, for the commands and for tests that look at them.
    // Null until buildControls makes them: the accessibility layer may look at the window
    // while it is being built.
    TimeStrip *timeStrip = nullptr;
    QLabel *titleLabel = nullptr;
    QWidget *seekTrack = nullptr;
    QWidget *seekThumb = nullptr;
    QPushButton *closeButton = nullptr;
    QPushButton *minimiseButton = nullptr;
    QTimer *tickTimer = nullptr;

    // The full-screen window video plays in; it lives as long as this window.
    VideoWindow &videoWindow() { return *video_; }

    const TwipsGeometry &twips() const { return geometry_; }
    bool largeLayout() const override { return largeLayout_; }
    bool gliding() const { return gliding_; }
    bool dragging() const { return dragging_; }
    // The window's remembered top-left, twips: where it comes back to when a video ends.
    std::int32_t homeLeft() const { return homeLeft_; }
    std::int32_t homeTop() const { return homeTop_; }
    void setHome(std::int32_t left, std::int32_t top);
    // Ticks since the last key or seek-bar use, counted while the window is shown over a
    // playing video.
    std::int16_t idleTicks() const { return idleTicks_; }
    void setIdleTicks(std::int16_t ticks) { idleTicks_ = ticks; }
    // The text both labels show while nothing has been opened.
    static QString aboutText();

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
    // The seek bar's thumb, measured from the track's left edge.
    double thumbOffset() const;
    void moveThumbTo(double offset);
    void seekToThumb();
    // What every landing does first: the thumb is let go and the display follows again.
    void releaseThumb();
    void glideStep();

    // VideoWindowHost
    QWidget &controlWindow() override { return *this; }
    void showControlWindow() override;
    void showControlWindowWithoutKeys() override;
    void startTickTimer() override;
    void restoreFromMinimised() override;
    void returnHome() override;

    ControlWindowServices services_;
    Player &player_;
    TwipsGeometry geometry_;

    std::int32_t homeLeft_ = 0;
    std::int32_t homeTop_ = 0;
    std::int16_t idleTicks_ = 0;
    bool largeLayout_ = false;
    bool dragging_ = false;
    bool gliding_ = false;
    std::int32_t glidePosition_ = 0;
    std::int32_t glideTarget_ = 0;
    // A press on the window's own surface waits for its release to become a click.
    bool surfacePressed_ = false;
    std::unique_ptr<VideoWindow> video_;
};

} // namespace quillbox
