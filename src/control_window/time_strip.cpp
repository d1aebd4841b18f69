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
    const qsizetype common =
        std::mismatch(text.begin(), text.end(), text_.begin(), text_.end()).first - text.begin();
    const double from = advanceOf(text, common);
    const double to = std::max(advanceOf(text_, text_.size()), advanceOf(text, text.size()));
    text_ = text;
    laidOut_.setText(text_);
    laidOut_.prepare(QTransform(), font());
    const int left = int(std::floor(from)) - kGlyphOverhang;
    update(left, 0, int(std::ceil(to)) + kGlyphOverhang - left, height());
    if (QAccessible::isActive())
        textChanges_.changed();
}

double TimeStrip::advanceOf(const QString &text, qsizetype length) {
    double sum = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        auto known = advances_.constFind(c);
        if (known == advances_.constEnd())
            known = advances_.insert(c, QFontMetricsF(font()).horizontalAdvance(c));
        sum += *known;
    }
    return sum;
}

void TimeStrip::paintEvent(QPaintEvent *) {
    // The background is filled by the widget's own palette (autoFillBackground).
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawStaticText(QPointF(0, 0), laidOut_);
}

void TimeStrip::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange) {
        advances_.clear();
        laidOut_.prepare(QTransform(), font());
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace quillbox
