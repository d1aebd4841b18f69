/*
 * Tests the Player against a FakeMediaService and a RecordingDisplay that both append to the same
 * service.commands list, so each test can compare one ordered log of media commands and display
 * steps. The fixture forces the player's state through PlayerStateAccess instead of playing its
 * way there, and answers "status … position" and "status … length" with fixed numbers. A table of
 * command rows checks what each command sends and the state it leaves. Separate tests cover
 * opening songs, videos, missing files and refused files, the stopped-at-start flag, and the
 * static path helpers.
 */
#include "player/player.h"

#include "support/fake_media_service.h"
#include "support/player_state_access.h"
#include "support/temp_files.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace quillbox::testing {
namespace {

// Records the display steps a command asks for, in order, among the service's commands.
class RecordingDisplay : public PlayerDisplay {
public:
    // Holds a reference to the log rather than a copy, so the list passed in must outlive the
    // display.
    explicit RecordingDisplay(QList<QByteArray> &log) : log_(log) {}

    // Set by a test to act while a message box is up; empty in every other test.
    std::function<void()> duringMessage;

    // Logs the message, then runs duringMessage at most once: std::exchange clears it before the
    // call, so a message shown from inside the callback cannot run it again.
    void showPlainMessage(const QString &text) override {
        log_ << "[message " + text.toUtf8() + ']';
        // What the desktop does while the box is up.
        if (duringMessage)
            std::exchange(duringMessage, nullptr)();
    }
    std::uint64_t showVideoWindow() override {
        log_ << "[show video]";
        // The surface handle; the video test expects this 77 to come back in "window … handle 77".
        return 77;
    }
    void showLyric(const QString &text) override { log_ << "[lyric " + text.toUtf8() + ']'; }
    // Fixed measures that do not depend on fonts: every text is 0 wide and the label 1000.
    double textWidth(const QString &) const override { return 0; }
    double labelWidth() const override { return 1000; }
    bool largeLayout() const override { return true; }
    void showTitle(const QString &title) override { log_ << "[title " + title.toUtf8() + ']'; }
    void followPosition(bool follow) override { log_ << (follow ? "[follow]" : "[hold]"); }
    void refresh() override { log_ << "[refresh]"; }
    void rewindThumb() override { log_ << "[rewind]"; }
    void closeVideoWindow() override { log_ << "[close video]"; }

private:
    QList<QByteArray> &log_;
};

// The fake service writes its commands into the same log the display writes its steps to.
class PlayerTest : public ::testing::Test {
protected:
    // Members are built in declaration order: service before the channel that wraps it, and the
    // channel before the player. The state reference can only be taken once the player exists.
    FakeMediaService service;
    MediaChannel channel{service};
    Player player{channel};
    // Gives the display the service's own list, so its steps land between the service's commands
    // in the order they happen.
    RecordingDisplay display{service.commands};
    PlayerState &state = PlayerStateAccess::of(player);
    QTemporaryDir dir;

    PlayerTest() {
        player.setDisplay(&display);
        // Position 30000 and length 60000 answer every status query. Returning false for anything
        // else makes FakeMediaService fall back to its replies map, which these tests leave empty,
        // so those replies are empty.
        service.responder = [](const QByteArray &command, QByteArray &reply) {
            if (command.endsWith(" position"))
                reply = "30000";
            else if (command.endsWith(" length"))
                reply = "60000";
            else
                return false;
            return true;
        };
    }

