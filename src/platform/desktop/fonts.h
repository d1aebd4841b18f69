#pragma once

#include <QFont>

namespace quillbox {

// The families the windows ask for. They are Windows fonts; without a substitution the toolkit
// silently falls back to an unrelated Latin font of other metrics, and every layout computed
// from the measured cell changes.
inline constexpr char16_t kWindowFontFamily[] = u"MS UI Gothic";
inline constexpr char16_t kButtonFontFamily[] = u"ＭＳ Ｐゴシック";

// Maps the two families to the IPA Gothic fonts (fonts-ipafont-gothic), their metric
// stand-ins. Call once after the application object exists and before any window is made.
void registerFontSubstitutes();

// "MS UI Gothic" 14.25 pt: the control window, its time strip and its title label.
QFont windowFont();
// "ＭＳ Ｐゴシック" 8.25 pt: the close and minimise buttons.
QFont buttonFont();

} // namespace quillbox
