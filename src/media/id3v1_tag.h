#pragma once

#include "media/tags.h"

#include <QByteArrayView>

namespace quillbox {

// The ID3v1 tag is the last 128 bytes of a file.
inline constexpr int kId3v1TailSize = 128;

// Fills the five slots from a tail that starts with "TAG"; any other tail leaves them alone.
void readId3v1Tail(QByteArrayView tail, Tags &tags);

} // namespace quillbox
