#include "lyrics/line_split.h"

#include "text/numbers.h"

namespace quillbox {

namespace {

constexpr QChar kIdeographicSpace = QChar(0x3000);

// 1-based position of the first `c` at or after 1-based position `from`, 0 when there is none.
qsizetype findFrom(QStringView text, QChar c, qsizetype from) {
    return text.indexOf(c, std::max<qsizetype>(from, 1) - 1) + 1;
}

} // namespace

QString splitLine(QStringView text) {
    const qsizetype length = text.size();
    const qsizetype r = wholeNumber(double(length) / 3.0);
    // "position > L / 3" compared without fractions: 3 * position > L.
    auto beyondThird = [length](qsizetype position) { return 3 * position > length; };

    qsizetype head = 0;
    if (const qsizetype p = findFrom(text, u' ', r); beyondThird(p)) {
        head = p;
    } else if (const qsizetype q = findFrom(text, kIdeographicSpace, r); beyondThird(q)) {
        head = q;
    } else {
        head = wholeNumber(double(length) / 2.0);
        if (head > 0 && head < length && text[head - 1].isHighSurrogate() &&
            text[head].isLowSurrogate())
            ++head;
    }
    return text.first(head).toString() + QStringLiteral("\r\n") + text.sliced(head).toString();
}

} // namespace quillbox
