#pragma once

#include "platform/desktop/monitors.h"
#include "platform/desktop/pointer.h"
#include "platform/desktop/screen_saver.h"
#include "platform/desktop/twips_geometry.h"
#include "player/player.h"

#include <QCursor>
#include <QPoint>
#include <QWidget>
#include <cstdint>

class QTimer;

namespace quillbox {

// What the video window does to the control window beyond showing, hiding and moving it.
class VideoWindowHost {
public:
    virtual ~VideoWindowHost() = default;
    // The control window itself: visible, window state, geometry, hide, focus.
    virtual QWidget &controlWindow() = 0;
    // Shows the control window and makes it the active window (no window manager does that
    // for us under a bare X server).
    virtual void showControlWindow() = 0;
    // Shows the control window in front and leaves the keys where they are.
    virtual void showControlWindowWithoutKeys() = 0;
    virtual void startTickTimer() = 0;
    // An activated window is never left minimised.
    virtual void restoreFromMinimised() = 0;
    // Where the pointer goes to be over the control window's seek bar, pixels.
    virtual QPoint seekBarPointerSpot(double nudgeTwips) const = 0;
    // The control window goes back to its remembered place, with the pointer over its seek bar.
    virtual void returnHome() = 0;
};

struct VideoWindowServices {
    Player &player;
    Pointer &pointer;
    ScreenSaver &screenSaver;
    Monitors &monitors;
    ScreenMetrics screen;
};

// The full-screen surface a video device draws into: black, borderless, covering the monitor
// that holds the control window when the video starts, kept out of the task bar, with a fully
// transparent pointer while the control window is hidden. Space or Enter brings the control
// window to the bottom centre of that monitor's work area (above a panel along its bottom
// edge); Esc asks the Player to end the video, which unloads this window and sends the control
// window home. At the video's own end the controls come up too, but the keys stay here, so
// the Esc that leaves a video always ends the video.
//
//   not loaded --show (open a video)--> loaded, controls hidden <--Space/Enter, idle hide--+
//        ^                                   |                 controls shown <--------------+
//        +------- Esc, or the next open-file (unload: controls home, device closed) ---------+
//
// The window object lives as long as the control window; "loaded" is the span between the
// load and unload handlers, and each load starts from the window's design-time settings.
class VideoWindow : public QWidget {
    Q_OBJECT

public:
    VideoWindow(const VideoWindowServices &services, VideoWindowHost &host);
    ~VideoWindow() override;

    bool isLoaded() const { return loaded_; }
    // The load handler. Hides the control window in video mode and parks the pointer.
    void load();
    // The unload handler, then the window goes. In video mode the control window comes home.
    void unload();
    // Shows the window full screen, loading it first when it is not loaded. Returns the
    // native handle of the surface the device draws into.
    std::uint64_t showFullScreen();
    std::uint64_t surfaceHandle();

    // Key codes and modifier masks as key_codes.h numbers them.
    void keyDown(int keyCode, int shift);
    void mouseMoved();
    // The tick of pointerTimer: keeps ticking while the control window is shown and hides the
    // pointer once it is not.
    void pointerTimerTick();

    // The pointer over the video: lowered once for a spell in which the control window is
    // hidden, and raised again when the controls come back or the video ends. However many
    // hides, ticks and mouse movements a spell sees, it costs the display counter exactly one,
    // so the pointer can never be lost over the control window. The control window's idle hide
    // lowers it through here too.
    void lowerPointer();
    void raisePointer();

    // The control window's idle hide: the pointer goes for the spell and the keys come back to
    // this window (under a bare X server nothing else hands them on).
    void controlWindowHidden();

    // Whether the window shows its own (transparent) pointer rather than the normal arrow.
    bool showsOwnPointer() const { return ownPointer_; }
    // Releases the screensaver hold at once (the program is ending).
    void releaseScreenSaver();

    QTimer *pointerTimer;
    // The native child the device draws into; it covers the whole window. A show may replace
    // it (another client harmed the old one), so its handle is read after each show.
    QWidget *surface;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showControls(bool takeKeys);
    void setOwnPointer(bool own);
    void watchPlayback();
    TwipsRect twipsRect(const QWidget &window) const;
    // Another X client may have destroyed, unmapped or shrunk this window or its surface; the
    // toolkit is not told and would go on showing the dead ones.
    void renewLostWindows();
    void makeSurface();

    VideoWindowServices services_;
    VideoWindowHost &host_;
    TwipsGeometry geometry_;
    QCursor transparentPointer_;
    // The monitor the video plays on, chosen when the window loads.
    MonitorArea monitor_;
    // Each second while loaded: whether the video still plays (the screensaver hold) and
    // whether it ran out.
    QTimer *playbackWatch_;
    bool loaded_ = false;
    bool ownPointer_ = false;
    bool pointerLowered_ = false;
    bool endSeen_ = false;
};

} // namespace quillbox