    // The log entries after index from, so a test can compare only what one command produced.
    QList<QByteArray> since(qsizetype from) const { return service.commands.mid(from); }
};

struct CommandCase {
    const char *name;
    // Forced into the player before the command runs.
    PlayState before;
    // When true, the channel's device is the quoted "/m/a.mp3", the kDevice the rows expect; when
    // false, no device name is set.
    bool deviceOpen;
    std::function<void(Player &)> command;
    // An empty list means the command must send nothing and show nothing.
    QList<QByteArray> sent; // service commands and display steps, in order
    PlayState after;
};

class PlayerCommandTable : public PlayerTest, public ::testing::WithParamInterface<CommandCase> {};

// One command from one state: what reaches the service and the display, in order, and the
// state after. With a device open its commands name "/m/a.mp3".
TEST_P(PlayerCommandTable, SendsAndEndsAsTheRowSays) {
    const CommandCase &c = GetParam();
    state.playState = c.before;
    if (c.deviceOpen)
        channel.deviceName = QStringLiteral("\"/m/a.mp3\"");
    QSignalSpy done(&player, &Player::commandDone);
    // The log may already hold entries from setup, so the size is taken first.
    const qsizetype from = service.commands.size();

    c.command(player);

    EXPECT_EQ(since(from), c.sent);
    EXPECT_EQ(player.playState(), c.after);
    // Exactly one commandDone per command, even for a row that sends nothing.
    EXPECT_EQ(done.count(), 1);
}

// Includes the double quotes, matching how the device name is set at the top of each row's test.
const QByteArray kDevice = "\"/m/a.mp3\"";

// Each row's name becomes its test name. Worked case jump_back_while_paused: the position query is
// answered 30000, and jumpBy(-10000) gives a seek to 20000, then play. The rows without a device
// still send seek, pause and play, but they name an empty device, hence "seek  to 0" with two
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Rows, PlayerCommandTable,
    ::testing::Values(CommandCase{"pause_while_playing",
                                  PlayState::Playing,
                                  true,
                                  [](Player &p) { p.togglePause(); },
                                  {"pause " + kDevice, "[hold]"},
                                  PlayState::Paused},
                      CommandCase{"go_on_while_paused",
                                  PlayState::Paused,
                                  true,
                                  [](Player &p) { p.togglePause(); },
                                  {"play " + kDevice, "[follow]"},
                                  PlayState::Playing},
                      CommandCase{"toggle_with_nothing_loaded",
                                  PlayState::NoMedia,
                                  false,
                                  [](Player &p) { p.togglePause(); },
                                  {},
                                  PlayState::NoMedia},
                      CommandCase{"restart_while_paused",
                                  PlayState::Paused,
                                  true,
                                  [](Player &p) { p.restart(); },
                                  {"seek " + kDevice + " to 0", "play " + kDevice, "[follow]"},
                                  PlayState::Playing},
                      CommandCase{"stop_while_playing",
                                  PlayState::Playing,
                                  true,
                                  [](Player &p) { p.stop(); },
                                  {"seek " + kDevice + " to 0", "pause " + kDevice, "[rewind]",
                                   "[refresh]", "[hold]"},
                                  PlayState::Paused},
                      CommandCase{"stop_with_nothing_loaded",
                                  PlayState::NoMedia,
                                  false,
                                  [](Player &p) { p.stop(); },
                                  {"seek  to 0", "pause ", "[rewind]", "[refresh]", "[hold]"},
                                  PlayState::Paused},
                      CommandCase{"jump_back_while_paused",
                                  PlayState::Paused,
                                  true,
                                  [](Player &p) { p.jumpBy(-10000); },
                                  {"status " + kDevice + " position",
                                   "seek " + kDevice + " to 20000", "play " + kDevice, "[follow]",
                                   "[refresh]"},
                                  PlayState::Playing},
                      CommandCase{"jump_with_nothing_loaded",
                                  PlayState::NoMedia,
                                  false,
                                  [](Player &p) { p.jumpTo(5000); },
                                  {"seek  to 5000", "play ", "[refresh]"},
                                  PlayState::NoMedia},
                      CommandCase{"end_the_video",
                                  PlayState::Playing,
                                  true,
                                  [](Player &p) { p.endVideo(); },
                                  {"[close video]", "close " + kDevice},
                                  PlayState::NoMedia}),
    [](const auto &info) { return std::string(info.param.name); });

// Expects the display steps (close the video window, title, follow, refresh) before "open", then
// length, time format, seek to 0, play and volume, in exactly this order.
TEST_F(PlayerTest, OpenFileClosesShowsTitleAndPlaysInOrder) {
    // A real file is written first; AMissingFileOpensNoDevice shows that a path with no file sends
    // no open.
    const QString path = writeFileIn(dir, QStringLiteral("song.mp3"), QByteArray(300, 's'));
    // The device name is the path in double quotes, the same form as kDevice.
    const QByteArray device = '"' + path.toUtf8() + '"';
    QSignalSpy opening(&player, &Player::fileOpening);

    player.openFile(path, QStringLiteral("song.mp3"));

    EXPECT_EQ(service.commands,
              (QList<QByteArray>{
                  "[close video]", "[title song.mp3]", "[follow]", "[refresh]", "open " + device,
                  "status " + device + " length", "set " + device + " time format milliseconds",
                  "seek " + device + " to 0", "play " + device, "set " + device + " volume 0"}));
    EXPECT_EQ(player.playState(), PlayState::Playing);
    EXPECT_FALSE(player.videoMode());
    EXPECT_EQ(player.filePath(), path);
    EXPECT_EQ(player.title(), QStringLiteral("song.mp3"));
    // fileOpening is emitted once per openFile.
    EXPECT_EQ(opening.count(), 1);
}

// A video: the window's surface is asked for and bound; the next open, of a song, first ends
// the video (NoMedia, then Playing again).
TEST_F(PlayerTest, AVideoBindsTheSurfaceAndTheNextOpenEndsIt) {
    // The upper-case extension still counts as video, as the PlayerPaths cases show for mixed
    // case.
    const QString clip = writeFileIn(dir, QStringLiteral("clip.AVI"), QByteArray(300, 'v'));
    player.openFile(clip, QStringLiteral("clip.AVI"));
    // Stops here, because the later checks only make sense for a video.
    ASSERT_TRUE(player.videoMode());
    const QByteArray device = '"' + clip.toUtf8() + '"';
    EXPECT_TRUE(service.commands.contains("[show video]"));
    // Binds the handle returned by RecordingDisplay::showVideoWindow to this device.
    EXPECT_TRUE(service.commands.contains("window " + device + " handle 77"));

    const QString song = writeFileIn(dir, QStringLiteral("song.mp3"), QByteArray(300, 's'));
    const qsizetype from = service.commands.size();
    player.openFile(song, QStringLiteral("song.mp3"));
    const QList<QByteArray> sent = since(from);
    // Guards the two index reads below.
    ASSERT_GE(sent.size(), 2);
    // The video device is closed before its window.
    EXPECT_EQ(sent[0], "close " + device);
    EXPECT_EQ(sent[1], "[close video]");
    EXPECT_FALSE(player.videoMode());
    EXPECT_EQ(player.playState(), PlayState::Playing);
}

