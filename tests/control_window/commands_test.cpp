#include "form1_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace quillbox::testing {
namespace {

TEST_F(Form1Test, EscThroughTheWindowUnloads) {
    const QString path = writeFile("a.mp3", QByteArray(300, 'x'));
    playable(path, 245000);
    Form1 &f = load(path);
    const int counter = pointer.counter;
    // Delivered to the native window, as a real key is: the key preview sees it there.
    QTest::keyClick(f.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(service.commands.last(), "close \"" + path.toUtf8() + '"');
    EXPECT_EQ(pointer.counter, counter + 1);
    EXPECT_EQ(lifetime.ends, 1);
}

TEST_F(Form1Test, ButtonsCloseAndMinimise) {
    Form1 &f = load();
    QTest::mouseClick(f.Command2, Qt::LeftButton);
    EXPECT_TRUE(f.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(lifetime.ends, 0);
    QTest::mouseClick(f.Command1, Qt::LeftButton);
    EXPECT_EQ(lifetime.ends, 1);
    EXPECT_EQ(f.Command1->text(), "×");
    EXPECT_EQ(f.Command2->text(), "_");
    EXPECT_EQ(f.Command1->focusPolicy(), Qt::NoFocus);
}

struct KeyCase {
    const char *name;
    int playState;
    int key, mask;
    QList<QByteArray> commands; // after the key, in order; status queries left out
    int playStateAfter;
    bool timerAfter;
    bool countsAsInput;
};

class KeyTable : public Form1Test, public ::testing::WithParamInterface<KeyCase> {};

// Keys on a loaded file ("/m/a.mp3" through the command line: no device, so the commands name
// none). IdleTicks starts at 5 so a reset shows.
TEST_P(KeyTable, ActsByRow) {
    const KeyCase &c = GetParam();
    Form1 &f = load("/m/a.mp3");
    times(4000, 245000);
    state.PlayState = static_cast<std::uint8_t>(c.playState);
    state.IdleTicks = 5;
    const qsizetype before = service.commands.size();

    f.formKeyDown(c.key, c.mask);

    QList<QByteArray> sent;
    for (const QByteArray &command : commandsSince(before))
        if (!command.startsWith("status "))
            sent.append(command);
    EXPECT_EQ(sent, c.commands);
    EXPECT_EQ(state.PlayState, c.playStateAfter);
    EXPECT_EQ(f.Timer1->isActive(), c.timerAfter);
    EXPECT_EQ(state.IdleTicks, c.countsAsInput ? 0 : 5);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, KeyTable,
    ::testing::Values(
        KeyCase{"space_pauses", 1, 32, 0, {"pause "}, 2, false, true},
        KeyCase{"shift_z_pauses", 1, 90, 1, {"pause "}, 2, false, true},
        KeyCase{"space_resumes", 2, 32, 0, {"play "}, 1, true, true},
        KeyCase{"space_with_nothing_loaded", 0, 32, 0, {}, 0, true, true},
        KeyCase{"x_restarts", 2, 88, 0, {"seek  to 0", "play "}, 1, true, true},
        KeyCase{"f2_stops", 1, 113, 0, {"seek  to 0", "pause "}, 2, false, true},
        KeyCase{"c_stops", 1, 67, 2, {"seek  to 0", "pause "}, 2, false, true},
        KeyCase{"shift_left_unclamped", 1, 37, 1, {"seek  to -6000", "play "}, 1, true, true},
        KeyCase{"shift_right_while_paused_with_nothing_open",
                2,
                39,
                1,
                {"seek  to 14000", "play "},
                2,
                true,
                true},
        KeyCase{"left_without_shift", 1, 37, 0, {}, 1, true, false},
        KeyCase{"shift_m_only_counts", 1, 77, 1, {}, 1, true, true},
        KeyCase{"t_only_counts", 1, 84, 0, {}, 1, true, true},
        KeyCase{"ctrl_alone_ignored", 1, 17, 2, {}, 1, true, false}),
    [](const auto &info) { return std::string(info.param.name); });

// A jump plays the device, so a paused player with a file open plays afterwards, timer and all;
// the next Space then pauses.
TEST_F(Form1Test, ShiftArrowWhilePausedLeavesThePlayerPlaying) {
    const QString path = writeFile("a.mp3", QByteArray(300, 'x'));
    const QByteArray alias = '"' + path.toUtf8() + '"';
    playable(path, 245000);
    Form1 &f = load(path);
    for (int arrow : {39, 37}) {
        f.formKeyDown(32, 0);
        ASSERT_EQ(state.PlayState, 2);
        ASSERT_FALSE(f.Timer1->isActive());
        const qsizetype jump = service.commands.size();
        f.formKeyDown(arrow, 1);
        EXPECT_TRUE(service.commands.mid(jump).contains("play " + alias));
        EXPECT_EQ(state.PlayState, 1) << arrow;
        EXPECT_TRUE(f.Timer1->isActive()) << arrow;
    }
    const qsizetype before = service.commands.size();
    f.formKeyDown(32, 0);
    EXPECT_EQ(service.commands.mid(before).value(0), "pause " + alias);
    EXPECT_EQ(state.PlayState, 2);
}

TEST_F(Form1Test, MAndNMinimiseAndToggleTheLayout) {
    Form1 &f = load();
    f.formKeyDown(78, 0);
    EXPECT_FALSE(f.largeLayout());
    f.formKeyDown(77, 2);
    EXPECT_TRUE(f.windowState() & Qt::WindowMinimized);
}

TEST_F(Form1Test, RightClickOnTheTitleShowsTheMediaInformation) {
    Form1 &f = load();
    // With nothing loaded a right click opens a file like any other press.
    QTest::mousePress(f.Label3, Qt::RightButton);
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_TRUE(messages.information.isEmpty());

    state.PlayState = 1;
    channel.MediaAlias = "\"/m/a.mp3\"";
    state.TagSlots = {"T", "A", "", "1999", "C "};
    QTest::mousePress(f.Label3, Qt::RightButton);
    ASSERT_EQ(messages.information.size(), 1);
    EXPECT_EQ(messages.information[0].first,
              "\"/m/a.mp3\"\r\nTitle:T\r\nArtist:A\r\nAlbum:\r\nYear:1999\r\nComments:C ");
    EXPECT_EQ(messages.information[0].second, "MediaInformaitons");
    EXPECT_EQ(dialog.shown, 1);
}

TEST_F(Form1Test, ClickOnTheSurfaceOpensAFileButNotOnTheThumb) {
    Form1 &f = load();
    QTest::mouseClick(f.Picture2, Qt::LeftButton);
    EXPECT_EQ(dialog.shown, 0);
    QTest::mouseClick(&f, Qt::LeftButton, {}, QPoint(2, f.height() - 2));
    EXPECT_EQ(dialog.shown, 1);
}

TEST_F(Form1Test, TrackPressGlidesTheThumbAndSeeksOnArrival) {
    Form1 &f = load("/m/a.mp3");
    times(0, 200000);
    f.Timer1Tick();
    const double W = f.twips().width(f.Picture1); // 4400
    const qsizetype before = service.commands.size();

    // The thumb rests at 195 (13 whole pixels), the press lands at 870 (58 pixels): 875 twips
    // to go in steps of 1 % of the track, 44 twips, and the thumb is within one step after 19.
    QTest::mousePress(f.Picture1, Qt::LeftButton, {}, QPoint(58, 3));
    EXPECT_TRUE(f.gliding());
    EXPECT_EQ(state.IdleTicks, 0);
    int ticks = 0;
    while (f.gliding() && ticks < 100) {
        f.Timer1Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 19);
    EXPECT_EQ(f.twips().left(f.Picture2), kept(870 + 200));
    QList<QByteArray> sent;
    for (const QByteArray &command : commandsSince(before))
        if (!command.startsWith("status "))
            sent.append(command);
    // The seek goes to the thumb's place as kept: (1065 - 200) / W of the length.
    const int target = static_cast<int>(std::nearbyint(200000 * ((kept(1070) - 200) / W)));
    EXPECT_EQ(sent, (QList<QByteArray>{"seek  to " + QByteArray::number(target), "play "}));

    // Paused: a press and its release do nothing.
    state.PlayState = 2;
    const qsizetype paused = service.commands.size();
    QTest::mouseClick(f.Picture1, Qt::LeftButton, {}, QPoint(10, 3));
    EXPECT_FALSE(f.gliding());
    EXPECT_EQ(service.commands.size(), paused);
}

// Glides on a track of W = 4400 twips, pressed at X twips from its left edge with the thumb at
// rest at the left end. At 10 twips per pixel every length of the layout is a whole pixel.
struct GlideCase {
    const char *name;
    double pressX;
    int ticksToArrive;
};

class SeekBarGlide : public Form1Test, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(SeekBarGlide, ArrivesInStepsOfOnePercentAndSeeksThere) {
    screen = ScreenMetrics{800 * 10.0, 600 * 10.0, 10.0, 10.0};
    Form1 &f = load("/m/a.mp3");
    times(0, 200000);
    ASSERT_EQ(f.twips().width(f.Picture1), 4400);
    f.picture1MouseDown(1, 0, GetParam().pressX, 0);
    int ticks = 0;
    while (f.gliding() && ticks < 200) {
        f.Timer1Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, GetParam().ticksToArrive);
    const double thumb = f.twips().left(f.Picture2);
    EXPECT_EQ(thumb, 200 + GetParam().pressX);
    const QByteArray seek =
        "seek  to " + QByteArray::number(std::nearbyint(200000 * ((thumb - 200) / 4400)));
    EXPECT_TRUE(service.commands.contains(seek)) << seek.data();
}

INSTANTIATE_TEST_SUITE_P(Table, SeekBarGlide,
                         ::testing::Values(GlideCase{"880_twips_right_in_20_ticks", 880, 20},
                                           GlideCase{"within_one_step_arrives_at_once", 30, 1},
                                           GlideCase{"right_end_seeks_short_of_the_end", 4350, 98}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Form1Test, ShortClickOnTheTrackSeeksToTheThumbsPlace) {
    screen = ScreenMetrics{800 * 10.0, 600 * 10.0, 10.0, 10.0};
    Form1 &f = load("/m/a.mp3");
    times(100000, 200000);
    f.Timer1Tick();
    const double thumb = f.twips().left(f.Picture2);
    const qsizetype before = service.commands.size();
    f.picture1MouseDown(1, 0, 3000, 0);
    f.picture1MouseUp(1, 0, 3000, 0);
    EXPECT_FALSE(f.gliding());
    EXPECT_EQ(f.twips().left(f.Picture2), thumb) << "no step before the release";
    QList<QByteArray> sent;
    for (const QByteArray &command : commandsSince(before))
        if (!command.startsWith("status "))
            sent.append(command);
    EXPECT_EQ(sent, (QList<QByteArray>{"seek  to " + QByteArray::number(std::nearbyint(
                                                         200000 * ((thumb - 200) / 4400))),
                                       "play "}));
    EXPECT_TRUE(f.Timer1->isActive());
}

TEST_F(Form1Test, TrackPressWithNothingLoadedDoesNothing) {
    Form1 &f = load();
    f.picture1MouseDown(1, 0, 2000, 0);
    f.picture1MouseUp(1, 0, 2000, 0);
    EXPECT_FALSE(f.gliding());
    EXPECT_TRUE(service.commands.isEmpty());
    EXPECT_FALSE(f.Timer1->isActive());
}

} // namespace
} // namespace quillbox::testing
