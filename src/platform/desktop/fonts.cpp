/*
 * Registers a substitute for each of the two requested families and builds the window and button
 * fonts from those same families, so the substitution applies whenever either font is looked up.
 */
#include "platform/desktop/fonts.h"

namespace quillbox {

void registerFontSubstitutes() {
    QFont::insertSubstitution(QString::fromUtf16(kWindowFontFamily), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QString::fromUtf16(kButtonFontFamily), QStringLiteral("IPAPGothic"));
}

QFont windowFont() {
    QFont font(QString::fromUtf16(kWindowFontFamily));
    font.setPointSizeF(14.25);
    return font;
}

QFont buttonFont() {
    QFont font(QString::fromUtf16(kButtonFontFamily));
    font.setPointSizeF(8.25);
    return font;
}

} // namespace quillbox
