// The Qt platform services the windows rest on: key and button numbers, the command line
// text, the dialog filter, twips geometry, the pointer's display counter, the font stand-ins.
#include "platform/desktop/command_line.h"
#include "platform/desktop/file_open_dialog.h"
#include "platform/desktop/fonts.h"
#include "platform/desktop/key_codes.h"
#include "platform/desktop/pointer.h"
#include "platform/desktop/text_measure.h"
#include "platform/desktop/twips_geometry.h"
#include "text/file_names.h"

#include <QCursor>
#include <QFontInfo>
#include <QGuiApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

namespace quillbox {
namespace {

struct KeyRow {
    int qtKey;
    int code;
};

class KeyCodes : public ::testing::TestWithParam<KeyRow> {};

TEST_P(KeyCodes, TranslateQtKeys) {
    EXPECT_EQ(virtualKeyCode(GetParam().qtKey), GetParam().code);
}

// Only the keys the player handles map to codes. F12, Up, digits, Control, punctuation and
// accented letters give Key::None. Return and keypad Enter both give Enter, and letters give their
// uppercase character code, so Key_A gives 'A'.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCodes,
    ::testing::Values(KeyRow{Qt::Key_Escape, Key::Escape}, KeyRow{Qt::Key_Space, Key::Space},
                      KeyRow{Qt::Key_Return, Key::Enter}, KeyRow{Qt::Key_Enter, Key::Enter},
                      KeyRow{Qt::Key_F2, Key::F2}, KeyRow{Qt::Key_F4, Key::F4},
                      KeyRow{Qt::Key_F12, Key::None}, KeyRow{Qt::Key_Left, Key::Left},
                      KeyRow{Qt::Key_Right, Key::Right}, KeyRow{Qt::Key_Up, Key::None},
                      KeyRow{Qt::Key_A, 'A'}, KeyRow{Qt::Key_Z, Key::Z}, KeyRow{Qt::Key_M, Key::M},
                      KeyRow{Qt::Key_0, Key::None}, KeyRow{Qt::Key_Shift, Key::Shift},
                      KeyRow{Qt::Key_Control, Key::None}, KeyRow{Qt::Key_Exclam, Key::None},
                      KeyRow{Qt::Key_Eacute, Key::None}, KeyRow{Qt::Key_unknown, Key::None}));

TEST(ModifierAndButtonMasks, AddUpTheirBits) {
    EXPECT_EQ(modifierMask(Qt::NoModifier), Modifier::None);
    EXPECT_EQ(modifierMask(Qt::ShiftModifier), Modifier::Shift);
    EXPECT_EQ(modifierMask(Qt::ControlModifier), Modifier::Control);
    EXPECT_EQ(modifierMask(Qt::AltModifier), Modifier::Alt);
    // Keypad has no bit and is dropped, so Shift|Alt|Keypad gives just Shift+Alt. Meta and the
    // back button likewise map to None.
    EXPECT_EQ(modifierMask(Qt::ShiftModifier | Qt::AltModifier | Qt::KeypadModifier),
              Modifier::Shift + Modifier::Alt);
    EXPECT_EQ(modifierMask(Qt::MetaModifier), Modifier::None);
    EXPECT_EQ(buttonMask(Qt::LeftButton), MouseButton::Left);
    EXPECT_EQ(buttonMask(Qt::RightButton), MouseButton::Right);
    EXPECT_EQ(buttonMask(Qt::MiddleButton), MouseButton::Middle);
    EXPECT_EQ(buttonMask(Qt::BackButton), MouseButton::None);
}

// An empty vector passes argc 0, with no program name, and must still yield empty text.
QString commandLineOf(std::vector<const char *> argv) {
    return commandLineText(int(argv.size()), argv.data());
}

TEST(CommandLineText, JoinsTheArgumentsAfterTheProgramName) {
    EXPECT_EQ(commandLineOf({"quillbox"}), "");
    EXPECT_EQ(commandLineOf({}), "");
    EXPECT_EQ(commandLineOf({"quillbox", "/m/a b.mp3"}), "/m/a b.mp3");
    // Arguments are joined with single blanks, so a path the shell split in two comes back whole.
    // Quotes are kept, and an empty argument leaves a leading blank.
    EXPECT_EQ(commandLineOf({"quillbox", "/m/a", "b.mp3"}), "/m/a b.mp3");
    EXPECT_EQ(commandLineOf({"quillbox", "\"/m/x.mp3\""}), "\"/m/x.mp3\"");
    EXPECT_EQ(commandLineOf({"quillbox", "", "x"}), " x");
    EXPECT_EQ(commandLineOf({"quillbox", "-reverse"}), "-reverse");
    EXPECT_EQ(commandLineOf({"quillbox", "/m/\xe6\x97\xa5.mp3"}), u"/m/日.mp3"_qs);
}

// A name that is not UTF-8 comes back as its own bytes, joined blanks and all.
TEST(CommandLineText, KeepsTheBytesOfANameThatIsNotUtf8) {
    // The two arguments that are not UTF-8 are joined with a blank and, put through fileNameBytes,
    // give back exactly the bytes passed in.
    EXPECT_EQ(fileNameBytes(commandLineOf({"quillbox", "/m/caf\xe9", "\x93\xfa.mp3"})),
              QByteArray("/m/caf\xe9 \x93\xfa.mp3"));
}

// Each ;-separated pattern after the | becomes a blank-separated list in parentheses. Empty
// patterns are dropped, and a filter with no pattern gets (*).
TEST(DialogFilter, BecomesTheToolkitsFormWithEveryPattern) {
    EXPECT_EQ(qtFilterText("All media Files|*.mid;*.rmi;*.smf;*.mp3;*.wmv;*.wma;*.au;*.avi;"
                           "*.mpg;*.mpe;*.mpeg;*.wav;"),
              "All media Files (*.mid *.rmi *.smf *.mp3 *.wmv *.wma *.au *.avi *.mpg *.mpe "
              "*.mpeg *.wav)");
    EXPECT_EQ(qtFilterText("Songs|*.mp3"), "Songs (*.mp3)");
    EXPECT_EQ(qtFilterText("Anything"), "Anything (*)");
    EXPECT_EQ(qtFilterText("Empty|;;"), "Empty (*)");
}

struct TwipsRow {
    double twips;
    int pixels;
    double readBack;
};

class TwipsToPixels : public ::testing::TestWithParam<TwipsRow> {};

// 15 twips per pixel; halfway values go to the even pixel.
TEST_P(TwipsToPixels, KeepWholePixels) {
    const TwipsGeometry g(ScreenMetrics{12000, 9000, 15, 15});
    QWidget widget;
    // The same twips go to all four values, so x, y, width and height share one expected pixel
    // count.
    g.move(&widget, GetParam().twips, GetParam().twips, GetParam().twips, GetParam().twips);
    EXPECT_EQ(widget.x(), GetParam().pixels);
    EXPECT_EQ(widget.height(), GetParam().pixels);
    EXPECT_EQ(g.left(&widget), GetParam().readBack);
    EXPECT_EQ(g.top(&widget), GetParam().readBack);
    EXPECT_EQ(g.width(&widget), GetParam().readBack);
    EXPECT_EQ(g.height(&widget), GetParam().readBack);
}

// 910 twips is 60.67 pixels, rounding to 61 and reading back 915, and 50 becomes 3 pixels, reading
// 45. 22.5 and 37.5 are 1.5 and 2.5 pixels, both going to the even 2 (30 twips), and 7.5 is 0.5,
// going to 0.
INSTANTIATE_TEST_SUITE_P(Values, TwipsToPixels,
                         ::testing::Values(TwipsRow{4800, 320, 4800}, TwipsRow{910, 61, 915},
                                           TwipsRow{50, 3, 45}, TwipsRow{7.5, 0, 0},
                                           TwipsRow{22.5, 2, 30}, TwipsRow{37.5, 2, 30},
                                           TwipsRow{270, 18, 270}));

TEST(TwipsGeometry, NegativeSizesBecomeEmpty) {
    const TwipsGeometry g(ScreenMetrics{12000, 9000, 15, 15});
    QWidget widget;
    // -30 and -45 twips are exactly -2 and -3 pixels, so the position reads back unchanged, while
    // the negative width and height clamp to zero.
    g.move(&widget, -30, -45, -100, -1);
    EXPECT_EQ(g.left(&widget), -30);
    EXPECT_EQ(g.top(&widget), -45);
    EXPECT_EQ(widget.size(), QSize(0, 0));
}

// showCursor keeps a counter that starts at 0: a hide subtracts one and a show adds one. The blank
// override cursor is set exactly while the counter is below 0, so two hides and one show leave -1,
// still hidden.
TEST(QtPointer, HidesOverThePlayersWindowsWhileTheCounterIsNegative) {
    QtPointer pointer;
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    pointer.showCursor(false);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    pointer.showCursor(false);
    pointer.showCursor(true);
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr) << "counter -1: still hidden";
    pointer.showCursor(true);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "counter 0: drawn";
    // The counter may go above 0, so from 1 it takes two hides to reach -1 and blank the pointer
    // again.
    pointer.showCursor(true);
    EXPECT_EQ(pointer.displayCounter(), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    pointer.showCursor(false);
    pointer.showCursor(false);
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
}

// A pointer destroyed while hidden removes its override, which the first assertion of the counter
// test relies on.
TEST(QtPointer, ReleasesItsBlankCursorWhenDestroyed) {
    {
        QtPointer pointer;
        pointer.showCursor(false);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The stand-ins the layouts are measured with (fonts-ipafont-gothic): at 96 DPI the cell "■"
// in the window font is 19 x 21 pixels, 285 x 315 twips.
TEST(Fonts, WindowFontsResolveToTheirStandIns) {
    EXPECT_EQ(QFontInfo(windowFont()).family(), "IPAGothic");
    EXPECT_EQ(QFontInfo(buttonFont()).family(), "IPAPGothic");
    const CellSize cell = FontCellMeasure(ScreenMetrics{12000, 9000, 15, 15}).measure(windowFont());
    EXPECT_EQ(cell.w, 285);
    EXPECT_EQ(cell.h, 315);
}

} // namespace
} // namespace quillbox
