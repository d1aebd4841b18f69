// Any bytes through the ID3v1 tail reader and the tag byte decoder.

#include "fuzz_check.h"
#include "media/bytes_to_text.h"
#include "media/id3v1_tag.h"
#include "media/open_file_error.h"

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const auto *chars = reinterpret_cast<const char *>(data);

    // The last 128 bytes, as the opening sequence reads them (zeros in front of a short input).
    QByteArray tail(quillbox::kId3v1TailSize, '\0');
    const std::size_t kept = std::min<std::size_t>(size, quillbox::kId3v1TailSize);
    std::memcpy(tail.data() + tail.size() - kept, chars + size - kept, kept);
    quillbox::Tags tags;
    quillbox::readId3v1Tail(tail, tags);
    // A character takes at least one byte of its field.
    check(tags.title.size() <= 30 && tags.artist.size() <= 30 && tags.album.size() <= 30 &&
          tags.year.size() <= 4 && tags.comment.size() <= 30);

    // The decoder alone, with a start and count from the input (negative ones included).
    if (size >= 4) {
        std::int16_t start, count;
        std::memcpy(&start, chars, 2);
        std::memcpy(&count, chars + 2, 2);
        const QByteArray rest(chars + 4, qsizetype(size - 4));
        try {
            const QString text = quillbox::bytesToText(rest, start, count);
            check(text.size() <= std::max<int>(0, count));
        } catch (const quillbox::OpenFileError &) {
            check(int(start) + int(count) > 32767);
        }
    }
    return 0;
}