// A missing file: the command runs up to the open, which sends nothing, and the player says it
// plays with nothing open, as the window always has.
TEST_F(PlayerTest, AMissingFileOpensNoDevice) {
    // Nothing is written at this path, so the file does not exist.
    player.openFile(dir.filePath(QStringLiteral("gone.mp3")), QStringLiteral("gone.mp3"));
    EXPECT_FALSE(player.mediaOpen());
    // Checks every logged command, not just the last one, since no open of any kind may appear.
    for (const QByteArray &command : service.commands)
        EXPECT_FALSE(command.startsWith("open ")) << command.toStdString();
}

// A file the service refuses shows its box; a good file opened from outside while the box is up
// opens after the refused one is closed, and plays on.
TEST_F(PlayerTest, AnOpenArrivingDuringTheRefusalBoxRunsAfterIt) {
    const QString bad = writeFileIn(dir, QStringLiteral("bad.mp3"), QByteArray(300, 'b'));
    const QString good = writeFileIn(dir, QStringLiteral("good.mp3"), QByteArray(300, 'g'));
    // Only good.mp3's length gets a value. Every other command, including bad.mp3's length query,
    // gets an empty reply, and returning true keeps the replies map out of it.
    service.responder = [&](const QByteArray &command, QByteArray &reply) {
        reply = command.contains("good.mp3") && command.endsWith(" length") ? "60000" : "";
        return true;
    };
    // Runs the second openFile from inside showPlainMessage, nested within the openFile call for
    // bad.mp3.
    display.duringMessage = [&] { player.openFile(good, QStringLiteral("good.mp3")); };

    player.openFile(bad, QStringLiteral("bad.mp3"));

    const QByteArray badDevice = '"' + bad.toUtf8() + '"';
    const QByteArray goodDevice = '"' + good.toUtf8() + '"';
    // indexOf gives -1 when the entry is absent, which the ASSERT below rejects.
    const qsizetype closedBad = service.commands.indexOf("close " + badDevice);
    const qsizetype openedGood = service.commands.indexOf("open " + goodDevice);
    ASSERT_GE(closedBad, 0);
    EXPECT_GT(openedGood, closedBad);
    // The outer command, resuming after the box, must not close the file opened during it.
    EXPECT_FALSE(service.commands.contains("close " + goodDevice));
    EXPECT_EQ(player.deviceName(), QString::fromUtf8(goodDevice));
    EXPECT_EQ(player.playState(), PlayState::Playing);
    EXPECT_EQ(player.title(), QStringLiteral("good.mp3"));
}

// A stop is "stopped" until anything plays again.
TEST_F(PlayerTest, AStopLastsUntilPlayingAgain) {
    // Sets up a loaded, playing file directly, the same way deviceOpen does in the table rows.
    channel.deviceName = QStringLiteral("\"/m/a.mp3\"");
    state.playState = PlayState::Playing;
    player.stop();
    EXPECT_TRUE(player.stoppedAtStart());
    // From Paused, togglePause plays again, which clears the flag.
    player.togglePause();
    EXPECT_FALSE(player.stoppedAtStart());
    player.stop();
    // A jump from Paused also plays (see jump_back_while_paused), so it clears the flag too.
    player.jumpBy(1000);
    EXPECT_FALSE(player.stoppedAtStart());
}

TEST(PlayerPaths, TitlesAndVideoExtensions) {
    // The second case shows that a path whose only slash comes first is kept whole, slash
    // included.
    EXPECT_EQ(Player::titleOfPath(QStringLiteral("/m/a.mp3")), QStringLiteral("a.mp3"));
    EXPECT_EQ(Player::titleOfPath(QStringLiteral("/a.mp3")), QStringLiteral("/a.mp3"));
    EXPECT_EQ(Player::titleOfPath(QStringLiteral("a.mp3")), QStringLiteral("a.mp3"));
    // Video extensions are matched whatever their case.
    for (const char *video : {"/v/A.MPG", "x.mpeg", "x.mpe", "x.avi", "x.Wmv"})
        EXPECT_TRUE(Player::isVideoPath(QLatin1String(video))) << video;
    // Only the extension at the end of the name counts: ".avi" in a folder name, ".mpeg" before
    // ".mp3", or a leading ".avi-" does not make a path a video, and neither does a name with no
    // extension.
    for (const char *audio : {"/v/a.mpeg.mp3", "/v.avi/song", "/x/.avi-stuff/a", "noext"})
        EXPECT_FALSE(Player::isVideoPath(QLatin1String(audio))) << audio;
}

} // namespace
} // namespace quillbox::testing
