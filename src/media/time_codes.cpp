#include "media/time_codes.h"

#include "text/numbers.h"

namespace quillbox {

namespace {

std::int32_t field(QStringView stamp, qsizetype start) {
    return wholeNumber(parseLeadingNumber(stamp.mid(start, 2)));
}

QString twoDigits(std::int64_t value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

std::int32_t lyricTimeToMs(QStringView stamp) {
    // Fields are whole numbers of at most two characters, so 32 bits cannot overflow here.
    return field(stamp, 0) * 60000 + field(stamp, 3) * 1000 + field(stamp, 6) * 10;
}

QString formatTime(std::int32_t ms) {
    // A device never reports a negative time; should one arrive, show the start rather than a
    // row of minus signs.
    const std::int64_t t = ms < 0 ? 0 : ms;
    return twoDigits(t / 60000) + u':' + twoDigits(t % 60000 / 1000) + u':' +
           twoDigits(t % 1000 / 10);
}

} // namespace quillbox
