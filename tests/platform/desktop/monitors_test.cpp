/*
 * Checks Monitors::holding on a fixed three-monitor layout in twips. The monitor covering most of
 * a window wins, a tie goes to the primary, and a window on no monitor goes to the nearest one.
 * LaidOut overrides areas() to supply the layout, each area given as the whole monitor and its
 * work area.
 */
#include "platform/desktop/monitors.h"
#include "support/test_names.h"

#include <gtest/gtest.h>

namespace quillbox::testing {
namespace {

// Two monitors of 1000 x 800 twips side by side, the primary one on the right, and a third
// below the left one.
class LaidOut : public Monitors {
public:
    QList<MonitorArea> areas() override {
        // The primary comes first in the list, and its work area is 100 twips shorter than the
        // monitor.
        return {MonitorArea{{1000, 0, 1000, 800}, {1000, 0, 1000, 700}},
                MonitorArea{{0, 0, 1000, 800}, {0, 0, 1000, 800}},
                MonitorArea{{0, 800, 1000, 800}, {0, 800, 1000, 800}}};
    }
};

struct HoldingCase {
    const char *name;
    TwipsRect window;
    double monitorLeft;
    double monitorTop;
};

class MonitorHolding : public ::testing::TestWithParam<HoldingCase> {};

TEST_P(MonitorHolding, PicksTheMonitorWithTheLargestShareElseTheNearest) {
    LaidOut monitors;
    const MonitorArea found = monitors.holding(GetParam().window);
    EXPECT_EQ(found.whole.left, GetParam().monitorLeft);
    EXPECT_EQ(found.whole.top, GetParam().monitorTop);
}

// A 300-wide window at 850 spans 850 to 1150, 150 twips on each side, so the tie goes to the
// primary. At 900 it has 200 on the primary against 100, and at 800 it has 200 on the left one. A
// zero-size window goes to the left monitor.
INSTANTIATE_TEST_SUITE_P(
    Windows, MonitorHolding,
    ::testing::Values(
        HoldingCase{"inside the left one", {100, 100, 300, 200}, 0, 0},
        HoldingCase{"mostly on the primary", {900, 100, 300, 200}, 1000, 0},
        HoldingCase{"mostly on the left one", {800, 100, 300, 200}, 0, 0},
        HoldingCase{"half and half goes to the primary", {850, 100, 300, 200}, 1000, 0},
        HoldingCase{"mostly on the lower one", {100, 750, 300, 200}, 0, 800},
        HoldingCase{"off every monitor, nearest below", {100, 2000, 300, 200}, 0, 800},
        HoldingCase{"off every monitor, nearest right", {2500, 100, 300, 200}, 1000, 0},
        HoldingCase{"no size at all", {500, 400, 0, 0}, 0, 0}),
    RowName());

TEST(MonitorHolding, TheWorkAreaComesWithTheMonitor) {
    LaidOut monitors;
    // The primary's work area is 700 high, not its 800-twip monitor height.
    EXPECT_EQ(monitors.holding({1200, 100, 300, 200}).work.height, 700);
}

} // namespace
} // namespace quillbox::testing
