/*
 * Table tests for two number helpers. parseLeadingNumber reads the number a text starts with and
 * stops at the first character that cannot continue it. wholeNumber rounds a double to a 32-bit
 * integer.
 */
#include "platform/numbers.h"

#include <QString>
#include <gtest/gtest.h>

#include <cmath>

namespace quillbox {
namespace {

struct ParseCase {
    // Kept as UTF-16 text and turned into a QString only for the failure message.
    const char16_t *name;
    QString text;
    double expected;
};

class LeadingNumber : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LeadingNumber, ParsesTheNumberTheTextStartsWith) {
    EXPECT_DOUBLE_EQ(parseLeadingNumber(GetParam().text), GetParam().expected)
        << QString::fromUtf16(GetParam().name).toStdString();
}

// The rows pin the reader's rules. Leading blanks are skipped, and blanks, tabs and line feeds
// between digits are passed over, while a carriage return, NUL, colon or letter ends the number.
// One sign and one point are allowed. e, E or D starts an exponent, which is dropped when no digit
// follows it, so 7e+ reads 7. Text with no digits gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, LeadingNumber,
    ::testing::Values(ParseCase{u"plain digits", QStringLiteral("12345"), 12345},
                      ParseCase{u"digits then NUL and blanks",
                                QStringLiteral("12345") + QChar(0) + "   9", 12345},
                      ParseCase{u"empty", QString(), 0},
                      ParseCase{u"letter first", QStringLiteral("a1"), 0},
                      ParseCase{u"digit then letter", QStringLiteral("1a"), 1},
                      ParseCase{u"blank then digit", QStringLiteral(" 5"), 5},
                      ParseCase{u"blanks, tabs and line feeds inside", QStringLiteral("1 2\t3\n4"),
                                1234},
                      ParseCase{u"carriage return stops", QStringLiteral("12\r3"), 12},
                      ParseCase{u"negative", QStringLiteral("-4000"), -4000},
                      ParseCase{u"sign then blank", QStringLiteral("- 7"), -7},
                      ParseCase{u"plus sign", QStringLiteral("+8"), 8},
                      ParseCase{u"second sign stops", QStringLiteral("--1"), 0},
                      ParseCase{u"decimal", QStringLiteral("2.5"), 2.5},
                      ParseCase{u"leading point", QStringLiteral(".5"), 0.5},
                      ParseCase{u"second point stops", QStringLiteral("1.2.3"), 1.2},
                      ParseCase{u"exponent", QStringLiteral("1.5e3"), 1500},
                      ParseCase{u"exponent with sign", QStringLiteral("25E-1x"), 2.5},
                      ParseCase{u"exponent letter D", QStringLiteral("2D2"), 200},
                      ParseCase{u"exponent without digits", QStringLiteral("7e"), 7},
                      ParseCase{u"exponent sign without digits", QStringLiteral("7e+"), 7},
                      ParseCase{u"lone point", QStringLiteral("."), 0},
                      ParseCase{u"lone sign", QStringLiteral("-"), 0},
                      ParseCase{u"colon stops", QStringLiteral("01:23"), 1}));

struct RoundCase {
    double value;
    std::int32_t expected;
};

class WholeNumber : public ::testing::TestWithParam<RoundCase> {};

TEST_P(WholeNumber, RoundsHalfToEven) {
    EXPECT_EQ(wholeNumber(GetParam().value), GetParam().expected) << GetParam().value;
}

// Halves go to the even neighbour on both sides of zero, so 0.5 gives 0 and -3.5 gives -4. Values
// past the int32 range stop at its ends, and NaN gives 0. The lowest bound is written -2147483647
// - 1 because the literal 2147483648 does not fit in int.
INSTANTIATE_TEST_SUITE_P(Table, WholeNumber,
                         ::testing::Values(RoundCase{2.5, 2}, RoundCase{3.5, 4},
                                           RoundCase{-2.5, -2}, RoundCase{-3.5, -4},
                                           RoundCase{0.5, 0}, RoundCase{1.5, 2},
                                           RoundCase{2.4999, 2}, RoundCase{2.5001, 3},
                                           RoundCase{-0.4, 0}, RoundCase{1e12, 2147483647},
                                           RoundCase{-1e12, -2147483647 - 1},
                                           RoundCase{std::nan(""), 0}));

} // namespace
} // namespace quillbox
