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
    EXPECT_EQ(cp932PairToChar(GetParam().lead, GetParam().trail).unicode(), GetParam().expected)
        << GetParam().name;
}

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

TEST(FileText, PicksUtf8OnlyWhenTheWholeFileIsValid) {
    const QString japanese = QString::fromUtf8("日本語 [00:01.00]");
    EXPECT_EQ(decodeFileText(japanese.toUtf8()), japanese);
    EXPECT_EQ(decodeFileText("\xEF\xBB\xBF" + japanese.toUtf8()), japanese) << "BOM dropped";
    EXPECT_EQ(decodeFileText("\x93\xFA\x96\x7B\x8C\xEA [00:01.00]"), japanese) << "CP932";
    EXPECT_EQ(decodeFileText("plain ascii"), QStringLiteral("plain ascii"));
    EXPECT_FALSE(isValidUtf8("\xE6\x97")) << "truncated sequence at the end";
    EXPECT_TRUE(isValidUtf8(""));
}

} // namespace
} // namespace quillbox
