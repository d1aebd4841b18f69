/*
 * Checks openFile against the fake media service and scripted dialog. The service records every
 * command in order, so tests compare slices of it by index; playable scripts a length reply for
 * one path. The cases cover the exact command order of an open and of a second open, a huge name
 * cut for display, cancelled dialogs with and without a file playing, a file the service rejects,
 * a missing file, a file shorter than a tag tail, and deciding on video from the extension.
 */
#include "control_window/control_window_fixture.h"
#include "support/test_names.h"

#include <QLabel>
#include <QTimer>

namespace quillbox::testing {
namespace {

TEST_F(ControlWindowTest, OpenFileSendsTheOpeningSequenceAfterOneTickOfRejectedQueries) {
    const QString path = writeFile("a.mp3", QByteArray(300, 'x'));
    const QByteArray alias = '"' + path.toUtf8() + '"';
    // The service answers length queries for this path with 245000 ms.
    playable(path, 245000);
    // Two choices: one for each openFile call below.
    dialog.choices = {path, path};
    ControlWindow &f = load();

    f.openFile();

    QList<QByteArray> sent = service.commands;
    // The tick runs before anything is open: its queries name no device.
    qsizetype firstOpen = sent.indexOf("open " + alias);
    // Greater than 0 requires at least one rejected query before the open; -1 (no open) also
    // fails.
    ASSERT_GT(firstOpen, 0);
    for (const QByteArray &query : sent.mid(0, firstOpen))
        EXPECT_TRUE(query == "status  position" || query == "status  length") << query.data();
    // The exact order is open, a length query, the time format, seek to 0, play, then volume 0.
    EXPECT_EQ(
        sent.mid(firstOpen),
        (QList<QByteArray>{"open " + alias, "status " + alias + " length",
                           "set " + alias + " time format milliseconds", "seek " + alias + " to 0",
                           "play " + alias, "set " + alias + " volume 0"}));
    // The device is named by the quoted path, the same alias every command uses.
    EXPECT_EQ(channel.deviceName, QString::fromUtf8(alias));
    EXPECT_EQ(f.titleLabel->text(), "a.mp3");
    EXPECT_EQ(state.playState, PlayState::Playing);
    EXPECT_TRUE(f.tickTimer->isActive());

    // The next open closes the current device first.
    const qsizetype before = service.commands.size();
    f.openFile();
    // value() returns an empty array past the end, so a missing command fails the check instead of
    // indexing out of range.
    EXPECT_EQ(service.commands.value(before), "close " + alias);
}

// A name of megabytes (any bus client can hand one over) reaches the window system cut short:
// the caption and the title label keep its beginning.
TEST_F(ControlWindowTest, AHugeNameIsCutWhereTheWindowSystemSeesIt) {
    ControlWindow &f = load();
    const QString huge = QStringLiteral("/m/") + QString(8 * 1024 * 1024, u'a') + ".mp3";
    // The file is opened on the player directly, with no dialog; the window is expected to pick up
    // the new name.
    player.openFile(huge, Player::titleOfPath(huge));
    // The caption may exceed the label's limit since it carries " |" and more before the cut path;
    // both keep the start of the name.
    EXPECT_LE(f.windowTitle().size(), 4200);
    EXPECT_TRUE(f.windowTitle().contains(QStringLiteral(" |/m/aaaa")));
    EXPECT_LE(f.titleLabel->text().size(), 4096);
    EXPECT_TRUE(f.titleLabel->text().startsWith(QStringLiteral("aaaa")));
    // Only the display is cut; the player keeps the full 8 Mi-character path.
    EXPECT_EQ(player.filePath(), huge);
}

TEST_F(ControlWindowTest, CancelledDialogLeavesThePlayingFileAlone) {
    const QString path = writeFile("a.mp3", QByteArray(300, 'x'));
    playable(path, 245000);
    // The second showOpen returns false, as a cancel would.
    dialog.choices = {path, std::nullopt};
    ControlWindow &f = load();
    f.openFile();
    const qsizetype before = service.commands.size();
    const QString caption = f.windowTitle();

    f.openFile();

    EXPECT_EQ(dialog.shown, 2);
    // An unchanged count proves the cancel sent nothing, not even a status query.
    EXPECT_EQ(service.commands.size(), before) << "nothing closed, reopened or queried";
    EXPECT_EQ(player.filePath(), path);
    EXPECT_EQ(f.titleLabel->text(), "a.mp3");
    EXPECT_EQ(f.windowTitle(), caption);
    EXPECT_EQ(state.playState, PlayState::Playing);
    EXPECT_TRUE(f.tickTimer->isActive());
    EXPECT_FALSE(channel.deviceName.isEmpty());
}

TEST_F(ControlWindowTest, CancelledDialogBeforeAnyChoiceKeepsTheIdleWindow) {
    dialog.choices = {std::nullopt};
    ControlWindow &f = load();
    f.openFile();
    EXPECT_EQ(state.playState, PlayState::NoMedia);
    EXPECT_EQ(f.titleLabel->text(), ControlWindow::aboutText());
    EXPECT_FALSE(f.tickTimer->isActive());
    // An empty command list also shows no tick ran, matching the inactive timer.
    EXPECT_TRUE(service.commands.isEmpty());
}

TEST_F(ControlWindowTest, FileTheServiceCannotPlayShowsTheMessageAndPlaysNothing) {
    // playable is not called for this path, so no length reply is scripted for it.
    const QString path = writeFile("notes.mp3", QByteArray(300, 't'));
    dialog.choices = {path};
    ControlWindow &f = load();
    f.openFile();
    EXPECT_EQ(messages.plain, QStringList{"It's not MediaFile"});
    EXPECT_TRUE(channel.deviceName.isEmpty());
    EXPECT_TRUE(service.commands.contains("close \"" + path.toUtf8() + '"'));
    EXPECT_FALSE(service.commands.contains("play \"" + path.toUtf8() + '"'));
    // The file is closed and never played, yet the play state and the title are still expected to
    // be set as for an opened file.
    EXPECT_EQ(state.playState, PlayState::Playing);
    EXPECT_EQ(f.titleLabel->text(), "notes.mp3");
}

TEST_F(ControlWindowTest, MissingFileOpensNothingSilently) {
    // The file is never written, so it does not exist.
    dialog.choices = {dir.filePath("gone.mp3")};
    ControlWindow &f = load();
    f.openFile();
    EXPECT_TRUE(messages.plain.isEmpty());
    for (const QByteArray &command : service.commands)
        EXPECT_FALSE(command.startsWith("open")) << command.data();
    EXPECT_EQ(f.titleLabel->text(), "gone.mp3");
    EXPECT_EQ(state.playState, PlayState::Playing);
}

// Playback has started when the tail cannot be read: the command's trap ends it there, so the
// volume command never goes, and nothing crashes.
TEST_F(ControlWindowTest, FileShorterThanItsTagTailEndsTheCommandThroughItsTrap) {
    // 127 bytes is one short of the 128-byte ID3v1 tail.
    const QString path = writeFile("tiny.mp3", QByteArray(127, 'x'));
    const QByteArray alias = '"' + path.toUtf8() + '"';
    playable(path, 1000);
    dialog.choices = {path};
    load().openFile();
    // Play is the last command: the volume command that follows it in a normal open is never sent.
    EXPECT_EQ(service.commands.last(), "play " + alias);
    EXPECT_EQ(state.playState, PlayState::Playing);
    EXPECT_EQ(channel.deviceName, QString::fromUtf8(alias));
}

struct VideoCase {
    const char *name;
    const char *path;
    bool video;
};

class VideoDetection : public ControlWindowTest, public ::testing::WithParamInterface<VideoCase> {};

// The file's own extension decides, without regard to case; video runs without tickTimer.
TEST_P(VideoDetection, LooksAtTheFilesOwnExtension) {
    // The paths need not exist; only the name is examined.
    dialog.choices = {QString::fromUtf8(GetParam().path)};
    ControlWindow &f = load();
    f.openFile();
    EXPECT_EQ(state.videoMode, GetParam().video);
    EXPECT_EQ(f.tickTimer->isActive(), !GetParam().video);
}

// Positive cases vary case and path style; negative cases put a video word in a folder, before
// another extension or without a dot, or use a longer extension.
INSTANTIATE_TEST_SUITE_P(
    Names, VideoDetection,
    ::testing::Values(VideoCase{"windows_path_upper_case", "C:\\clips\\A.MPG", true},
                      VideoCase{"bare_name_upper_case", "MVI_0001.AVI", true},
                      VideoCase{"mpeg", "/v/clip.mpeg", true},
                      VideoCase{"mpe", "/v/clip.mpe", true},
                      VideoCase{"wmv_mixed_case", "/v/clip.WmV", true},
                      VideoCase{"video_word_inside_name", "/c/a.mpeg.mp3", false},
                      VideoCase{"video_word_in_folder", "/home/me/.avi-stuff/song.mp3", false},
                      VideoCase{"no_extension", "/v/avi", false},
                      VideoCase{"longer_extension", "/v/clip.avix", false},
                      VideoCase{"audio", "/m/song.wma", false}),
    testing::RowName());

} // namespace
} // namespace quillbox::testing
