#pragma once

#include "media/id3v1_tag.h"

#include <QByteArray>
#include <initializer_list>
#include <utility>

namespace quillbox::testing {

// Where each field starts inside the 128-byte ID3v1 tail.
namespace Id3v1Field {
enum Offset : int {
    Title = 3,
    Artist = 33,
    Album = 63,
    Year = 93,
    Comment = 97,
    Track = 126,
    Genre = 127
};
} // namespace Id3v1Field

// An ID3v1 tail: "TAG", then each field's bytes written at its offset, zeros elsewhere.
inline QByteArray id3v1Tail(std::initializer_list<std::pair<int, QByteArray>> fields) {
    QByteArray tail(kId3v1TailSize, '\0');
    tail.replace(0, 3, "TAG");
    for (const auto &[offset, bytes] : fields)
        tail.replace(offset, bytes.size(), bytes);
    return tail;
}

} // namespace quillbox::testing
