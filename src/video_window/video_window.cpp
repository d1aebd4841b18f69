#include "video_window/video_window.h"

#include "platform/desktop/key_codes.h"
#include "platform/desktop/native_window.h"
#include "platform/desktop/pending_events.h"
#include "platform/desktop/window_activation.h"
#include "platform/desktop/window_hints.h"
#include "text/numbers.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QTimer>
#include <QWindow>

namespace quillbox {

namespace {

// The pointer of the video window: 32 x 32, every pixel transparent, hot spot at the top left.
QCursor makeTransparentPointer() {
    QBitmap shape(32, 32);
    shape.fill(Qt::color0);
    QBitmap mask(32, 32);
    mask.fill(Qt::color0);
    return QCursor(shape, mask, 0, 0);
}

// The native child the media service draws into. Nothing of ours paints over the picture: an
// external renderer keeps its drawing only on a native window that the toolkit never paints.
class VideoSurface : public QWidget {
public:
    explicit VideoSurface(QWidget *parent) : QWidget(parent) {
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
        // Moves over the picture are the window's own.
        setMouseTracking(true);
    }
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    void paintEvent(QPaintEvent *) override {}
};

// How often a loaded video window looks whether its video still plays.
constexpr int kPlaybackWatchMs = 1000;
// The pointer timer's first interval: how long after the controls come up the window first
// looks whether they have gone (then once a second), to hide the pointer over the video.
constexpr int kPointerTimerMs = 4000;

} // namespace

VideoWindow::VideoWindow(const VideoWindowServices &services, VideoWindowHost &host)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), services_(services), host_(host),
      geometry_(services.screen), transparentPointer_(makeTransparentPointer()) {
    setWindowTitle(QStringLiteral("Quillbox video"));
    setAccessibleName(windowTitle());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);

    makeSurface();

    pointerTimer = new QTimer(this);
    pointerTimer->setInterval(kPointerTimerMs);
    connect(pointerTimer, &QTimer::timeout, this, [this] { pointerTimerTick(); });

    playbackWatch_ = new QTimer(this);
    playbackWatch_->setInterval(kPlaybackWatchMs);
    connect(playbackWatch_, &QTimer::timeout, this, [this] { watchPlayback(); });
}

VideoWindow::~VideoWindow() {
    services_.screenSaver.hold(false);
}

void VideoWindow::makeSurface() {
    surface = new VideoSurface(this);
    // Its native window is made before this window's, and until this one is made it stands on
    // its own before assistive technology.
    surface->setAccessibleName(QStringLiteral("Video picture"));
    surface->setGeometry(rect());
    surface->show();
}

TwipsRect VideoWindow::twipsRect(const QWidget &window) const {
    return TwipsRect{geometry_.left(&window), geometry_.top(&window), geometry_.width(&window),
                     geometry_.height(&window)};
}

void VideoWindow::renewLostWindows() {
    if (!nativeWindowState(*this).exists) {
        // A new native window for the whole widget, the surface's with it.
        destroy(true, true);
        create();
    }
    // The surface covers the window; the toolkit follows a size set from outside, so the
    // window's own size is the measure.
    const NativeWindowState drawn = nativeWindowState(*surface);
    if (!drawn.exists || !drawn.mapped || drawn.size != size() || surface->size() != size()) {
        // A fresh surface rather than mending the old one: the toolkit believes the old one is
        // mapped, so asking it to map the window again would send nothing.
        delete surface;
        makeSurface();
        setOwnPointer(ownPointer_);
    }
}

void VideoWindow::load() {
    loaded_ = true;
    endSeen_ = false;
    // The design-time settings, anew for each load.
    pointerTimer->stop();
    pointerTimer->setInterval(kPointerTimerMs);
    setOwnPointer(true);

    const ScreenMetrics &screen = services_.screen;
    monitor_ = services_.monitors.holding(twipsRect(host_.controlWindow()));
    if (services_.player.videoMode()) {
        host_.controlWindow().hide();
        lowerPointer();
        processPendingEvents();
        const TwipsRect &whole = monitor_.whole;
        services_.pointer.setCursorPos(
            wholeNumber((whole.left + whole.width / 2) / screen.twipsPerPixelX),
            wholeNumber((whole.top + whole.height) / screen.twipsPerPixelY));
        processPendingEvents();
    } else {
        services_.pointer.showCursor(true);
    }
    processPendingEvents();
    playbackWatch_->start();
    // Held from the start of a video; the watch asks the device about its end only later,
    // so opening sends the device nothing beyond its own commands.
    services_.screenSaver.hold(services_.player.videoMode() &&
                               services_.player.playState() == PlayState::Playing);
}

void VideoWindow::unload() {
    if (services_.player.videoMode()) {
        raisePointer();
        host_.showControlWindow();
        host_.restoreFromMinimised();
        host_.returnHome();
    }
    processPendingEvents();
    // The window goes; the object stays for the next load.
    loaded_ = false;
    pointerTimer->stop();
    playbackWatch_->stop();
    services_.screenSaver.hold(false);
    hide();
}

