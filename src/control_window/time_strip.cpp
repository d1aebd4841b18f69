#include "control_window/time_strip.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace quillbox {
namespace {

// Glyphs may reach a little past their advance (italics, antialiasing): repaint that much more
// on either side of the changed span.
constexpr int kGlyphOverhang = 2;

} // namespace

TimeStrip::TimeStrip(QWidget *parent)
    : QWidget(parent), textChanges_(kAnnounceIntervalMs, [this] {
          QAccessibleEvent event(this, QAccessible::NameChanged);
          QAccessible::updateAccessibility(&event);
      }) {
    laidOut_.setTextFormat(Qt::PlainText);
    laidOut_.setPerformanceHint(QStaticText::AggressiveCaching);
}

void TimeStrip::setText(const QString &text) {
    if (text == text_)
        return;
    const QFontMetricsF metrics(font());
    const qsizetype common =
        std::mismatch(text.begin(), text.end(), text_.begin(), text_.end()).first - text.begin();
    const double from = metrics.horizontalAdvance(text.left(common));
    const double to = std::max(metrics.horizontalAdvance(text_), metrics.horizontalAdvance(text));
    text_ = text;
    laidOut_.setText(text_);
    laidOut_.prepare(QTransform(), font());
    const int left = int(std::floor(from)) - kGlyphOverhang;
    update(left, 0, int(std::ceil(to)) + kGlyphOverhang - left, height());
    if (QAccessible::isActive())
        textChanges_.changed();
}

void TimeStrip::paintEvent(QPaintEvent *) {
    // The background is filled by the widget's own palette (autoFillBackground).
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawStaticText(QPointF(0, 0), laidOut_);
}

void TimeStrip::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange) {
        laidOut_.prepare(QTransform(), font());
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace quillbox
