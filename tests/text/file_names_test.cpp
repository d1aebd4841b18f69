#include "support/test_names.h"
#include "text/file_names.h"

#include <gtest/gtest.h>

namespace quillbox {
namespace {

struct NameCase {
    const char *name;
    QByteArray bytes;
    // The text the bytes read as; escaped bytes written as U+DC80..U+DCFF.
    QString text;
};

class FileNameBytes : public ::testing::TestWithParam<NameCase> {};

// Bytes -> text -> the same bytes, whatever the name holds; valid UTF-8 reads as UTF-8.
TEST_P(FileNameBytes, ReadAsTextAndComeBackUnchanged) {
    const QString text = fileNameText(GetParam().bytes);
    EXPECT_EQ(text, GetParam().text);
    EXPECT_EQ(fileNameBytes(text), GetParam().bytes);
}

QString escaped(std::initializer_list<char16_t> units) {
    QString text;
    for (char16_t unit : units)
        text += QChar(unit);
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNameBytes,
    ::testing::Values(
        NameCase{"ascii", "/m/a b.mp3", "/m/a b.mp3"},
        NameCase{"utf8_japanese", "/m/\xe6\x97\xa5\xe6\x9c\xac.mp3", u"/m/日本.mp3"_qs},
        NameCase{"utf8_beyond_the_bmp", "\xf0\x9f\x8e\xb5.mp3", u"\U0001F3B5.mp3"_qs},
        NameCase{"latin1", "caf\xe9.mp3", "caf" + escaped({0xDCE9}) + ".mp3"},
        NameCase{"shift_jis", "\x93\xfa\x96\x7b.mid",
                 escaped({0xDC93, 0xDCFA, 0xDC96}) + "\x7b.mid"},
        NameCase{"cut_sequence_at_the_end", "a\xe6\x97", "a" + escaped({0xDCE6, 0xDC97})},
        NameCase{"lone_continuation", "\x80x", escaped({0xDC80}) + "x"},
        NameCase{"overlong_slash", "\xc0\xaf", escaped({0xDCC0, 0xDCAF})},
        NameCase{"encoded_surrogate", "\xed\xa0\x80", escaped({0xDCED, 0xDCA0, 0xDC80})},
        NameCase{"past_u10ffff", "\xf4\x90\x80\x80", escaped({0xDCF4, 0xDC90, 0xDC80, 0xDC80})},
        NameCase{"invalid_then_valid", "\xff\xc3\xa9", escaped({0xDCFF}) + u"é"_qs}),
    testing::RowName());

// A real character beyond the BMP whose low surrogate falls in the escape range stays a
// character on the way out.
TEST(FileNameBytes, APairIsNeverTakenForAnEscapedByte) {
    const QString pair = QString::fromUtf8("\xf0\x90\x8e\x80"); // U+10380: D800 DF80
    ASSERT_EQ(pair.size(), 2);
    const QString edge = QString::fromUtf8("\xf0\x90\x82\x80"); // U+10080: D800 DC80
    EXPECT_EQ(fileNameBytes(edge), QByteArray("\xf0\x90\x82\x80"));
    EXPECT_EQ(fileNameBytes(pair), QByteArray("\xf0\x90\x8e\x80"));
}

} // namespace
} // namespace quillbox
