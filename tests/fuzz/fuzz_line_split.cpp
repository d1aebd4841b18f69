// Any text through the line split: valid UTF-8 input is read as UTF-8 (so lyric lines make good
// seeds), anything else as raw UTF-16 units, lone and paired surrogates included.

#include "fuzz_check.h"
#include "lyrics/line_split.h"

#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

QString textOf(QByteArrayView bytes) {
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    return QString(reinterpret_cast<const QChar *>(bytes.data()), bytes.size() / 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString text =
        textOf(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QString split = quillbox::splitLine(text);

    // The result is the text with one CR LF put in somewhere: find a cut `head` where the
    // result agrees with the text before it and after the CR LF.
    const qsizetype length = text.size();
    check(split.size() == length + 2);
    qsizetype prefix = 0; // units the result and the text share at the start
    while (prefix < length && split[prefix] == text[prefix])
        ++prefix;
    qsizetype suffix = 0; // and at the end
    while (suffix < length && split[split.size() - 1 - suffix] == text[length - 1 - suffix])
        ++suffix;
    bool found = false;
    for (qsizetype head = std::max<qsizetype>(0, length - suffix); head <= prefix && !found; ++head)
        found = QStringView(split).sliced(head, 2) == u"\r\n";
    check(found);

    // A cut never tears a surrogate pair, unless it falls at a blank (which a pair cannot hold).
    for (qsizetype head = 1; head < length; ++head) {
        if (split.sliced(head, 2) != u"\r\n" || split.first(head) != text.first(head))
            continue;
        if (text[head - 1].isHighSurrogate() && text[head].isLowSurrogate())
            std::abort();
    }
    return 0;
}
