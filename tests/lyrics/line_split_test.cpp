#include "lyrics/line_split.h"

#include "lyrics/qstring_printer.h"
#include "support/test_names.h"

#include <gtest/gtest.h>

#include <string>

namespace quillbox {
namespace {

struct SplitCase {
    const char *name;
    QString text;
    QString head; // the display text is head + CR LF + the rest
};

class LineSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(LineSplit, BreaksAfterTheChosenPosition) {
    const SplitCase &c = GetParam();
    ASSERT_TRUE(c.text.startsWith(c.head));
    EXPECT_EQ(splitLine(c.text), c.head + QStringLiteral("\r\n") + c.text.sliced(c.head.size()));
}

const QString kIdeo = QString(QChar(0x3000));

INSTANTIATE_TEST_SUITE_P(
    Rules, LineSplit,
    ::testing::Values(
        // 12 characters: L / 3 = 4, the search starts at 4.
        SplitCase{"blank_at_6", "abcde fghijk", "abcde "},
        SplitCase{"blank_at_3_and_ideographic_space_at_8", "ab cdef" + kIdeo + "ghij",
                  "ab cdef" + kIdeo},
        SplitCase{"no_blank_halves", "abcdefghijkl", "abcdef"},
        // The first blank from position 4 lies at 4, not beyond L / 3: ASCII blanks are out,
        // even the one at 8, and halving takes over.
        SplitCase{"blank_at_third_disqualifies_later_blank", "abc def ijkl", "abc de"},
        // The same for ideographic spaces: the one at 4 rules out the one at 9.
        SplitCase{"ideographic_space_at_third_disqualified", "abc" + kIdeo + "defg" + kIdeo + "ijk",
                  "abc" + kIdeo + "de"},
        // A disqualified ASCII blank leaves the ideographic space in play.
        SplitCase{"disqualified_blank_then_ideographic_space", "abc defg" + kIdeo + "jkl",
                  "abc defg" + kIdeo},
        // 11 characters: L / 3 = 3.67 rounds to 4, and a blank at 4 lies beyond 3.67.
        SplitCase{"blank_at_rounded_third_beyond_fraction", "abc defghij", "abc "},
        // ASCII blanks win over an earlier ideographic space.
        SplitCase{"ascii_blank_before_ideographic", "abcd" + kIdeo + "efg hijkl",
                  "abcd" + kIdeo + "efg "},
        SplitCase{"seven_characters_give_four", "abcdefg", "abcd"},
        SplitCase{"five_characters_give_two", "abcde", "ab"},
        SplitCase{"trailing_blank_is_a_separator", "abcdefghijk ", "abcdefghijk "},
        SplitCase{"one_character", "a", ""}, SplitCase{"one_blank", " ", " "},
        SplitCase{"empty", "", ""},
        // 8 units, 4 of them a surrogate pair straddling the halfway cut: the cut moves on.
        SplitCase{"surrogate_pair_not_torn", QString::fromUtf8("abc\U0001F3B5defg").left(8),
                  QString::fromUtf8("abc\U0001F3B5")},
        SplitCase{"japanese_with_ideographic_space",
                  QString::fromUtf8("よろこびの歌を　みんなで声をあわせて歌おう"),
                  QString::fromUtf8("よろこびの歌を　")}),
    testing::RowName());

} // namespace
} // namespace quillbox
