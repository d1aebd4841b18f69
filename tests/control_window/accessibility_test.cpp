/*
 * Checks what the control window offers to assistive tools through Qt's accessibility layer. It
 * covers the role and name of each control, the order in which the window lists its accessible
 * children, and the time strip's spoken text. The seek bar is read as a slider whose values come
 * from status queries to the player service. A value set on the slider must act like a release on
 * the track, and do nothing when paused or with nothing loaded.
 */
#include "control_window/control_window_fixture.h"
#include "platform/desktop/key_codes.h"
#include "support/test_names.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLabel>
#include <QPushButton>

namespace quillbox::testing {
namespace {

// Looks up the interface Qt builds for the object; a missing one is recorded as a failure, but the
// test is not stopped.
QAccessibleInterface *faceOf(QObject *object) {
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(face, nullptr);
    return face;
}

TEST_F(ControlWindowTest, EveryControlHasANameAndTheThumbIsPartOfTheSlider) {
    ControlWindow &f = load();
    QAccessibleInterface *window = faceOf(&f);
    EXPECT_EQ(window->role(), QAccessible::Window);

    QAccessibleInterface *strip = faceOf(f.timeStrip);
    EXPECT_EQ(strip->role(), QAccessible::StaticText);
    EXPECT_EQ(strip->text(QAccessible::Name), ControlWindow::aboutText());
    EXPECT_EQ(faceOf(f.closeButton)->text(QAccessible::Name), "Close");
    EXPECT_EQ(faceOf(f.minimiseButton)->text(QAccessible::Name), "Minimise");
    EXPECT_EQ(f.closeButton->text(), "×");
    EXPECT_EQ(f.minimiseButton->text(), "_");
    // Both the video window and its drawing surface must carry names even though neither is a
    // child of the control window.
    EXPECT_EQ(faceOf(&f.videoWindow())->text(QAccessible::Name), "Quillbox video");
    EXPECT_FALSE(faceOf(f.videoWindow().surface)->text(QAccessible::Name).isEmpty());

    // Walks the children by index, checking that index and parent agree both ways, and collects
    // them in reading order for the comparison below.
    QList<QObject *> children;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        EXPECT_EQ(window->indexOfChild(child), i);
        EXPECT_EQ(child->parent()->object(), &f);
        children.append(child->object());
    }
    EXPECT_EQ(children, (QList<QObject *>{f.timeStrip, f.titleLabel, f.seekTrack, f.closeButton,
                                          f.minimiseButton}));
    // The thumb is not among the window's children: it is read only through the seek track's
    // slider value.
    EXPECT_EQ(window->indexOfChild(faceOf(f.seekThumb)), -1);
}

TEST_F(ControlWindowTest, TheStripReadsTheTimeWhilePlaying) {
    ControlWindow &f = load("/m/a.mp3");
    times(83450, 245000);
    // 83450 ms is 1 min 23.45 s and 245000 ms is 4 min 5 s, so the strip reads minutes, seconds
    // and hundredths, after two leading spaces.
    f.tick();
    EXPECT_EQ(faceOf(f.timeStrip)->text(QAccessible::Name), "  01:23:45/04:05:00");
}

// The slider reads the service only when asked: each reading is one status query.
TEST_F(ControlWindowTest, TheSeekBarIsASliderOverThePosition) {
    ControlWindow &f = load("/m/a.mp3");
    times(83450, 245000);
    QAccessibleInterface *slider = faceOf(f.seekTrack);
    ASSERT_EQ(slider->role(), QAccessible::Slider);
    EXPECT_FALSE(slider->text(QAccessible::Name).isEmpty());
    QAccessibleValueInterface *value = slider->valueInterface();
    ASSERT_NE(value, nullptr);

    // Counting from here shows which readings cost a query: the minimum asks nothing, and the
    // maximum and current value ask for the length and the position, in that order.
    const qsizetype before = service.commands.size();
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 245000);
    EXPECT_EQ(value->currentValue().toInt(), 83450);
    const QList<QByteArray> asked = commandsSince(before);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].endsWith(" length"));
    EXPECT_TRUE(asked[1].endsWith(" position"));
}

// One row: the play state when the value is set, the value itself, and the commands expected.
struct SetValueCase {
    const char *name;
    PlayState state;
    double value;
    QList<QByteArray> sent; // the commands other than status queries
};

class SeekBarValue : public ControlWindowTest,
                     public ::testing::WithParamInterface<SetValueCase> {};

// A value set through the accessibility layer lands as a release does: the thumb is let go
// and the display follows again; only while playing.
TEST_P(SeekBarValue, SeeksAsAReleaseThere) {
    const SetValueCase &c = GetParam();
    ControlWindow &f = load("/m/a.mp3");
    times(1000, 200000);
    f.tick();
    // A press 3000 twips along starts a glide, so the thumb is held when the value arrives; the
    // timer is then stopped so that its running afterwards can only come from the landing.
    f.seekTrackMouseDown(MouseButton::Left, Modifier::None, 3000, 0);
    ASSERT_TRUE(f.gliding());
    state.playState = c.state;
    f.tickTimer->stop();
    const qsizetype before = service.commands.size();

    faceOf(f.seekTrack)->valueInterface()->setCurrentValue(c.value);

    EXPECT_EQ(actionsSince(before), c.sent);
    // An empty list marks the row where nothing lands: the glide then goes on and the timer stays
    // stopped.
    const bool landed = !c.sent.isEmpty();
    EXPECT_EQ(f.gliding(), !landed);
    EXPECT_EQ(f.tickTimer->isActive(), landed);
}

// With a length of 200000, 999999 lands at 200000 and -5000 at 0; each landing also sends a play.
INSTANTIATE_TEST_SUITE_P(
    Table, SeekBarValue,
    ::testing::Values(
        SetValueCase{"playing", PlayState::Playing, 123456, {"seek  to 123456", "play "}},
        SetValueCase{"past_the_end_lands_at_the_end",
                     PlayState::Playing,
                     999999,
                     {"seek  to 200000", "play "}},
        SetValueCase{"before_the_start_lands_at_the_start",
                     PlayState::Playing,
                     -5000,
                     {"seek  to 0", "play "}},
        SetValueCase{"paused_does_nothing", PlayState::Paused, 123456, {}}),
    testing::RowName());

// With no file, setting the slider sends nothing and leaves the tick timer off.
TEST_F(ControlWindowTest, SettingTheSliderWithNothingLoadedDoesNothing) {
    ControlWindow &f = load();
    faceOf(f.seekTrack)->valueInterface()->setCurrentValue(5000);
    EXPECT_TRUE(actionsSince(0).isEmpty());
    EXPECT_FALSE(f.tickTimer->isActive());
}

} // namespace
} // namespace quillbox::testing
