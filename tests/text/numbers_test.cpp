/*
 * Table-driven tests for two number helpers. parseLeadingNumber reads the number a string starts
 * with and stops at the first character that cannot continue it. wholeNumber rounds a double to a
 * 32-bit integer, with halves going to even. Each table row becomes one parameterised test
 * instance.
 */
#include "support/test_names.h"
#include "text/numbers.h"

#include <QString>
#include <gtest/gtest.h>

#include <cmath>

namespace quillbox {
namespace {

struct ParseCase {
    const char *name;
    QString text;
    double expected;
};

class LeadingNumber : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LeadingNumber, ParsesTheNumberTheTextStartsWith) {
    // The row name is streamed into the failure message, so a failing case shows which row it came
    // from.
    EXPECT_DOUBLE_EQ(parseLeadingNumber(GetParam().text), GetParam().expected) << GetParam().name;
}

// Worked rows: "25E-1x" is 25 × 10⁻¹ = 2.5, and the x ends the number. "7e" keeps 7 because the
// exponent has no digits. "1 2\t3\n4" gives 1234 because blanks, tabs and line feeds inside the
// number are skipped, but "12\r3" stops at the carriage return.
INSTANTIATE_TEST_SUITE_P(
    Table, LeadingNumber,
    ::testing::Values(
        ParseCase{"plain digits", QStringLiteral("12345"), 12345},
        ParseCase{"digits then NUL and blanks", QStringLiteral("12345") + QChar(0) + "   9", 12345},
        ParseCase{"empty", QString(), 0}, ParseCase{"letter first", QStringLiteral("a1"), 0},
        ParseCase{"digit then letter", QStringLiteral("1a"), 1},
        ParseCase{"blank then digit", QStringLiteral(" 5"), 5},
        ParseCase{"blanks, tabs and line feeds inside", QStringLiteral("1 2\t3\n4"), 1234},
        ParseCase{"carriage return stops", QStringLiteral("12\r3"), 12},
        ParseCase{"negative", QStringLiteral("-4000"), -4000},
        ParseCase{"sign then blank", QStringLiteral("- 7"), -7},
        ParseCase{"plus sign", QStringLiteral("+8"), 8},
        ParseCase{"second sign stops", QStringLiteral("--1"), 0},
        ParseCase{"decimal", QStringLiteral("2.5"), 2.5},
        ParseCase{"leading point", QStringLiteral(".5"), 0.5},
        ParseCase{"second point stops", QStringLiteral("1.2.3"), 1.2},
        ParseCase{"exponent", QStringLiteral("1.5e3"), 1500},
        ParseCase{"exponent with sign", QStringLiteral("25E-1x"), 2.5},
        ParseCase{"exponent letter D", QStringLiteral("2D2"), 200},
        ParseCase{"exponent without digits", QStringLiteral("7e"), 7},
        ParseCase{"exponent sign without digits", QStringLiteral("7e+"), 7},
        ParseCase{"lone point", QStringLiteral("."), 0},
        ParseCase{"lone sign", QStringLiteral("-"), 0},
        ParseCase{"colon stops", QStringLiteral("01:23"), 1}),
    testing::RowName());

struct RoundCase {
    double value;
    std::int32_t expected;
};

// Rows are labelled by the input value streamed in the test body.
class WholeNumber : public ::testing::TestWithParam<RoundCase> {};

TEST_P(WholeNumber, RoundsHalfToEven) {
    EXPECT_EQ(wholeNumber(GetParam().value), GetParam().expected) << GetParam().value;
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Out-of-range values clamp to the
// int32 limits: 1e12 gives 2147483647. The lower limit is written as -2147483647 - 1 because
// 2147483648 does not fit an int literal. NaN gives 0.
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
