#include "media/undeclared_text.h"

#include "media/bytes_to_text.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quillbox {

QString undeclaredTagText(QByteArrayView bytes) {
    if (const qsizetype end = bytes.indexOf('\0'); end >= 0)
        bytes = bytes.first(end);
    // CP932 text is almost never well-formed UTF-8 by chance, and Latin-1 text only when it
    // strings together such pairs as "Ã©", so the test decides between the three.
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    const bool latin1 = std::none_of(bytes.begin(), bytes.end(), [](char c) {
        return std::uint8_t(c) >= 0x80 && std::uint8_t(c) <= 0x9F;
    });
    if (latin1)
        return QString::fromLatin1(bytes);
    // bytesToText counts in 16 bits; a tag text longer than that is cut, not refused.
    const auto count =
        std::int16_t(std::min<qsizetype>(bytes.size(), std::numeric_limits<std::int16_t>::max()));
    return bytesToText(bytes.first(count), 0, count);
}

} // namespace quillbox
