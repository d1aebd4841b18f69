#include "form1_fixture.h"

#include <QLabel>
#include <QTimer>

namespace quillbox::testing {
namespace {

TEST_F(Form1Test, TickWritesCaptionStripAndThumb) {
    Form1 &f = load();
    dialog.choices = {QStringLiteral("/m/a.mp3")};
    f.OpenFile();
    times(83450, 245000);

    f.Timer1Tick();

    EXPECT_EQ(f.windowTitle(), "01:23:45/04:05:00 |/m/a.mp3");
    EXPECT_EQ(f.Label1->text(), "  01:23:45/04:05:00");
    // 200 + 83450 / 245000 * (4400 - 45) = 1683.3, kept as 112 pixels.
    EXPECT_EQ(f.twips().left(f.Picture2), 1680);
    EXPECT_TRUE(f.Timer1->isActive());
}

TEST_F(Form1Test, ThumbStaysWhilePaused) {
    Form1 &f = load();
    dialog.choices = {QStringLiteral("/m/a.mp3")};
    f.OpenFile();
    state.PlayState = 2;
    times(83450, 245000);
    f.Timer1Tick();
    EXPECT_EQ(f.twips().left(f.Picture2), 195);
    EXPECT_EQ(f.Label1->text(), "  01:23:45/04:05:00");
}

struct EndCase {
    const char *name;
    int position, length;
    bool minimised;
    bool stops;
    int interval;
};

class EndOfMedia : public Form1Test, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndOfMedia, StopsTheTimerOnlyWhenShownAndNormal) {
    const EndCase &c = GetParam();
    Form1 &f = load();
    dialog.choices = {QStringLiteral("/m/a.mp3")};
    f.OpenFile();
    ASSERT_TRUE(f.Timer1->isActive());
    if (c.minimised)
        f.command2Click();
    times(c.position, c.length);

    f.Timer1Tick();

    EXPECT_EQ(f.Timer1->isActive(), !c.stops);
    EXPECT_EQ(f.Timer1->interval(), c.interval);
    EXPECT_EQ(state.PlayState, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, EndOfMedia,
    ::testing::Values(EndCase{"at_the_end", 245000, 245000, false, true, 70},
                      EndCase{"before_the_end", 244990, 245000, false, false, 70},
                      EndCase{"nothing_open", 0, 0, false, false, 70},
                      EndCase{"at_the_end_minimised", 245000, 245000, true, false, 500},
                      EndCase{"playing_minimised", 1000, 245000, true, false, 500}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Form1Test, IntervalSlowsWhileMinimisedAndComesBackWhenRestored) {
    Form1 &f = load();
    dialog.choices = {QStringLiteral("/m/a.mp3")};
    f.OpenFile();
    times(1000, 245000);
    f.command2Click();
    f.Timer1Tick();
    EXPECT_EQ(f.Timer1->interval(), 500);
    EXPECT_TRUE(f.Timer1->isActive());
    f.setWindowState(Qt::WindowNoState);
    f.Timer1Tick();
    EXPECT_EQ(f.Timer1->interval(), 70);
}

TEST_F(Form1Test, VideoKeepsItsIntervalAndHidesTheWindowAfterSixtyIdleTicks) {
    Form1 &f = load();
    dialog.choices = {QStringLiteral("/v/clip.avi")};
    f.OpenFile();
    ASSERT_TRUE(state.VideoMode);
    times(1000, 245000);
    f.command2Click();
    f.Timer1Tick();
    EXPECT_EQ(f.Timer1->interval(), 70);

    f.setWindowState(Qt::WindowNoState);
    f.Timer1->start();
    state.IdleTicks = 0;
    const int counter = pointer.counter;
    for (int i = 0; i < 59; ++i)
        f.Timer1Tick();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(state.IdleTicks, 59);
    f.Timer1Tick();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(state.IdleTicks, 0);
    EXPECT_EQ(pointer.counter, counter - 1);
    EXPECT_FALSE(f.Timer1->isActive());
}

} // namespace
} // namespace quillbox::testing
