#include "form1_fixture.h"

#include <QLabel>
#include <QTimer>

namespace quillbox::testing {
namespace {

TEST_F(Form1Test, OpenFileSendsTheOpeningSequenceAfterOneTickOfRejectedQueries) {
    const QString path = writeFile("a.mp3", QByteArray(300, 'x'));
    const QByteArray alias = '"' + path.toUtf8() + '"';
    playable(path, 245000);
    dialog.choices = {path, path};
    Form1 &f = load();

    f.OpenFile();

    QList<QByteArray> sent = service.commands;
    // The tick runs before anything is open: its queries name no device.
    qsizetype firstOpen = sent.indexOf("open " + alias);
    ASSERT_GT(firstOpen, 0);
    for (const QByteArray &query : sent.mid(0, firstOpen))
        EXPECT_TRUE(query == "status  position" || query == "status  length") << query.data();
    EXPECT_EQ(
        sent.mid(firstOpen),
        (QList<QByteArray>{"open " + alias, "status " + alias + " length",
                           "set " + alias + " time format milliseconds", "seek " + alias + " to 0",
                           "play " + alias, "set " + alias + " volume 0"}));
    EXPECT_EQ(channel.MediaAlias, QString::fromUtf8(alias));
    EXPECT_EQ(f.Label3->text(), "a.mp3");
    EXPECT_EQ(state.PlayState, 1);
    EXPECT_TRUE(f.Timer1->isActive());

    // The next open closes the current device first.
    const qsizetype before = service.commands.size();
    f.OpenFile();
    EXPECT_EQ(service.commands.value(before), "close " + alias);
}

TEST_F(Form1Test, CancelledDialogLeavesThePlayingFileAlone) {
    const QString path = writeFile("a.mp3", QByteArray(300, 'x'));
    playable(path, 245000);
    dialog.choices = {path, std::nullopt};
    Form1 &f = load();
    f.OpenFile();
    const qsizetype before = service.commands.size();
    const QString caption = f.windowTitle();

    f.OpenFile();

    EXPECT_EQ(dialog.shown, 2);
    EXPECT_EQ(service.commands.size(), before) << "nothing closed, reopened or queried";
    EXPECT_EQ(f.filePath(), path);
    EXPECT_EQ(f.Label3->text(), "a.mp3");
    EXPECT_EQ(f.windowTitle(), caption);
    EXPECT_EQ(state.PlayState, 1);
    EXPECT_TRUE(f.Timer1->isActive());
    EXPECT_FALSE(channel.MediaAlias.isEmpty());
}

TEST_F(Form1Test, CancelledDialogBeforeAnyChoiceKeepsTheIdleWindow) {
    dialog.choices = {std::nullopt};
    Form1 &f = load();
    f.OpenFile();
    EXPECT_EQ(state.PlayState, 0);
    EXPECT_EQ(f.Label3->text(), Form1::aboutText());
    EXPECT_FALSE(f.Timer1->isActive());
    EXPECT_TRUE(service.commands.isEmpty());
}

TEST_F(Form1Test, FileTheServiceCannotPlayShowsTheMessageAndPlaysNothing) {
    const QString path = writeFile("notes.mp3", QByteArray(300, 't'));
    dialog.choices = {path};
    Form1 &f = load();
    f.OpenFile();
    EXPECT_EQ(messages.plain, QStringList{"It's not MediaFile"});
    EXPECT_TRUE(channel.MediaAlias.isEmpty());
    EXPECT_TRUE(service.commands.contains("close \"" + path.toUtf8() + '"'));
    EXPECT_FALSE(service.commands.contains("play \"" + path.toUtf8() + '"'));
    EXPECT_EQ(state.PlayState, 1);
    EXPECT_EQ(f.Label3->text(), "notes.mp3");
}

TEST_F(Form1Test, MissingFileOpensNothingSilently) {
    dialog.choices = {dir.filePath("gone.mp3")};
    Form1 &f = load();
    f.OpenFile();
    EXPECT_TRUE(messages.plain.isEmpty());
    for (const QByteArray &command : service.commands)
        EXPECT_FALSE(command.startsWith("open")) << command.data();
    EXPECT_EQ(f.Label3->text(), "gone.mp3");
    EXPECT_EQ(state.PlayState, 1);
}

// Playback has started when the tail cannot be read: the command's trap ends it there, so the
// volume command never goes, and nothing crashes.
TEST_F(Form1Test, FileShorterThanItsTagTailEndsTheCommandThroughItsTrap) {
    const QString path = writeFile("tiny.mp3", QByteArray(127, 'x'));
    const QByteArray alias = '"' + path.toUtf8() + '"';
    playable(path, 1000);
    dialog.choices = {path};
    load().OpenFile();
    EXPECT_EQ(service.commands.last(), "play " + alias);
    EXPECT_EQ(state.PlayState, 1);
    EXPECT_EQ(channel.MediaAlias, QString::fromUtf8(alias));
}

struct VideoCase {
    const char *name;
    const char *path;
    bool video;
};

class VideoDetection : public Form1Test, public ::testing::WithParamInterface<VideoCase> {};

// The file's own extension decides, without regard to case; video runs without Timer1.
TEST_P(VideoDetection, LooksAtTheFilesOwnExtension) {
    dialog.choices = {QString::fromUtf8(GetParam().path)};
    Form1 &f = load();
    f.OpenFile();
    EXPECT_EQ(state.VideoMode, GetParam().video);
    EXPECT_EQ(f.Timer1->isActive(), !GetParam().video);
}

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
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace quillbox::testing
