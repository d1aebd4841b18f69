#include "control_window/control_window_fixture.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

namespace quillbox::testing {
namespace {

class WindowDrag : public ControlWindowTest {
protected:
    // Presses on the time strip at (10, 5) pixels — 150, 75 twips — and, from inside the drag
    // loop, moves the pointer to each of `path` in turn, then releases once the loop has read
    // the pointer after the last move (timers can fire together on a busy machine).
    void drag(const QList<QPoint> &path, int holdMs = 0) {
        int step = 0;
        for (const QPoint &at : path)
            QTimer::singleShot(++step * 5, window.get(), [this, at] {
                pointer.position = at;
                readsAtLastMove_ = pointer.reads;
            });
        QTimer::singleShot(++step * 5 + holdMs, window.get(), [this] { releaseWhenSeen(); });
        QTest::mousePress(window->timeStrip, Qt::LeftButton, {}, QPoint(10, 5));
    }

private:
    void releaseWhenSeen() {
        if (pointer.reads <= readsAtLastMove_) {
            QTimer::singleShot(5, window.get(), [this] { releaseWhenSeen(); });
            return;
        }
        EXPECT_TRUE(window->dragging());
        QTest::mouseRelease(window->timeStrip, Qt::LeftButton, {}, QPoint(10, 5));
    }

    int readsAtLastMove_ = -1;
};

TEST_F(WindowDrag, FollowsThePointerUntilReleaseAndRemembersTheHome) {
    ControlWindow &f = load();
    pointer.position = QPoint(410, 330);
    drag({QPoint(500, 300), QPoint(600, 350)});
    EXPECT_FALSE(f.dragging());
    EXPECT_EQ(f.twips().left(&f), 600 * 15 - 150);
    EXPECT_EQ(f.twips().top(&f), 350 * 15 - 75);
    EXPECT_EQ(f.homeLeft(), 600 * 15 - 150);
    EXPECT_EQ(f.homeTop(), 350 * 15 - 75);
}

TEST_F(WindowDrag, DuringVideoMovesTheWindowButKeepsTheHome) {
    ControlWindow &f = load();
    state.videoMode = true;
    f.setHome(1234, 567);
    drag({QPoint(100, 100)});
    EXPECT_EQ(f.twips().left(&f), 100 * 15 - 150);
    EXPECT_EQ(f.homeLeft(), 1234);
    EXPECT_EQ(f.homeTop(), 567);
}

TEST_F(WindowDrag, PressAndReleaseWithoutMovingLeavesTheWindowWhereItWas) {
    ControlWindow &f = load();
    const double left = f.twips().left(&f);
    const double top = f.twips().top(&f);
    // The pointer stands exactly where the press point says it does.
    pointer.position = QPoint(static_cast<int>(left / 15) + 10, static_cast<int>(top / 15) + 5);
    drag({});
    EXPECT_EQ(f.twips().left(&f), left);
    EXPECT_EQ(f.twips().top(&f), top);
    EXPECT_EQ(f.homeLeft(), left);
    EXPECT_EQ(f.homeTop(), top);
}

// A button held still must not make the loop spin: it sleeps until an event comes. Spinning
// would read the pointer many thousands of times in the hold below.
TEST_F(WindowDrag, WaitsForEventsWhileTheButtonIsHeldStill) {
    load();
    pointer.position = QPoint(300, 300);
    pointer.reads = 0;
    drag({}, 300);
    EXPECT_LT(pointer.reads, 100);
}

} // namespace
} // namespace quillbox::testing
