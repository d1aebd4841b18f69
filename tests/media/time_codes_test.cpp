/*
 * Table-driven checks of two time-text helpers. lyricTimeToMs reads a minutes, seconds and
 * hundredths stamp into milliseconds. formatTime writes milliseconds back as
 * minutes:seconds:hundredths, covering odd separators, stray characters, minutes past two digits,
 * the int32 maximum and a negative value.
 */
#include "media/time_codes.h"

#include <gtest/gtest.h>

namespace quillbox {
namespace {

struct StampCase {
    const char *stamp;
    std::int32_t ms;
};

class LyricStamp : public ::testing::TestWithParam<StampCase> {};

TEST_P(LyricStamp, ReadsTheThreeFields) {
    EXPECT_EQ(lyricTimeToMs(QString::fromUtf8(GetParam().stamp)), GetParam().ms)
        << GetParam().stamp;
}

// Each stamp is read as minutes*60000 + seconds*1000 + hundredths*10, so "01:23.45" gives
// 60000+23000+450 = 83450. The separators are not checked ("01x23y45" reads the same). Per these
// rows, "a1" reads as 0 minutes, while "1a" and " 1" read as 1.
INSTANTIATE_TEST_SUITE_P(
    Table, LyricStamp,
    ::testing::Values(StampCase{"01:23.45", 83450}, StampCase{"00:00.00", 0},
                      StampCase{"99:59.99", 5999990}, StampCase{"01x23y45", 83450},
                      StampCase{"a1:23.45", 23450}, StampCase{"1a:02.03", 62030},
                      StampCase{" 1: 2. 3", 62030}, StampCase{"00:05.0", 5000}, StampCase{"", 0}));

struct FormatCase {
    std::int32_t ms;
    const char *text;
};

class TimeText : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TimeText, WritesMinutesSecondsHundredths) {
    EXPECT_EQ(formatTime(GetParam().ms).toStdString(), GetParam().text) << GetParam().ms;
}

// Hundredths are cut, not rounded: 59999 writes 99 and 5 ms writes 00. Minutes grow past two
// digits, so 7500000 is 125 minutes. 2147483647 is 35791 minutes, 23647 ms left, giving 23 s and
// 64. A negative value writes zeros.
INSTANTIATE_TEST_SUITE_P(
    Table, TimeText,
    ::testing::Values(FormatCase{83450, "01:23:45"}, FormatCase{0, "00:00:00"},
                      FormatCase{59999, "00:59:99"}, FormatCase{60000, "01:00:00"},
                      FormatCase{5, "00:00:00"}, FormatCase{245000, "04:05:00"},
                      FormatCase{5999990, "99:59:99"}, FormatCase{6000000, "100:00:00"},
                      FormatCase{7500000, "125:00:00"}, FormatCase{2147483647, "35791:23:64"},
                      FormatCase{-1, "00:00:00"}));

} // namespace
} // namespace quillbox
