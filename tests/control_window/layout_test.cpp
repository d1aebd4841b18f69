#include "control_window/control_window_fixture.h"
#include "support/test_names.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>

namespace quillbox::testing {
namespace {

struct Box {
    double left, top, width, height;
};

struct LayoutCase {
    const char *name;
    bool large;
    Box window, timeStrip, titleLabel, track, thumb, close, minimise;
};

// The cell fixed at 300 x 300 twips. Values are the twips each step asks for; the window keeps
// whole pixels (15 twips), so the thumb asked at top 910 and width 50 sits at 915 and 45.
// minimiseButton's left is closeButton's kept left (4455 and 3855) less the cell height plus 50.
const LayoutCase kLayouts[] = {
    {"large",
     true,
     {0, 0, 4800, 1200},
     {0, 0, 4800, 270},
     {100, 300, 4600, 600},
     {200, 930, 4400, 150},
     {200, 910, 50, 210},
     {4450, 10, 250, 250},
     {4205, 10, 250, 250}},
    {"compact",
     false,
     {0, 0, 4200, 900},
     {0, 0, 4200, 270},
     {100, 300, 4000, 300},
     {200, 630, 3800, 150},
     {200, 610, 50, 210},
     {3850, 10, 250, 250},
     {3605, 10, 250, 250}},
};

class LayoutGeometry : public ControlWindowTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    void expectBox(const QWidget *widget, const Box &box, bool position, const char *what) {
        const TwipsGeometry &g = window->twips();
        if (position) {
            EXPECT_EQ(g.left(widget), kept(box.left)) << what;
            EXPECT_EQ(g.top(widget), kept(box.top)) << what;
        }
        EXPECT_EQ(g.width(widget), kept(box.width)) << what;
        EXPECT_EQ(g.height(widget), kept(box.height)) << what;
    }
};

TEST_P(LayoutGeometry, FollowsFromTheCell) {
    const LayoutCase &c = GetParam();
    ControlWindow &f = load();
    if (!c.large)
        f.toggleLayout();
    ASSERT_EQ(f.largeLayout(), c.large);
    expectBox(&f, c.window, false, "window");
    expectBox(f.timeStrip, c.timeStrip, true, "timeStrip");
    expectBox(f.titleLabel, c.titleLabel, true, "titleLabel");
    expectBox(f.seekTrack, c.track, true, "seekTrack");
    expectBox(f.seekThumb, c.thumb, true, "seekThumb");
    expectBox(f.closeButton, c.close, true, "closeButton");
    expectBox(f.minimiseButton, c.minimise, true, "minimiseButton");
}

INSTANTIATE_TEST_SUITE_P(Cell300, LayoutGeometry, ::testing::ValuesIn(kLayouts),
                         testing::RowName());

TEST_F(ControlWindowTest, LayoutToggleKeepsThePlaceShowsAboutTextAndResetsTheThumb) {
    ControlWindow &f = load();
    const double left = f.twips().left(&f);
    const double top = f.twips().top(&f);
    f.toggleLayout();
    EXPECT_EQ(f.twips().left(&f), left);
    EXPECT_EQ(f.twips().top(&f), top);
    EXPECT_EQ(f.timeStrip->text(), ControlWindow::aboutText());
    EXPECT_EQ(f.titleLabel->text(), ControlWindow::aboutText());

    // While playing, a layout shows the title and parks the thumb at the track's left end.
    times(100000, 200000);
    dialog.choices = {dir.filePath("x.mp3")};
    f.openFile();
    f.tick();
    ASSERT_GT(f.twips().left(f.seekThumb), 1000);
    f.toggleLayout();
    EXPECT_EQ(f.titleLabel->text(), "x.mp3");
    EXPECT_EQ(f.twips().left(f.seekThumb), 195) << "200 kept as 13 whole pixels";
}

// The pointer lands on the track, at its middle, in both layouts for every cell of at least
// 130 twips.
class PointerOnTrack : public ControlWindowTest, public ::testing::WithParamInterface<CellSize> {};

TEST_P(PointerOnTrack, InBothLayouts) {
    cell.size = GetParam();
    ControlWindow &f = load();
    for (int layout = 0; layout < 2; ++layout) {
        const QPoint at = pointer.moves.last();
        const QRect track(f.seekTrack->mapToGlobal(QPoint(0, 0)), f.seekTrack->size());
        EXPECT_TRUE(track.contains(at))
            << "layout " << layout << " point " << at.x() << "," << at.y() << " track " << track.x()
            << "," << track.y() << " " << track.width() << "x" << track.height();
        // Whole pixels on both sides: the window, the track and the point each round once.
        EXPECT_LE(std::abs(at.x() - track.center().x()), 2);
        f.toggleLayout();
    }
}

INSTANTIATE_TEST_SUITE_P(Cells, PointerOnTrack,
                         ::testing::Values(CellSize{300, 300}, CellSize{285, 315},
                                           CellSize{130, 130}, CellSize{200, 480}));

// The about text is read whole in both labels of both layouts. Measured in the window's own
// font with the cell measured the same way the program does: in the time strip it ends before
// the minimise button, and in the title label it fits the width on one line (the compact
// label has room for one line only).
TEST_F(ControlWindowTest, AboutTextFitsBothLabelsOfBothLayoutsUncut) {
    FontCellMeasure realCell(screen);
    window = std::make_unique<ControlWindow>(
        ControlWindowServices{player, pointer, dialog, messages, lifetime, realCell, screenSaver,
                              monitors, screen, QString()});
    ControlWindow &f = *window;
    f.load();
    ASSERT_EQ(QFontInfo(f.font()).family(), "IPAGothic") << "the window's font is not installed";
    const QFontMetricsF metrics(f.font());
    const double textWidth = metrics.horizontalAdvance(ControlWindow::aboutText());
    for (const bool large : {true, false}) {
        if (!large)
            f.toggleLayout();
        SCOPED_TRACE(large ? "large" : "compact");
        EXPECT_EQ(f.timeStrip->text(), ControlWindow::aboutText());
        EXPECT_EQ(f.titleLabel->text(), ControlWindow::aboutText());
        EXPECT_LE(f.timeStrip->x() + f.timeStrip->contentsRect().left() + textWidth,
                  f.minimiseButton->x());
        EXPECT_LE(textWidth, f.titleLabel->contentsRect().width());
        EXPECT_LE(metrics.height(), f.titleLabel->contentsRect().height());
    }
}

} // namespace
} // namespace quillbox::testing
