/*
 * Drives the control window through its keys, buttons, title label and seek track, and checks the
 * commands it sends to the player service. The fixture also records play state, tick timer, idle
 * count, dialogs and messages. A table of key rows fixes which keys pause, play, restart, stop,
 * jump or only count as input. The track tests trace a press as a glide of the thumb in steps of
 * one percent of the track, ending in a seek to where the thumb stops. A quick release, or a value
 * set through the accessibility layer, seeks to where the thumb already is instead.
 */
#include "control_window/control_window_fixture.h"
#include "platform/desktop/key_codes.h"
#include "support/test_names.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace quillbox::testing {
namespace {

// A 300-byte file registered as playable with a length of 245000, so the close names its quoted
// path as the device.
TEST_F(ControlWindowTest, EscThroughTheWindowUnloads) {
    const QString path = writeFile("a.mp3", QByteArray(300, 'x'));
    playable(path, 245000);
    ControlWindow &f = load(path);
    // The pointer counter is read first so that the single raise Esc causes shows as exactly one
    // step.
    const int counter = pointer.counter;
    // Delivered to the native window, as a real key is: the key preview sees it there.
    QTest::keyClick(f.windowHandle(), Qt::Key_Escape);
    // Esc closes the quoted device, raises the pointer once and ends the program's lifetime once.
    EXPECT_EQ(service.commands.last(), "close \"" + path.toUtf8() + '"');
    EXPECT_EQ(pointer.counter, counter + 1);
    EXPECT_EQ(lifetime.ends, 1);
}

// The minimise button minimises without ending, and only the close button ends; neither button can
// take focus.
TEST_F(ControlWindowTest, ButtonsCloseAndMinimise) {
    ControlWindow &f = load();
    QTest::mouseClick(f.minimiseButton, Qt::LeftButton);
    EXPECT_TRUE(f.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(lifetime.ends, 0);
    QTest::mouseClick(f.closeButton, Qt::LeftButton);
    EXPECT_EQ(lifetime.ends, 1);
    EXPECT_EQ(f.closeButton->text(), "×");
    EXPECT_EQ(f.minimiseButton->text(), "_");
    EXPECT_EQ(f.closeButton->focusPolicy(), Qt::NoFocus);
}

// One row of the key table: state before, key and modifier mask, commands sent with status queries
// left out, state and timer afterwards, and whether the key resets the idle count.
struct KeyCase {
    const char *name;
    PlayState playState;
    int key, mask;
    QList<QByteArray> commands; // after the key, in order; status queries left out
    PlayState playStateAfter;
    bool timerAfter;
    bool countsAsInput;
};

class KeyTable : public ControlWindowTest, public ::testing::WithParamInterface<KeyCase> {};

// Keys on a loaded file ("/m/a.mp3" through the command line: no device, so the commands name
// none). idleTicks starts at 5 so a reset shows.
TEST_P(KeyTable, ActsByRow) {
    const KeyCase &c = GetParam();
    ControlWindow &f = load("/m/a.mp3");
    times(4000, 245000);
    state.playState = c.playState;
    // Starting the idle count at 5 lets a row tell a key counted as input, which resets it to 0,
    // from one ignored.
    f.setIdleTicks(5);
    const qsizetype before = service.commands.size();

    // The file's position is 4000 ms here, so a shifted arrow jumps 10000 ms either way: Left
    // gives -6000, with no clamp at 0, and Right gives 14000.
    f.keyDown(c.key, c.mask);

    const QList<QByteArray> sent = actionsSince(before);
    EXPECT_EQ(sent, c.commands);
    EXPECT_EQ(state.playState, c.playStateAfter);
    EXPECT_EQ(f.tickTimer->isActive(), c.timerAfter);
    EXPECT_EQ(f.idleTicks(), c.countsAsInput ? 0 : 5);
}

// Space and Shift+Z pause, F2 and Ctrl+C seek to 0 and pause, and X seeks to 0 and plays. The
// timer runs after every row except the pausing and stopping ones. Plain Left, and Ctrl alone, are
// the only rows that leave the idle count untouched.
INSTANTIATE_TEST_SUITE_P(Rows, KeyTable,
                         ::testing::Values(KeyCase{"space_pauses",
                                                   PlayState::Playing,
                                                   Key::Space,
                                                   Modifier::None,
                                                   {"pause "},
                                                   PlayState::Paused,
                                                   false,
                                                   true},
                                           KeyCase{"shift_z_pauses",
                                                   PlayState::Playing,
                                                   Key::Z,
                                                   Modifier::Shift,
                                                   {"pause "},
                                                   PlayState::Paused,
                                                   false,
                                                   true},
                                           KeyCase{"space_resumes",
                                                   PlayState::Paused,
                                                   Key::Space,
                                                   Modifier::None,
                                                   {"play "},
                                                   PlayState::Playing,
                                                   true,
                                                   true},
                                           KeyCase{"space_with_nothing_loaded",
                                                   PlayState::NoMedia,
                                                   Key::Space,
                                                   Modifier::None,
                                                   {},
                                                   PlayState::NoMedia,
                                                   true,
                                                   true},
                                           KeyCase{"x_restarts",
                                                   PlayState::Paused,
                                                   Key::X,
                                                   Modifier::None,
                                                   {"seek  to 0", "play "},
                                                   PlayState::Playing,
                                                   true,
                                                   true},
                                           KeyCase{"f2_stops",
                                                   PlayState::Playing,
                                                   Key::F2,
                                                   Modifier::None,
                                                   {"seek  to 0", "pause "},
                                                   PlayState::Paused,
                                                   false,
                                                   true},
                                           KeyCase{"c_stops",
                                                   PlayState::Playing,
                                                   Key::C,
                                                   Modifier::Control,
                                                   {"seek  to 0", "pause "},
                                                   PlayState::Paused,
                                                   false,
                                                   true},
                                           KeyCase{"shift_left_unclamped",
                                                   PlayState::Playing,
                                                   Key::Left,
                                                   Modifier::Shift,
                                                   {"seek  to -6000", "play "},
                                                   PlayState::Playing,
                                                   true,
                                                   true},
                                           KeyCase{"shift_right_while_paused_with_nothing_open",
                                                   PlayState::Paused,
                                                   Key::Right,
                                                   Modifier::Shift,
                                                   {"seek  to 14000", "play "},
                                                   PlayState::Paused,
                                                   true,
                                                   true},
                                           KeyCase{"left_without_shift",
                                                   PlayState::Playing,
                                                   Key::Left,
                                                   Modifier::None,
                                                   {},
                                                   PlayState::Playing,
                                                   true,
                                                   false},
                                           KeyCase{"shift_m_only_counts",
                                                   PlayState::Playing,
                                                   Key::M,
                                                   Modifier::Shift,
                                                   {},
                                                   PlayState::Playing,
                                                   true,
                                                   true},
                                           KeyCase{"t_only_counts",
                                                   PlayState::Playing,
                                                   Key::T,
                                                   Modifier::None,
                                                   {},
                                                   PlayState::Playing,
                                                   true,
                                                   true},
                                           // Ctrl alone reaches the table as a key
                                           // without a code.
                                           KeyCase{"ctrl_alone_ignored",
                                                   PlayState::Playing,
                                                   Key::None,
                                                   Modifier::Control,
                                                   {},
                                                   PlayState::Playing,
                                                   true,
                                                   false}),
                         testing::RowName());

// A jump plays the device, so a paused player with a file open plays afterwards, timer and all;
// the next Space then pauses.
TEST_F(ControlWindowTest, ShiftArrowWhilePausedLeavesThePlayerPlaying) {
    // A real file this time, so each command names its quoted path and the jump's play can be
    // found among them.
    const QString path = writeFile("a.mp3", QByteArray(300, 'x'));
    const QByteArray alias = '"' + path.toUtf8() + '"';
    playable(path, 245000);
    ControlWindow &f = load(path);
    // Each pass first pauses with Space, because the previous jump left the player playing.
    for (int arrow : {Key::Right, Key::Left}) {
        f.keyDown(Key::Space, Modifier::None);
        ASSERT_EQ(state.playState, PlayState::Paused);
        ASSERT_FALSE(f.tickTimer->isActive());
        const qsizetype jump = service.commands.size();
        f.keyDown(arrow, Modifier::Shift);
        // The jump itself sends a play, which is what brings a paused player back to playing and
        // restarts the timer.
        EXPECT_TRUE(service.commands.mid(jump).contains("play " + alias));
        EXPECT_EQ(state.playState, PlayState::Playing) << arrow;
        EXPECT_TRUE(f.tickTimer->isActive()) << arrow;
    }
    const qsizetype before = service.commands.size();
    f.keyDown(Key::Space, Modifier::None);
    // After both jumps the player plays, so the first command of the next Space is a pause.
    EXPECT_EQ(service.commands.mid(before).value(0), "pause " + alias);
    EXPECT_EQ(state.playState, PlayState::Paused);
}

// N switches off the large layout; Ctrl+M minimises, as the minimise button does.
TEST_F(ControlWindowTest, MAndNMinimiseAndToggleTheLayout) {
    ControlWindow &f = load();
    f.keyDown(Key::N, Modifier::None);
    EXPECT_FALSE(f.largeLayout());
    f.keyDown(Key::M, Modifier::Control);
    EXPECT_TRUE(f.windowState() & Qt::WindowMinimized);
}

TEST_F(ControlWindowTest, RightClickOnTheTitleShowsTheMediaInformation) {
    // With nothing loaded, a right click on the title opens the file dialog and shows no
    // information.
    ControlWindow &f = load();
    // With nothing loaded a right click opens a file like any other press.
    QTest::mousePress(f.titleLabel, Qt::RightButton);
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_TRUE(messages.information.isEmpty());

    // Once playing, the same click shows a message of the device name and the five tags, each on
    // its own CRLF-separated line, and opens no dialog, so the count stays at 1.
    state.playState = PlayState::Playing;
    channel.deviceName = "\"/m/a.mp3\"";
    state.tags = {"T", "A", "", "1999", "C "};
    QTest::mousePress(f.titleLabel, Qt::RightButton);
    ASSERT_EQ(messages.information.size(), 1);
    EXPECT_EQ(messages.information[0].first,
              "\"/m/a.mp3\"\r\nTitle:T\r\nArtist:A\r\nAlbum:\r\nYear:1999\r\nComments:C ");
    EXPECT_EQ(messages.information[0].second, "MediaInformaitons");
    EXPECT_EQ(dialog.shown, 1);
}

// A click on the thumb is taken by the thumb and opens nothing; a click on the bare window near
// its bottom-left corner opens the file dialog.
TEST_F(ControlWindowTest, ClickOnTheSurfaceOpensAFileButNotOnTheThumb) {
    ControlWindow &f = load();
    QTest::mouseClick(f.seekThumb, Qt::LeftButton);
    EXPECT_EQ(dialog.shown, 0);
    QTest::mouseClick(&f, Qt::LeftButton, {}, QPoint(2, f.height() - 2));
    EXPECT_EQ(dialog.shown, 1);
}

TEST_F(ControlWindowTest, TrackPressGlidesTheThumbAndSeeksOnArrival) {
    // Default screen metrics here: 15 twips a pixel, so the thumb's 13 pixels are 195 twips and
    // the press at 58 pixels is 870.
    ControlWindow &f = load("/m/a.mp3");
    times(0, 200000);
    f.tick();
    const double trackWidth = f.twips().width(f.seekTrack); // 4400
    const qsizetype before = service.commands.size();

    // The thumb rests at 195 (13 whole pixels), the press lands at 870 (58 pixels): 875 twips
    // to go in steps of 1 % of the track, 44 twips, and the thumb is within one step after 19.
    QTest::mousePress(f.seekTrack, Qt::LeftButton, {}, QPoint(58, 3));
    EXPECT_TRUE(f.gliding());
    // The press counts as input and resets the idle count.
    EXPECT_EQ(f.idleTicks(), 0);
    int ticks = 0;
    while (f.gliding() && ticks < 100) {
        f.tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 19);
    // The thumb ends exactly where the press landed, measured from the track's left, as the layout
    // keeps lengths.
    EXPECT_EQ(f.twips().left(f.seekThumb), kept(870 + kSeekTrackLeft));
    const QList<QByteArray> sent = actionsSince(before);
    // The seek goes to the thumb's place as kept: (1065 - 200) / 4400 of the length.
    const int target =
        static_cast<int>(std::nearbyint(200000 * ((kept(1070) - kSeekTrackLeft) / trackWidth)));
    EXPECT_EQ(sent, (QList<QByteArray>{"seek  to " + QByteArray::number(target), "play "}));

    // Paused: a press and its release do nothing.
    state.playState = PlayState::Paused;
    // While paused, a full click neither starts a glide nor sends any command.
    const qsizetype paused = service.commands.size();
    QTest::mouseClick(f.seekTrack, Qt::LeftButton, {}, QPoint(10, 3));
    EXPECT_FALSE(f.gliding());
    EXPECT_EQ(service.commands.size(), paused);
}

// Glides on a track 4400 twips wide, pressed pressX twips from its left edge with the thumb at
// rest at the left end. At 10 twips per pixel every length of the layout is a whole pixel.
struct GlideCase {
    const char *name;
    double pressX;
    int ticksToArrive;
};

class SeekBarGlide : public ControlWindowTest, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(SeekBarGlide, ArrivesInStepsOfOnePercentAndSeeksThere) {
    // 800 by 600 pixels at 10 twips a pixel on each axis, so a step of 1 % of the 4400-twip track
    // is 44 twips.
    screen = ScreenMetrics{800 * 10.0, 600 * 10.0, 10.0, 10.0};
    ControlWindow &f = load("/m/a.mp3");
    times(0, 200000);
    ASSERT_EQ(f.twips().width(f.seekTrack), 4400);
    f.seekTrackMouseDown(MouseButton::Left, Modifier::None, GetParam().pressX, 0);
    int ticks = 0;
    // The expected counts fit a tick that moves the thumb 44 twips and then arrives once less than
    // a step is left. 880 takes 20 ticks: after 19, exactly 44 remain. 4350 takes 98: 4312 leaves
    // 38. 30 arrives on the first tick.
    while (f.gliding() && ticks < 200) {
        f.tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, GetParam().ticksToArrive);
    const double thumb = f.twips().left(f.seekThumb);
    // The seek goes to the thumb's place: 4350 of 4400 twips gives 197727 of 200000, short of the
    // end.
    EXPECT_EQ(thumb, kSeekTrackLeft + GetParam().pressX);
    const QByteArray seek =
        "seek  to " +
        QByteArray::number(std::nearbyint(200000 * ((thumb - kSeekTrackLeft) / 4400)));
    EXPECT_TRUE(service.commands.contains(seek)) << seek.data();
}

INSTANTIATE_TEST_SUITE_P(Table, SeekBarGlide,
                         ::testing::Values(GlideCase{"880_twips_right_in_20_ticks", 880, 20},
                                           GlideCase{"within_one_step_arrives_at_once", 30, 1},
                                           GlideCase{"right_end_seeks_short_of_the_end", 4350, 98}),
                         testing::RowName());

// Position 100000 of 200000 puts the thumb at the track's middle before the press.
TEST_F(ControlWindowTest, ShortClickOnTheTrackSeeksToTheThumbsPlace) {
    screen = ScreenMetrics{800 * 10.0, 600 * 10.0, 10.0, 10.0};
    ControlWindow &f = load("/m/a.mp3");
    times(100000, 200000);
    f.tick();
    const double thumb = f.twips().left(f.seekThumb);
    const qsizetype before = service.commands.size();
    f.seekTrackMouseDown(MouseButton::Left, Modifier::None, 3000, 0);
    // Releasing at once leaves no tick for a step, so the seek goes to the thumb's resting place,
    // not to the press at 3000, and it plays and restarts the timer.
    f.seekTrackMouseUp(MouseButton::Left, Modifier::None, 3000, 0);
    EXPECT_FALSE(f.gliding());
    EXPECT_EQ(f.twips().left(f.seekThumb), thumb) << "no step before the release";
    const QList<QByteArray> sent = actionsSince(before);
    EXPECT_EQ(sent,
              (QList<QByteArray>{"seek  to " + QByteArray::number(std::nearbyint(
                                                   200000 * ((thumb - kSeekTrackLeft) / 4400))),
                                 "play "}));
    EXPECT_TRUE(f.tickTimer->isActive());
}

// With no file loaded, neither the press nor the release sends a command, starts a glide or starts
// the timer.
TEST_F(ControlWindowTest, TrackPressWithNothingLoadedDoesNothing) {
    ControlWindow &f = load();
    f.seekTrackMouseDown(MouseButton::Left, Modifier::None, 2000, 0);
    f.seekTrackMouseUp(MouseButton::Left, Modifier::None, 2000, 0);
    EXPECT_FALSE(f.gliding());
    EXPECT_TRUE(service.commands.isEmpty());
    EXPECT_FALSE(f.tickTimer->isActive());
}

} // namespace
} // namespace quillbox::testing