std::uint64_t VideoWindow::showFullScreen() {
    if (!loaded_)
        load();
    if (!isVisible()) {
        renewLostWindows();
        // Before each map: a window manager reads the request then, and drops it when the
        // window is withdrawn.
        keepOutOfTaskBar(this);
    }
    // The monitor's own geometry, so the window covers it also where no window manager acts
    // on the full-screen request; where one does, the request keeps panels off the picture,
    // and the window's place tells it which monitor to fill.
    const TwipsRect &whole = monitor_.whole;
    geometry_.move(this, whole.left, whole.top, whole.width, whole.height);
    setWindowState(windowState() | Qt::WindowFullScreen);
    showInFront(this, this);
    return surfaceHandle();
}

std::uint64_t VideoWindow::surfaceHandle() {
    return std::uint64_t(surface->winId());
}

void VideoWindow::keyDown(int keyCode, int) {
    if (keyCode == Key::Escape) {
        services_.player.endVideo();
    } else if (keyCode == Key::Space || keyCode == Key::Enter) {
        showControls(true);
    }
}

// Brings the control window to the bottom centre of the work area of the monitor the video
// covers, touching the work area's bottom edge, with the pointer over the seek bar. The idle
// count is left as it stands. Without the keys, this window keeps them.
void VideoWindow::showControls(bool takeKeys) {
    pointerTimer->setInterval(kPointerTimerMs);
    pointerTimer->start();
    raisePointer();
    QWidget &controls = host_.controlWindow();
    host_.restoreFromMinimised();
    if (takeKeys)
        host_.showControlWindow();
    else
        host_.showControlWindowWithoutKeys();
    // Asked anew: a panel may have come or gone since the video started.
    const TwipsRect work = services_.monitors.holding(monitor_.whole).work;
    geometry_.move(&controls, work.left + (work.width - geometry_.width(&controls)) / 2,
                   work.top + work.height - geometry_.height(&controls));
    const QPoint spot = host_.seekBarPointerSpot(0);
    services_.pointer.setCursorPos(spot.x(), spot.y());
    setOwnPointer(false);
    processPendingEvents();
    if (takeKeys) {
        controls.activateWindow();
        controls.setFocus();
    } else if (isVisible()) {
        activateWindow();
    }
    host_.startTickTimer();
    pointerTimerTick();
    processPendingEvents();
}

void VideoWindow::pointerTimerTick() {
    if (host_.controlWindow().isVisible()) {
        pointerTimer->setInterval(1000);
        if (!pointerTimer->isActive())
            pointerTimer->start();
        return;
    }
    lowerPointer();
    setOwnPointer(true);
    pointerTimer->stop();
}

void VideoWindow::mouseMoved() {
    // The control window has no pointer image of its own, so its "own pointer" is the normal
    // arrow: only the counter is touched here, and only once for the spell.
    if (!host_.controlWindow().isVisible() && !pointerTimer->isActive())
        lowerPointer();
}

void VideoWindow::lowerPointer() {
    if (pointerLowered_)
        return;
    services_.pointer.showCursor(false);
    pointerLowered_ = true;
}

void VideoWindow::raisePointer() {
    if (!pointerLowered_)
        return;
    services_.pointer.showCursor(true);
    pointerLowered_ = false;
}

void VideoWindow::controlWindowHidden() {
    lowerPointer();
    if (loaded_ && isVisible())
        activateWindow();
}

void VideoWindow::setOwnPointer(bool own) {
    ownPointer_ = own;
    if (own) {
        setCursor(transparentPointer_);
        surface->setCursor(transparentPointer_);
    } else {
        unsetCursor();
        surface->unsetCursor();
    }
}

void VideoWindow::releaseScreenSaver() {
    services_.screenSaver.hold(false);
}

// The screensaver is held off while a video plays: given back when it pauses, stops, reaches
// its end or the window goes. The end also brings the controls back, once.
void VideoWindow::watchPlayback() {
    // A window destroyed by another client is closed from outside in the rudest way: the
    // video ends as with any other close, rather than play on with no window and no keys.
    if (loaded_ && isVisible() && !nativeWindowState(*this).exists) {
        keyDown(Key::Escape, Modifier::None);
        return;
    }
    Player &player = services_.player;
    bool playing = loaded_ && player.videoMode() && player.playState() == PlayState::Playing &&
                   player.mediaOpen();
    if (playing) {
        const std::int32_t length = player.length();
        const std::int32_t position = player.position();
        const bool ended = length > 0 && position >= length;
        if (ended && !endSeen_) {
            endSeen_ = true;
            // A video that ran out leaves its last picture up; the controls come back over it
            // so the pointer and the way on are there again. The keys stay with the video: the
            // user who presses Esc now means to leave the video, not the player.
            if (!host_.controlWindow().isVisible())
                showControls(false);
        }
        playing = !ended;
    }
    services_.screenSaver.hold(playing);
}

bool VideoWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == windowHandle() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        keyDown(virtualKeyCode(key->key()), modifierMask(key->modifiers()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void VideoWindow::closeEvent(QCloseEvent *event) {
    // Closed from outside (a window manager's close): the video ends as with Esc.
    event->accept();
    if (loaded_)
        keyDown(Key::Escape, Modifier::None);
}

void VideoWindow::mouseMoveEvent(QMouseEvent *event) {
    mouseMoved();
    QWidget::mouseMoveEvent(event);
}

void VideoWindow::resizeEvent(QResizeEvent *event) {
    surface->setGeometry(rect());
    QWidget::resizeEvent(event);
}

} // namespace quillbox
