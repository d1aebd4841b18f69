/*
 * Shows a short text and, on each change, repaints only the span from the first differing
 * character to the end of the wider of the old and new texts. Times made only of ASCII digits and
 * the separators " :/." are drawn as a glyph run: each character's glyph and advance are looked up
 * once per font and cached. Any other text, or a character the font cannot give as exactly one
 * glyph, goes through a QStaticText instead. A font change empties both caches and the raw font,
 * and lays the text out again.
 */
#include "control_window/time_strip.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace quillbox {
namespace {

// Glyphs may reach a little past their advance (italics, antialiasing): repaint that much more
// on either side of the changed span.
constexpr int kGlyphOverhang = 2;

// What the tick writes: times and their separators.
bool isTimeCharacter(QChar c) {
    // Only ASCII digits count, so other scripts' digits take the QStaticText path.
    return c.isDigit() ? c.unicode() < 0x80 : QStringView(u" :/.").contains(c);
}

} // namespace

// The throttle gets the announce interval and a callback that raises a NameChanged accessibility
// event for the strip.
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
    // The length of the shared prefix: "  01:23/04:00" after "  01:22/04:00" gives 6, so the
    // repaint starts after the width of the first six characters.
    const qsizetype common =
        std::mismatch(text.begin(), text.end(), text_.begin(), text_.end()).first - text.begin();
    const double from = advanceOf(text, common);
    // The wider of the two full widths, so text that got shorter still has its old tail erased.
    const double to = std::max(advanceOf(text_, text_.size()), advanceOf(text, text.size()));
    text_ = text;
    layOut();
    // Rounding outwards and adding kGlyphOverhang on both sides keeps partly covered pixels inside
    // the repainted rectangle.
    const int left = int(std::floor(from)) - kGlyphOverhang;
    update(left, 0, int(std::ceil(to)) + kGlyphOverhang - left, height());
    // Announcements are only queued while assistive technology is active.
    if (QAccessible::isActive())
        textChanges_.changed();
}

double TimeStrip::advanceOf(QChar c) {
    auto known = advances_.constFind(c);
    // Cached per character until forgetFont; the same advances place the glyphs, so repaint spans
    // match what is drawn.
    if (known == advances_.constEnd())
        known = advances_.insert(c, QFontMetricsF(font()).horizontalAdvance(c));
    return *known;
}

double TimeStrip::advanceOf(const QString &text, qsizetype length) {
    double sum = 0;
    for (qsizetype i = 0; i < length; ++i)
        sum += advanceOf(text.at(i));
    return sum;
}

void TimeStrip::layOut() {
    drawnAsGlyphs_ = layOutAsTime(text_);
    if (!drawnAsGlyphs_) {
        laidOut_.setText(text_);
        laidOut_.prepare(QTransform(), font());
    }
}

bool TimeStrip::layOutAsTime(const QString &text) {
    if (!std::all_of(text.begin(), text.end(), isTimeCharacter))
        return false;
    // An invalid raw font means a fresh font: it is rebuilt here along with the baseline.
    if (!rawFont_.isValid()) {
        rawFont_ = QRawFont::fromFont(font());
        baseline_ = QFontMetricsF(font()).ascent();
    }
    runGlyphs_.resize(text.size());
    runPositions_.resize(text.size());
    double x = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        auto known = glyphs_.constFind(c);
        if (known == glyphs_.constEnd()) {
            const QList<quint32> found = rawFont_.glyphIndexesForString(QString(c));
            // Zero is cached too, so a character without a single glyph is not looked up again.
            known = glyphs_.insert(c, found.size() == 1 ? found.first() : 0);
        }
        if (*known == 0)
            return false; // drawn by a fallback font: shaping picks it
        runGlyphs_[i] = *known;
        runPositions_[i] = QPointF(x, baseline_);
        x += advanceOf(c);
    }
    return true;
}

void TimeStrip::forgetFont() {
    advances_.clear();
    glyphs_.clear();
    rawFont_ = QRawFont();
}

void TimeStrip::paintEvent(QPaintEvent *) {
    // The background is filled by the widget's own palette (autoFillBackground).
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    if (!drawnAsGlyphs_) {
        painter.drawStaticText(QPointF(0, 0), laidOut_);
        return;
    }
    QGlyphRun run;
    run.setRawFont(rawFont_);
    run.setGlyphIndexes(runGlyphs_);
    run.setPositions(runPositions_);
    painter.drawGlyphRun(QPointF(0, 0), run);
}

void TimeStrip::changeEvent(QEvent *event) {
    // Cached advances and glyphs belong to the old font, so they are dropped before the text is
    // laid out again and the whole strip is repainted.
    if (event->type() == QEvent::FontChange) {
        forgetFont();
        layOut();
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace quillbox
