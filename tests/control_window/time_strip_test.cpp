#include "control_window/time_strip.h"
#include "platform/desktop/fonts.h"

#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <gtest/gtest.h>

namespace quillbox::testing {
namespace {

// What the strip showed before it drew times from cached glyphs: the whole text laid out by
// the toolkit, on the strip's own background.
QImage laidOutWhole(const TimeStrip &strip, const QString &text) {
    QImage image(strip.size(), QImage::Format_RGB32);
    image.fill(strip.palette().color(QPalette::Window));
    QPainter painter(&image);
    painter.setFont(strip.font());
    painter.setPen(strip.palette().color(QPalette::WindowText));
    QStaticText whole(text);
    whole.setTextFormat(Qt::PlainText);
    painter.drawStaticText(QPointF(0, 0), whole);
    return image;
}

// The tick's times are drawn glyph by glyph from a cache; they must look exactly as the text
// laid out whole, in the window's font and in another, and so must a text that is no time.
TEST(TimeStrip, DrawsEveryTextAsTheToolkitLaysItOut) {
    TimeStrip strip;
    strip.setAutoFillBackground(true);
    strip.resize(320, 24);
    const struct {
        QFont font;
        QString text;
    } cases[] = {
        {windowFont(), QStringLiteral("  01:23:45/04:05:00")},
        {windowFont(), QStringLiteral("  00:00:00/00:00:00")},
        {windowFont(), QStringLiteral("  123:59:99/123:59:99")},
        {QFont(QStringLiteral("DejaVu Sans Mono"), 14), QStringLiteral("  07:08:09/10:11:12")},
        {windowFont(), QStringLiteral("Quillbox: press O to open")},
    };
    for (const auto &c : cases) {
        strip.setFont(c.font);
        strip.setText(c.text);
        const QImage drawn = strip.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(drawn, laidOutWhole(strip, c.text)) << c.text.toStdString();
    }
}

} // namespace
} // namespace quillbox::testing
