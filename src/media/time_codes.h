#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

namespace quillbox {

// Milliseconds of a lyric time stamp "mm:ss.xx": three two-character fields at positions 1-2,
// 4-5 and 7-8, each read by the leading-number rule; positions 3 and 6 are not looked at.
// "01:23.45" gives 83450.
std::int32_t lyricTimeToMs(QStringView stamp);

// "mm:ss:cc" (minutes, seconds, hundredths; hundredths truncated). Minutes keep every digit
// past 99 (125 minutes show as "125:00:00"); negative times show as "00:00:00".
QString formatTime(std::int32_t ms);

} // namespace quillbox
