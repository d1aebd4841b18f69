/*
 * Checks CP932 decoding at three levels: one lead and trail byte pair to one UTF-16 unit, running
 * text that mixes single bytes and pairs, and decodeFileText's choice between UTF-8 and CP932 for
 * a whole file. The parameterised tables are named through RowName, so each row's description
 * becomes its test name with every non-alphanumeric character turned into an underscore.
 */
#include "support/test_names.h"
#include "text/code_page.h"

#include <gtest/gtest.h>

namespace quillbox {
namespace {

struct PairCase {
    const char *name;
    std::uint8_t lead;
    std::uint8_t trail;
    char16_t expected;
};

class Cp932Pair : public ::testing::TestWithParam<PairCase> {};

TEST_P(Cp932Pair, DecodesOrReplaces) {
    // Compares the raw 16-bit code; every pair that does not decode is expected as U+FFFD.
    EXPECT_EQ(cp932PairToChar(GetParam().lead, GetParam().trail).unicode(), GetParam().expected)
        << GetParam().name;
}

// Valid pairs come first, then rejections: a trail byte out of range, a zero trail byte, and bytes
// that are not lead bytes at all.
INSTANTIATE_TEST_SUITE_P(
    Table, Cp932Pair,
    ::testing::Values(PairCase{"hiragana a", 0x82, 0xA0, u'\u3042'},
                      PairCase{"ideographic space", 0x81, 0x40, u'\u3000'},
                      PairCase{"kanji", 0x93, 0xFA, u'\u65E5'},
                      PairCase{"NEC special: circled one", 0x87, 0x40, u'\u2460'},
                      PairCase{"wave dash is the full-width tilde", 0x81, 0x60, u'\uFF5E'},
                      PairCase{"undefined trail byte", 0x82, 0x20, u'\uFFFD'},
                      PairCase{"zero trail byte", 0x82, 0x00, u'\uFFFD'},
                      PairCase{"half-width kana is no lead byte", 0xB1, 0x41, u'\uFFFD'},
                      PairCase{"0xFF lead", 0xFF, 0xFF, u'\uFFFD'},
                      PairCase{"below 128 is no lead byte", 0x41, 0x41, u'\uFFFD'}),
    testing::RowName());

TEST(Cp932Text, DecodesSingleBytesAndPairs) {
    // "ｱ" is a single half-width byte in running text; "日本" two pairs.
    EXPECT_EQ(decodeCp932("A\xB1\x93\xFA\x96\x7B"), QString::fromUtf8("Aｱ日本"));
}

// UTF-8 is used when the whole input is valid; a leading BOM is dropped; the CP932 bytes must give
// the same text as the UTF-8 ones; empty input gives empty text.
TEST(FileText, PicksUtf8OnlyWhenTheWholeFileIsValid) {
    const QString japanese = QString::fromUtf8("日本語 [00:01.00]");
    EXPECT_EQ(decodeFileText(japanese.toUtf8()), japanese);
    EXPECT_EQ(decodeFileText("\xEF\xBB\xBF" + japanese.toUtf8()), japanese) << "BOM dropped";
    EXPECT_EQ(decodeFileText("\x93\xFA\x96\x7B\x8C\xEA [00:01.00]"), japanese) << "CP932";
    EXPECT_EQ(decodeFileText("plain ascii"), QStringLiteral("plain ascii"));
    EXPECT_EQ(decodeFileText(""), QString());
}

// Where well-formed UTF-8 ends: each row is read as UTF-8 or as CP932, whichever the whole
// text is. The two readings differ for every row, so a wrong choice shows.
struct EncodingCase {
    const char *name;
    QByteArray bytes;
    bool utf8;
};

class FileTextEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(FileTextEncoding, FollowsTheUtf8Rules) {
    const EncodingCase &c = GetParam();
    // The expected text is whichever reading the row's flag names.
    const QString expected = c.utf8 ? QString::fromUtf8(c.bytes) : decodeCp932(c.bytes);
    // Stops a row whose two readings match, because such a row would pass whichever decoding was
    // chosen.
    ASSERT_NE(QString::fromUtf8(c.bytes), decodeCp932(c.bytes)) << "a row that shows nothing";
    EXPECT_EQ(decodeFileText(c.bytes), expected);
}

// Most rows come in pairs: the last accepted form and the first rejected one, for overlong forms,
// surrogates, the largest code point and lead bytes. The last two rows are inputs that break off
// in the middle of a sequence or start with a stray continuation byte.
INSTANTIATE_TEST_SUITE_P(
    Edges, FileTextEncoding,
    ::testing::Values(EncodingCase{"smallest two-byte form", "a\xC2\x80", true},
                      EncodingCase{"overlong two-byte form", "a\xC0\xAF", false},
                      EncodingCase{"overlong three-byte form", "\xE0\x9F\xBF", false},
                      EncodingCase{"smallest three-byte form", "\xE0\xA0\x80", true},
                      EncodingCase{"surrogate", "\xED\xA0\x80", false},
                      EncodingCase{"last before the surrogates", "\xED\x9F\xBF", true},
                      EncodingCase{"largest code point", "\xF4\x8F\xBF\xBF", true},
                      EncodingCase{"past the largest code point", "\xF4\x90\x80\x80", false},
                      EncodingCase{"lead byte F5", "\xF5\x80\x80\x80", false},
                      EncodingCase{"sequence cut short at the end", "\x93\xFA\xE6\x97", false},
                      EncodingCase{"stray continuation byte", "\x82\xA0", false}),
    testing::RowName());

} // namespace
} // namespace quillbox
