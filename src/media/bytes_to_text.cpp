#include "media/bytes_to_text.h"

#include "media/open_file_error.h"
#include "text/code_page.h"

#include <limits>

namespace quillbox {

QString bytesToText(QByteArrayView bytes, std::int16_t start, std::int16_t count) {
    // The bound is worked out in 16-bit arithmetic, left to right: start + count must fit.
    const int end = int(start) + int(count);
    if (end > std::numeric_limits<std::int16_t>::max())
        throw OpenFileError("tag field reaches past a 16-bit index");
    const int last = end - 1;

    // A byte outside the array reads as 0: a pair cut off at the end of the data then decodes
    // to the undefined-code character instead of reading past the buffer.
    auto byteAt = [&](int i) -> std::uint8_t {
        return i >= 0 && i < bytes.size() ? std::uint8_t(bytes[i]) : 0;
    };

    QString text;
    text.reserve(std::max(0, last - start + 1));
    for (int i = std::max<int>(start, 0); i <= last; ++i) {
        const std::uint8_t b = byteAt(i);
        if (b >= 128) {
            text += cp932PairToChar(b, byteAt(i + 1));
            ++i;
        } else if (b != 0) {
            text += QChar(b);
        }
    }
    return text;
}

} // namespace quillbox
