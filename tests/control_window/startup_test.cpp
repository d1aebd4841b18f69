/*
 * Tests how ControlWindow starts through the fixture's load(): with no command line, as a second
 * instance, and with a command line that is taken whole as a file path. The fixture's fakes
 * (state, service, dialog, lifetime, pointer, player) record what the window did, and the tests
 * read those records after load() returns. The parameterised suite runs four command lines. Each
 * is checked for the player's path, the title label, whether the service got an open command, and
 * the running tick timer.
 */
#include "control_window/control_window_fixture.h"
#include "support/test_names.h"

#include <QLabel>
#include <QTimer>

namespace quillbox::testing {
namespace {

TEST_F(ControlWindowTest, StartWithoutCommandLineCentresShowsAboutTextAndParksThePointer) {
    ControlWindow &f = load();

    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.windowTitle(), "Quillbox");
    // Screen 12000 x 9000 twips, large window 4800 x 1200.
    EXPECT_EQ(f.twips().left(&f), 3600);
    // Centred on the screen: (12000 - 4800) / 2 = 3600 and (9000 - 1200) / 2 = 3900, and these are
    // also kept as the home position.
    EXPECT_EQ(f.twips().top(&f), 3900);
    EXPECT_EQ(f.homeLeft(), 3600);
    EXPECT_EQ(f.homeTop(), 3900);
    // Before any file is opened, both the strip and the title label show the about text.
    EXPECT_EQ(f.timeStrip->text(), ControlWindow::aboutText());
    EXPECT_EQ(f.titleLabel->text(), ControlWindow::aboutText());
    EXPECT_TRUE(f.aboutText().contains("Quillbox"));
    EXPECT_EQ(state.playState, PlayState::NoMedia);
    // With no media the timer stays stopped, but its interval is already set.
    EXPECT_FALSE(f.tickTimer->isActive());
    EXPECT_EQ(f.tickTimer->interval(), kTickIntervalMs);
    EXPECT_TRUE(service.commands.isEmpty());
    EXPECT_EQ(dialog.shown, 0);
    EXPECT_EQ(lifetime.ends, 0);
    EXPECT_EQ(dialog.filter, "All media Files|*.mid;*.rmi;*.smf;*.mp3;*.wmv;*.wma;*.au;*.avi;"
                             "*.mpg;*.mpe;*.mpeg;*.wav;");
    // Last placement: x = (3600 + 4800 / 2) / 15, y = (3900 + 1200 / 5 * 4 + 4) / 15 = 324.27.
    ASSERT_FALSE(pointer.moves.isEmpty());
    EXPECT_EQ(pointer.moves.last(), QPoint(400, 324));
    // One raise from the layout's placement and one from the centring's.
    EXPECT_EQ(pointer.counter, 2);
}

TEST_F(ControlWindowTest, SecondInstanceEndsAtOnceWithoutShowingOrOpening) {
    // With lifetime.previous set, load() ends the window once and returns, so it is not shown,
    // sends no command and never moves the pointer.
    lifetime.previous = true;
    ControlWindow &f = load("/music/song.mp3");
    EXPECT_EQ(lifetime.ends, 1);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(service.commands.isEmpty());
    EXPECT_TRUE(pointer.moves.isEmpty());
}

struct CommandLineCase {
    const char *name;
    QString commandLine; // "%1" stands for the temporary folder
    QString title;
    // Whether the service gets an open command for the file written into the temporary folder.
    bool opens;
};

class CommandLineStart : public ControlWindowTest,
                         public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLineStart, TakesTheTextWholeAsThePath) {
    const CommandLineCase &c = GetParam();
    const QString song = writeFile("my song.mp3", QByteArray(300, 'x'));
    // Opening the written file succeeds only for the plain path, which is the only case that names
    // it.
    playable(song, 245000);
    const QString commandLine = c.commandLine.arg(dir.path());

    ControlWindow &f = load(commandLine);

    // The path is the command line text unchanged, quotes included, and the window plays and ticks
    // in every case, even when the text names no file.
    EXPECT_EQ(player.filePath(), commandLine);
    EXPECT_EQ(f.titleLabel->text(), c.title);
    EXPECT_EQ(state.playState, PlayState::Playing);
    EXPECT_EQ(dialog.shown, 0);
    // The open command quotes the song's path, so it matches only when the command line is exactly
    // that path.
    EXPECT_EQ(service.commands.contains(QByteArray("open \"") + song.toUtf8() + '"'), c.opens);
    EXPECT_TRUE(f.tickTimer->isActive());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CommandLineStart,
    ::testing::Values(CommandLineCase{"plain path", "%1/my song.mp3", "my song.mp3", true},
                      // Quotes stay part of the path, which then names no file.
                      CommandLineCase{"quoted path", "\"%1/my song.mp3\"", "my song.mp3\"", false},
                      CommandLineCase{"no folder", "song.mp3", "song.mp3", false},
                      CommandLineCase{"slash first", "/song.mp3", "/song.mp3", false}),
    testing::RowName());

} // namespace
} // namespace quillbox::testing
