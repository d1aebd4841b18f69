#include "media/id3v1_tag.h"

#include "media/bytes_to_text.h"

namespace quillbox {

void readId3v1Tail(QByteArrayView tail, Tags &tags) {
    if (bytesToText(tail, 0, 3) != QLatin1String("TAG"))
        return;
    // Fields are decoded in place, so a pair that starts on a field's last byte borrows the
    // first byte of the next field (the year's slot comes before the comment's).
    tags.title = bytesToText(tail, 3, 30);
    tags.artist = bytesToText(tail, 33, 30);
    tags.album = bytesToText(tail, 63, 30);
    tags.year = bytesToText(tail, 93, 4);
    tags.comment = bytesToText(tail, 97, 30);
}

} // namespace quillbox
