#include "control_window/control_window.h"

#include "control_window/accessible_faces.h"
#include "control_window/fixed_numbers.h"
#include "control_window/flat_colours.h"
#include "control_window/wrapping_label.h"

#include "platform/desktop/fonts.h"
#include "platform/desktop/key_codes.h"
#include "platform/desktop/message_box.h"
#include "platform/desktop/window_activation.h"
#include "text/numbers.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace quillbox {

namespace {

// The press point inside a control, twips.
double pressX(const QMouseEvent *event, const ScreenMetrics &screen) {
    return event->position().x() * screen.twipsPerPixelX;
}

double pressY(const QMouseEvent *event, const ScreenMetrics &screen) {
    return event->position().y() * screen.twipsPerPixelY;
}

} // namespace

ControlWindow::ControlWindow(const ControlWindowServices &services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), services_(services),
      player_(services.player), geometry_(services.screen) {
    buildControls();
    video_ = std::make_unique<VideoWindow>(VideoWindowServices{player_, services.pointer,
                                                               services.screenSaver,
                                                               services.monitors, services.screen},
                                           *this);
    player_.setDisplay(this);
}

ControlWindow::~ControlWindow() {
    player_.releaseDisplay(this);
}

// Short enough to be read whole in the compact layout's time strip, which ends at the minimise
// button: 21 half-width characters of the window's font (about 200 of its 226 pixels).
QString ControlWindow::aboutText() {
    return QStringLiteral("Quillbox  Enter: open");
}

void ControlWindow::buildControls() {
    installAccessibleFaces();
    setWindowTitle(QString::fromUtf16(kApplicationTitle));
    setFont(windowFont());
    paintFlat(this, QColor(224, 224, 224));
    // The window takes the keyboard focus itself: no control may take Space or the arrows
    // from the key handler.
    setFocusPolicy(Qt::StrongFocus);

    timeStrip = new TimeStrip(this);
    paintFlat(timeStrip, QColor(64, 64, 64));
    setTextColour(timeStrip, Qt::white);

    titleLabel = new WrappingLabel(this);
    titleLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setTextColour(titleLabel, QColor(64, 64, 0));

    seekTrack = new QWidget(this);
    paintFlat(seekTrack, QColor(192, 192, 192));
    // The thumb is made after the track, so it lies above it.
    seekThumb = new QWidget(this);
    paintFlat(seekThumb, Qt::white);

    closeButton = new QPushButton(QStringLiteral("×"), this);
    minimiseButton = new QPushButton(QStringLiteral("_"), this);
    // The glyphs stay on the buttons; a screen reader says what they do.
    closeButton->setAccessibleName(QStringLiteral("Close"));
    minimiseButton->setAccessibleName(QStringLiteral("Minimise"));
    for (QPushButton *button : {closeButton, minimiseButton}) {
        button->setFont(buttonFont());
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(closeButton, &QPushButton::clicked, this, [this] { closeButtonClick(); });
    connect(minimiseButton, &QPushButton::clicked, this, [this] { minimiseButtonClick(); });

    // Presses on a control belong to that control: they never reach the window's own click,
    // which opens a file. The thumb handles nothing, so a press on it does nothing at all.
    for (QWidget *control : {static_cast<QWidget *>(timeStrip), static_cast<QWidget *>(titleLabel),
                             seekTrack, seekThumb}) {
        control->setAttribute(Qt::WA_NoMousePropagation);
        control->installEventFilter(this);
    }

    tickTimer = new QTimer(this);
    tickTimer->setInterval(kTickIntervalMs);
    connect(tickTimer, &QTimer::timeout, this, [this] { tick(); });
}

void ControlWindow::load() {
    if (services_.program.anotherInstanceRunning()) {
        services_.program.end();
        return;
    }
    // Every listed type, each pattern with its dot and separated by ";".
    services_.openDialog.filter =
        QStringLiteral("All media Files|*.mid;*.rmi;*.smf;*.mp3;*.wmv;*.wma;*.au;*.avi;*.mpg;"
                       "*.mpe;*.mpeg;*.wav;");
    largeLayout_ = true;
    layoutLarge();
    centreOnScreen();
    setHome(wholeNumber(geometry_.left(this)), wholeNumber(geometry_.top(this)));
    if (!services_.commandLine.isEmpty())
        player_.openFile(services_.commandLine, Player::titleOfPath(services_.commandLine));
}

void ControlWindow::unload() {
    player_.close();
    services_.pointer.showCursor(true);
    // The end comes at once, without destructors: give the screensaver back first.
    video_->releaseScreenSaver();
    services_.program.end();
}

void ControlWindow::closeButtonClick() {
    unload();
}

void ControlWindow::minimiseButtonClick() {
    setWindowState(windowState() | Qt::WindowMinimized);
}

void ControlWindow::setHome(std::int32_t left, std::int32_t top) {
    homeLeft_ = left;
    homeTop_ = top;
}

void ControlWindow::raiseFromOutside() {
    if (!isVisible())
        return;
    restoreFromMinimised();
    raise();
    activateWindow();
}

void ControlWindow::restoreFromMinimised() {
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
}

void ControlWindow::showWindow() {
    showInFront(this, this);
}

void ControlWindow::setTickTimerEnabled(bool enabled) {
    if (!enabled)
        tickTimer->stop();
    else if (!tickTimer->isActive())
        tickTimer->start();
}

bool ControlWindow::isNormalState() const {
    return !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
}

bool ControlWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == windowHandle()) {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            keyDown(virtualKeyCode(key->key()), modifierMask(key->modifiers()));
        }
        return false;
    }
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const int button = buttonMask(mouse->button());
    const int modifiers = modifierMask(mouse->modifiers());
    const double x = pressX(mouse, services_.screen);
    const double y = pressY(mouse, services_.screen);
    if (watched == timeStrip) {
        if (type == QEvent::MouseButtonPress)
            timeStripMouseDown(button, modifiers, x, y);
        else if (type == QEvent::MouseButtonRelease)
            timeStripMouseUp(button, modifiers, x, y);
        else
            timeStripDoubleClick();
        return true;
    }
    if (watched == titleLabel) {
        if (type == QEvent::MouseButtonPress)
            titleLabelMouseDown(button, modifiers, x, y);
        return true;
    }
    if (watched == seekTrack) {
        // The second press of a double click is no press of its own; its release is.
        if (type == QEvent::MouseButtonPress)
            seekTrackMouseDown(button, modifiers, x, y);
        else if (type == QEvent::MouseButtonRelease)
            seekTrackMouseUp(button, modifiers, x, y);
        return true;
    }
    return true; // the thumb: nothing
}

bool ControlWindow::event(QEvent *event) {
    // The activate handler: an activated window is never left minimised.
    if (event->type() == QEvent::WindowActivate)
        restoreFromMinimised();
    return QWidget::event(event);
}

void ControlWindow::closeEvent(QCloseEvent *event) {
    // Closed from outside (a window manager's close): the same road as the close button.
    event->accept();
    unload();
}

} // namespace quillbox
