#include "control_window/wrapping_label.h"
#include "platform/desktop/fonts.h"
#include "support/test_names.h"

#include <QImage>
#include <gtest/gtest.h>

namespace quillbox::testing {
namespace {

struct LongTextCase {
    const char *name;
    QString text;
};

constexpr int kWidth = 300;
constexpr int kTwoLines = 42; // in the window's font

// The label's top two lines of the window's font, painted from the label's own text.
QImage painted(const QString &text, int height) {
    WrappingLabel label;
    label.setFont(windowFont());
    label.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label.resize(kWidth, height);
    label.setText(text);
    return label.grab().toImage().copy(0, 0, kWidth, kTwoLines);
}

class WrappingLabelLongText : public ::testing::TestWithParam<LongTextCase> {};

// The label lays out only the part of a long text that can show. What a two-line label paints
// must be the top of what a label twenty times as tall paints of the text's beginning: 400
// characters fill two lines several times over and are far too few for the tall label to cut.
// Whether the text wraps at blanks, breaks anywhere or holds narrow characters.
TEST_P(WrappingLabelLongText, PaintsWhatItsVisibleBeginningPaints) {
    const QString &text = GetParam().text;
    EXPECT_TRUE(painted(text, kTwoLines) == painted(text.left(400), 20 * kTwoLines));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WrappingLabelLongText,
    ::testing::Values(LongTextCase{"words", QString("lalala ").repeated(3000)},
                      LongTextCase{"no_blanks", QString(20000, u'w')},
                      LongTextCase{"narrow", QString(".,;:!i|l ").repeated(3000)},
                      LongTextCase{"japanese", QString::fromUtf8("歌詞の行　").repeated(3000)}),
    RowName());

} // namespace
} // namespace quillbox::testing
