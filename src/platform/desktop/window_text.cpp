#include "platform/desktop/window_text.h"

namespace quillbox {

namespace {

// Far more than a caption or a label can show, far less than an X request can carry.
constexpr qsizetype kLongestWindowText = 4096;

} // namespace

QString windowText(const QString &text) {
    if (text.size() <= kLongestWindowText)
        return text;
    qsizetype cut = kLongestWindowText - 1;
    // Never between the two halves of a surrogate pair.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

} // namespace quillbox
