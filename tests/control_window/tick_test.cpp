/*
 * Tests ControlWindow::tick(), which shows the play time in the caption and the time strip, moves
 * the seek thumb, and runs the tick timer. Each test loads the window, opens a file picked through
 * dialog.choices, and sets position and length with times(). It then calls tick() directly and
 * reads the widgets and the fixture's fakes. Beyond the text, the tests cover paint isolation of
 * the strip from the buttons, and stopping the timer at the end of media. They also cover the
 * slower interval while minimised and the hiding of an idle video window, which takes one from
 * pointer.counter.
 */
#include "control_window/control_window_fixture.h"
#include "support/test_names.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace quillbox::testing {
namespace {

TEST_F(ControlWindowTest, TickWritesCaptionStripAndThumb) {
    ControlWindow &f = load();
    dialog.choices = {QStringLiteral("/m/a.mp3")};
    f.openFile();
    // Times are in milliseconds, shown as minutes, seconds and hundredths: 83450 reads 01:23:45
    // and 245000 reads 04:05:00.
    times(83450, 245000);

    f.tick();

    EXPECT_EQ(f.windowTitle(), "01:23:45/04:05:00 |/m/a.mp3");
    // The strip's text carries two leading blanks before the times.
    EXPECT_EQ(f.timeStrip->text(), "  01:23:45/04:05:00");
    // 200 + 83450 / 245000 * (4400 - 45) = 1683.3, kept as 112 pixels.
    EXPECT_EQ(f.twips().left(f.seekThumb), 1680);
    EXPECT_TRUE(f.tickTimer->isActive());
}

TEST_F(ControlWindowTest, ThumbStaysWhilePaused) {
    ControlWindow &f = load();
    dialog.choices = {QStringLiteral("/m/a.mp3")};
    f.openFile();
    state.playState = PlayState::Paused;
    times(83450, 245000);
    f.tick();
    // While paused the thumb keeps its 195-twip starting place, but the strip still shows the new
    // times.
    EXPECT_EQ(f.twips().left(f.seekThumb), 195);
    EXPECT_EQ(f.timeStrip->text(), "  01:23:45/04:05:00");
}

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    // Paint events counted for each watched object.
    QHash<QObject *, int> paints;

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        // Returning false lets the paint go through, so counting does not change what is drawn.
        return false;
    }
};

// The strip lies under the buttons; the digits that change do not, so the buttons never
// repaint with them.
TEST_F(ControlWindowTest, TickRepaintsTheDigitsNotTheButtons) {
    ControlWindow &f = load();
    dialog.choices = {QStringLiteral("/m/a.mp3")};
    f.openFile();
    times(83450, 245000);
    f.tick();
    // Waiting for exposure and draining events keeps the first show's paints out of the counts.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QCoreApplication::processEvents();

    PaintCounter counter;
    for (QWidget *widget :
         {static_cast<QWidget *>(f.timeStrip), static_cast<QWidget *>(f.closeButton),
          static_cast<QWidget *>(f.minimiseButton)})
        widget->installEventFilter(&counter);
    // Each position changes the digits, so the strip repaints once per tick: 3 in all.
    for (int position : {83520, 83590, 84010}) {
        times(position, 245000);
        f.tick();
        QCoreApplication::processEvents();
    }

    EXPECT_EQ(counter.paints.value(f.timeStrip), 3);
    EXPECT_EQ(counter.paints.value(f.closeButton), 0);
    EXPECT_EQ(counter.paints.value(f.minimiseButton), 0);
}

struct EndCase {
    const char *name;
    int position, length;
    bool minimised;
    // Whether the tick timer is expected to be stopped after the tick.
    bool stops;
    // The timer interval expected after the tick.
    int interval;
};

class EndOfMedia : public ControlWindowTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndOfMedia, StopsTheTimerOnlyWhenShownAndNormal) {
    const EndCase &c = GetParam();
    ControlWindow &f = load();
    dialog.choices = {QStringLiteral("/m/a.mp3")};
    f.openFile();
    ASSERT_TRUE(f.tickTimer->isActive());
    if (c.minimised)
        f.minimiseButtonClick();
    times(c.position, c.length);

    f.tick();

    // Only position equal to a nonzero length, with the window shown and not minimised, stops the
    // timer. The "nothing_open" case (0 of 0) keeps it running.
    EXPECT_EQ(f.tickTimer->isActive(), !c.stops);
    EXPECT_EQ(f.tickTimer->interval(), c.interval);
    // The play state stays Playing even when the timer stops at the end.
    EXPECT_EQ(state.playState, PlayState::Playing);
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, EndOfMedia,
    ::testing::Values(
        EndCase{"at_the_end", 245000, 245000, false, true, kTickIntervalMs},
        EndCase{"before_the_end", 244990, 245000, false, false, kTickIntervalMs},
        EndCase{"nothing_open", 0, 0, false, false, kTickIntervalMs},
        EndCase{"at_the_end_minimised", 245000, 245000, true, false, kMinimisedTickIntervalMs},
        EndCase{"playing_minimised", 1000, 245000, true, false, kMinimisedTickIntervalMs}),
    testing::RowName());

TEST_F(ControlWindowTest, IntervalSlowsWhileMinimisedAndComesBackWhenRestored) {
    ControlWindow &f = load();
    dialog.choices = {QStringLiteral("/m/a.mp3")};
    f.openFile();
    times(1000, 245000);
    f.minimiseButtonClick();
    f.tick();
    EXPECT_EQ(f.tickTimer->interval(), kMinimisedTickIntervalMs);
    EXPECT_TRUE(f.tickTimer->isActive());
    // Restoring the window changes nothing until the next tick, which puts the normal interval
    // back.
    f.setWindowState(Qt::WindowNoState);
    f.tick();
    EXPECT_EQ(f.tickTimer->interval(), kTickIntervalMs);
}

TEST_F(ControlWindowTest, VideoKeepsItsIntervalAndHidesTheWindowWhenIdle) {
    ControlWindow &f = load();
    dialog.choices = {QStringLiteral("/v/clip.avi")};
    f.openFile();
    ASSERT_TRUE(state.videoMode);
    times(1000, 245000);
    f.minimiseButtonClick();
    f.tick();
    // Video keeps the normal interval even while minimised.
    EXPECT_EQ(f.tickTimer->interval(), kTickIntervalMs);

    f.setWindowState(Qt::WindowNoState);
    f.tickTimer->start();
    // Restarting the timer and zeroing the idle count makes the hiding count start from this
    // point.
    f.setIdleTicks(0);
    const int counter = pointer.counter;
    for (int i = 1; i < kIdleTicksBeforeHide; ++i)
        f.tick();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.idleTicks(), kIdleTicksBeforeHide - 1);
    // The kIdleTicksBeforeHide-th idle tick hides the window, resets the count and stops the
    // timer.
    f.tick();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.idleTicks(), 0);
    EXPECT_EQ(pointer.counter, counter - 1);
    EXPECT_FALSE(f.tickTimer->isActive());
}

} // namespace
} // namespace quillbox::testing
