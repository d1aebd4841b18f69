#include "control_window/accessible_faces.h"

#include "control_window/control_window.h"
#include "control_window/time_strip.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace quillbox {
namespace {

// The control window as a window whose children are its controls less the seek thumb: the
// thumb is the slider's own picture of its value, not a control of its own, and would read as
// a nameless panel beside it.
class ControlWindowFace : public QAccessibleWidget {
public:
    explicit ControlWindowFace(ControlWindow *window)
        : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override { return int(controls().size()); }

    QAccessibleInterface *child(int index) const override {
        const QList<QWidget *> list = controls();
        if (index < 0 || index >= list.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(list.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override {
        if (!child)
            return -1;
        return int(controls().indexOf(qobject_cast<QWidget *>(child->object())));
    }

private:
    QList<QWidget *> controls() const {
        const auto *window = static_cast<const ControlWindow *>(widget());
        QList<QWidget *> list;
        for (QObject *object : window->children()) {
            auto *control = qobject_cast<QWidget *>(object);
            if (control && !control->isWindow() && control != window->seekThumb)
                list.append(control);
        }
        return list;
    }
};

// The time strip: static text whose name is what it shows (the strip announces changes).
class TimeStripFace : public QAccessibleWidget {
public:
    explicit TimeStripFace(TimeStrip *strip) : QAccessibleWidget(strip, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<const TimeStrip *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// The seek track: a slider from 0 to the length in milliseconds whose value is the position.
// Each reading asks the service; the layer reads only when a client asks, never per tick.
class SeekBarFace : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    SeekBarFace(QWidget *track, ControlWindow *window)
        : QAccessibleWidget(track, QAccessible::Slider), window_(window) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return QStringLiteral("Position");
        return QAccessibleWidget::text(t);
    }

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return window_->seekBarValue(); }
    void setCurrentValue(const QVariant &value) override {
        window_->setSeekBarValue(value.toDouble());
    }
    QVariant maximumValue() const override { return window_->seekBarMaximum(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    ControlWindow *window_;
};

QAccessibleInterface *controlWindowFaces(const QString &className, QObject *object) {
    if (className == QLatin1String("quillbox::ControlWindow"))
        return new ControlWindowFace(static_cast<ControlWindow *>(object));
    if (className == QLatin1String("quillbox::TimeStrip"))
        return new TimeStripFace(static_cast<TimeStrip *>(object));
    // The track is a plain widget: it is known by its place in its window.
    if (className == QLatin1String("QWidget")) {
        auto *window = qobject_cast<ControlWindow *>(object->parent());
        if (window && object == window->seekTrack)
            return new SeekBarFace(window->seekTrack, window);
    }
    return nullptr;
}

} // namespace

void installAccessibleFaces() {
    static const bool installed = [] {
        QAccessible::installFactory(controlWindowFaces);
        return true;
    }();
    (void)installed;
}

} // namespace quillbox
