#include "form1.h"

#include "control_window/wrapping_label.h"

#include "platform/fonts.h"
#include "platform/key_codes.h"
#include "platform/message_box.h"
#include "platform/numbers.h"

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

// A control whose background is one flat colour (and whose text colour is set with it).
void paintFlat(QWidget *widget, const QColor &background) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget *widget, const QColor &text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
}

// The press point inside a control, twips.
double pressX(const QMouseEvent *event, const ScreenMetrics &screen) {
    return event->position().x() * screen.twipsPerPixelX;
}

double pressY(const QMouseEvent *event, const ScreenMetrics &screen) {
    return event->position().y() * screen.twipsPerPixelY;
}

} // namespace

Form1::Form1(const Form1Services &services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), services_(services),
      channel_(services.channel), state_(services.state), geometry_(services.screen) {
    buildControls();
}

Form1::~Form1() = default;

QString Form1::aboutText() {
    return QStringLiteral("Quillbox  Enter: open a file");
}

void Form1::buildControls() {
    setWindowTitle(QString::fromUtf16(kApplicationTitle));
    setFont(windowFont());
    paintFlat(this, QColor(224, 224, 224));
    // The window takes the keyboard focus itself: no control may take Space or the arrows
    // from the key handler.
    setFocusPolicy(Qt::StrongFocus);

    Label1 = new QLabel(this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    paintFlat(Label1, QColor(64, 64, 64));
    setTextColour(Label1, Qt::white);

    Label3 = new WrappingLabel(this);
    Label3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setTextColour(Label3, QColor(64, 64, 0));

    Picture1 = new QWidget(this);
    paintFlat(Picture1, QColor(192, 192, 192));
    // The thumb is made after the track, so it lies above it.
    Picture2 = new QWidget(this);
    paintFlat(Picture2, Qt::white);

    Command1 = new QPushButton(QStringLiteral("×"), this);
    Command2 = new QPushButton(QStringLiteral("_"), this);
    for (QPushButton *button : {Command1, Command2}) {
        button->setFont(buttonFont());
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(Command1, &QPushButton::clicked, this, [this] { command1Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { command2Click(); });

    // Presses on a control belong to that control: they never reach the window's own click,
    // which opens a file. The thumb handles nothing, so a press on it does nothing at all.
    for (QWidget *control :
         {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Label3), Picture1, Picture2}) {
        control->setAttribute(Qt::WA_NoMousePropagation);
        control->installEventFilter(this);
    }

    Timer1 = new QTimer(this);
    Timer1->setInterval(70);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Tick(); });
}

void Form1::load() {
    if (services_.program.PrevInstance()) {
        services_.program.End();
        return;
    }
    VideoExtensions = {QStringLiteral(".mpg"), QStringLiteral(".mpeg"), QStringLiteral(".mpe"),
                       QStringLiteral(".avi"), QStringLiteral(".wmv")};
    // Every listed type, each pattern with its dot and separated by ";".
    services_.CommonDialog1.Filter =
        QStringLiteral("All media Files|*.mid;*.rmi;*.smf;*.mp3;*.wmv;*.wma;*.au;*.avi;*.mpg;"
                       "*.mpe;*.mpeg;*.wav;");
    LargeLayout = true;
    LayoutLarge();
    FormMove();
    state_.HomeLeft = wholeNumber(geometry_.left(this));
    state_.HomeTop = wholeNumber(geometry_.top(this));
    if (!services_.commandLine.isEmpty()) {
        CommandPath = services_.commandLine;
        CommandPending = true;
        OpenFile();
    }
}

void Form1::unload() {
    channel_.CloseMedia();
    services_.pointer.ShowCursor(true);
    services_.program.End();
}

void Form1::command1Click() {
    unload();
}

void Form1::command2Click() {
    setWindowState(windowState() | Qt::WindowMinimized);
}

void Form1::showWindow() {
    show();
    raise();
    // Without a window manager a shown window gets no keys until it is activated.
    activateWindow();
    if (!keyPreviewInstalled_ && windowHandle()) {
        // Key preview on the native window: it sees each key once, before any widget does
        // (a filter on the application would see it up to three times).
        windowHandle()->installEventFilter(this);
        keyPreviewInstalled_ = true;
    }
}

void Form1::setTimer1Enabled(bool enabled) {
    if (!enabled)
        Timer1->stop();
    else if (!Timer1->isActive())
        Timer1->start();
}

bool Form1::isNormalState() const {
    return !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
}

void Form1::showPlainMessage(const QString &text) {
    services_.messages.showPlain(text);
}

// The video window comes with its own change; until then a video device shows its picture in
// a window of the media service's own.
std::uint64_t Form1::showVideoWindow() {
    return 0;
}

void Form1::dismissVideoWindow() {}

bool Form1::eventFilter(QObject *watched, QEvent *event) {
    if (watched == windowHandle()) {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            formKeyDown(virtualKeyCode(key->key()), modifierMask(key->modifiers()));
        }
        return false;
    }
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const int button = buttonMask(mouse->button());
    const int shift = modifierMask(mouse->modifiers());
    const double x = pressX(mouse, services_.screen);
    const double y = pressY(mouse, services_.screen);
    if (watched == Label1) {
        if (type == QEvent::MouseButtonPress)
            label1MouseDown(button, shift, x, y);
        else if (type == QEvent::MouseButtonRelease)
            label1MouseUp(button, shift, x, y);
        else
            label1DblClick();
        return true;
    }
    if (watched == Label3) {
        if (type == QEvent::MouseButtonPress)
            label3MouseDown(button, shift, x, y);
        return true;
    }
    if (watched == Picture1) {
        // The second press of a double click is no press of its own; its release is.
        if (type == QEvent::MouseButtonPress)
            picture1MouseDown(button, shift, x, y);
        else if (type == QEvent::MouseButtonRelease)
            picture1MouseUp(button, shift, x, y);
        return true;
    }
    return true; // the thumb: nothing
}

bool Form1::event(QEvent *event) {
    // The activate handler: an activated window is never left minimised.
    if (event->type() == QEvent::WindowActivate && (windowState() & Qt::WindowMinimized))
        setWindowState(windowState() & ~Qt::WindowMinimized);
    return QWidget::event(event);
}

void Form1::closeEvent(QCloseEvent *event) {
    // Closed from outside (a window manager's close): the same road as the close button.
    event->accept();
    unload();
}

} // namespace quillbox
