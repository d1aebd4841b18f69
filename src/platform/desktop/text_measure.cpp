/*
 * Converts font measurements from whole pixels to twips; the cell measure reuses the two text
 * functions on a single square glyph.
 */
#include "platform/desktop/text_measure.h"

#include <QFontMetrics>
#include <QStringList>

namespace quillbox {

double textWidthTwips(const QFont &font, const QString &text, const ScreenMetrics &screen) {
    const QFontMetrics metrics(font);
    int widest = 0;
    // Lines are split only at CRLF, so a lone LF stays inside one line and is measured as part of
    // it.
    for (const QString &line : text.split(QStringLiteral("\r\n")))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest * screen.twipsPerPixelX;
}

double textHeightTwips(const QFont &font, const QString &text, const ScreenMetrics &screen) {
    const QFontMetrics metrics(font);
    const auto lines = text.split(QStringLiteral("\r\n")).size();
    return static_cast<double>(lines) * metrics.height() * screen.twipsPerPixelY;
}

CellSize FontCellMeasure::measure(const QFont &font) {
    const QString cell = QStringLiteral("\u25A0");
    return {textWidthTwips(font, cell, screen_), textHeightTwips(font, cell, screen_)};
}

} // namespace quillbox
