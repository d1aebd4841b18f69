#include "id3v1_tag.h"

#include "media/bytes_to_text.h"

namespace quillbox {

void ReadId3v1Tail(QByteArrayView tail, TagSlotArray &TagSlots) {
    if (BytesToText(tail, 0, 3) != QLatin1String("TAG"))
        return;
    // Fields are decoded in place, so a pair that starts on a field's last byte borrows the
    // first byte of the next field (the year's slot comes before the comment's).
    TagSlots[0] = BytesToText(tail, 3, 30);
    TagSlots[1] = BytesToText(tail, 33, 30);
    TagSlots[2] = BytesToText(tail, 63, 30);
    TagSlots[3] = BytesToText(tail, 93, 4);
    TagSlots[4] = BytesToText(tail, 97, 30);
}

} // namespace quillbox
