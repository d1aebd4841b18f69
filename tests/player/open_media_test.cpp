/*
 * Drives openMedia against a fake media service and a host that records what it is asked to show.
 * Each test checks the exact commands sent, the channel's device name, the tags left in the player
 * state and the host's messages. Files are written into a scratch folder, and the fake is told
 * what length to report for each file's status query, which decides between playing and refusing.
 * Cases cover refusals before and after opening, video window binding, short files, odd names and
 * where tags come from.
 */
#include "player/open_media.h"

#include "media/open_file_error.h"
#include "support/fake_media_service.h"
#include "support/id3v1_tail.h"
#include "support/shared_fixtures.h"
#include "support/temp_files.h"
#include "text/file_names.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>

namespace quillbox {
namespace {

// Collects plain messages in order and counts video-window requests, answering each with handle.
// Left at 0, no window or put command is sent, as the test on the device's own window shows.
class RecordingHost : public OpenMediaHost {
public:
    QStringList messages;
    int videoWindowsShown = 0;
    std::uint64_t handle = 0;

    void showPlainMessage(const QString &text) override { messages << text; }
    std::uint64_t showVideoWindow() override {
        ++videoWindowsShown;
        return handle;
    }
};

class OpenMediaTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    testing::FakeMediaService service;
    MediaChannel channel{service};
    PlayerState state;
    RecordingHost host;

    QString makeFile(const QString &name, const QByteArray &bytes) {
        return testing::writeFileIn(dir, name, bytes);
    }

    // The service reports `length` for the device opened under `path`.
    void reportLength(const QString &path, const QByteArray &length) {
        // The fake answers by exact command bytes, so the key is built with the path quoted and
        // encoded the same way the expected commands are.
        service.replies[fileNameBytes("status \"" + path + "\" length")] = length;
    }
};

TEST_F(OpenMediaTest, PlaysFromTheStartAndReadsTheTail) {
    const QString path =
        makeFile("song.mp3", QByteArray(1000, 'x') +
                                 testing::id3v1Tail({{testing::Id3v1Field::Title, "Title"}}));
    reportLength(path, "245000");
    // Seeding all five tags with old values shows that the open replaces every field, not only the
    // tail's title.
    state.tags = {"old", "old", "old", "old", "old"};

    EXPECT_TRUE(openMedia(path, channel, state, host));

    const QByteArray a = QFile::encodeName('"' + path + '"');
    // The exact order is checked: the length is asked before the time format is set, and the seek
    // to 0 comes before play.
    EXPECT_EQ(service.commands, (QList<QByteArray>{"open " + a, "status " + a + " length",
                                                   "set " + a + " time format milliseconds",
                                                   "seek " + a + " to 0", "play " + a}));
    EXPECT_EQ(channel.deviceName, '"' + path + '"');
    EXPECT_EQ(state.tags, (Tags{"Title", "", "", "", ""}));
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_EQ(host.videoWindowsShown, 0);
}

TEST_F(OpenMediaTest, RefusesWhatIsNotAnOrdinaryFileSilently) {
    QDir(dir.path()).mkdir("folder.mp3");
    const QString hidden = makeFile(".hidden.mp3", QByteArray(200, 'x'));
    reportLength(hidden, "1000");
    // The cases are an empty path, a missing file, a folder, a dot-named file and a wildcard
    // pattern. The dot-named file has a length reply, so its refusal comes from the name alone,
    // and each case still clears the old tags.
    for (const QString &path : {QString(), dir.filePath("missing.mp3"), dir.filePath("folder.mp3"),
                                hidden, dir.filePath("*.mp3")}) {
        state.tags = {"old", "old", "old", "old", "old"};
        EXPECT_FALSE(openMedia(path, channel, state, host)) << path.toStdString();
        EXPECT_EQ(state.tags, Tags{}) << path.toStdString();
    }
    EXPECT_TRUE(service.commands.isEmpty());
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_TRUE(channel.deviceName.isEmpty());
}

TEST_F(OpenMediaTest, NoPositiveLengthShowsTheMessageAndCloses) {
    const QString path = makeFile("notes.mp3", "just some text, not audio");
    // An empty reply, zero and a negative length all count as no positive length. Each one opens,
    // asks the length and closes, with one message per case.
    for (const QByteArray &length : {QByteArray(), QByteArray("0"), QByteArray("-5")}) {
        service.commands.clear();
        reportLength(path, length);
        state.tags = {"old", "old", "old", "old", "old"};
        EXPECT_FALSE(openMedia(path, channel, state, host));
        // The refused file has no tags: an earlier song's must not stay on show.
        EXPECT_EQ(state.tags, Tags{});
        const QByteArray a = QFile::encodeName('"' + path + '"');
        EXPECT_EQ(service.commands,
                  (QList<QByteArray>{"open " + a, "status " + a + " length", "close " + a}));
        EXPECT_TRUE(channel.deviceName.isEmpty());
    }
    EXPECT_EQ(host.messages, QStringList(3, QStringLiteral("It's not MediaFile")));
}

TEST_F(OpenMediaTest, VideoIsBoundToTheVideoWindowBeforePlaying) {
    const QString path = makeFile("clip.avi", QByteArray(500, 'v'));
    reportLength(path, "3000");
    state.videoMode = true;
    // 0x2a00007 is 44040199 in decimal, the form the window command is expected to carry.
    host.handle = 0x2a00007;

    EXPECT_TRUE(openMedia(path, channel, state, host));
    const QByteArray a = QFile::encodeName('"' + path + '"');
    // mid(3) skips the open, the length query and the time-format command, leaving window binding
    // ahead of the seek and play.
    EXPECT_EQ(service.commands.mid(3),
              (QList<QByteArray>{"window " + a + " handle 44040199", "put " + a + " destination",
                                 "seek " + a + " to 0", "play " + a}));
}

TEST_F(OpenMediaTest, VideoWithoutAWindowKeepsTheDevicesOwn) {
    const QString path = makeFile("clip.wmv", QByteArray(500, 'v'));
    reportLength(path, "3000");
    state.videoMode = true;
    EXPECT_TRUE(openMedia(path, channel, state, host));
    EXPECT_EQ(host.videoWindowsShown, 1);
    for (const QByteArray &command : service.commands)
        EXPECT_FALSE(command.startsWith("window") || command.startsWith("put")) << command.data();
}

TEST_F(OpenMediaTest, ShortFileFailsAfterPlaybackStarted) {
    // 127 bytes is one short of a 128-byte ID3v1 tail. Playback has already started when the error
    // is thrown, and the tags are still cleared.
    const QString path = makeFile("tiny.mid", QByteArray(127, 'm'));
    reportLength(path, "2000");
    state.tags.title = "old";
    EXPECT_THROW(openMedia(path, channel, state, host), OpenFileError);
    EXPECT_TRUE(service.commands.last().startsWith("play "));
    EXPECT_EQ(state.tags, Tags{});
}

TEST_F(OpenMediaTest, FileOfExactlyATailIsReadFromItsStart) {
    const QString path =
        makeFile("tag.mp3", testing::id3v1Tail({{testing::Id3v1Field::Title, "Only a tag"}}));
    // The file is exactly one tail long, so the tail starts at offset 0.
    reportLength(path, "10");
    EXPECT_TRUE(openMedia(path, channel, state, host));
    EXPECT_EQ(state.tags.title, QStringLiteral("Only a tag"));
}

TEST_F(OpenMediaTest, OddNamesReachTheServiceWholeInsideTheQuotes) {
    const QString path = makeFile(QString::fromUtf8("a \"quoted\" 日本.mp3"), QByteArray(300, 'x'));
    reportLength(path, "1000");
    EXPECT_TRUE(openMedia(path, channel, state, host));
    EXPECT_EQ(service.commands.first(), "open " + QFile::encodeName('"' + path + '"'));
}

// Names that are not UTF-8 (Latin-1, Shift-JIS): the file is found, named to the service by its
// own bytes, and its tags are read.
TEST_F(OpenMediaTest, NamesThatAreNotUtf8ReachTheFileAndTheServiceAsTheirBytes) {
    for (const QByteArray &name : {QByteArray("caf\xe9.mp3"), QByteArray("\x93\xfa\x96\x7b.mid")}) {
        const QByteArray bytes = QFile::encodeName(dir.path()) + '/' + name;
        QFile file;
        // The file is created with ::open on the raw bytes so that no text encoding touches its
        // name; QFile only takes over the descriptor to write and close it.
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        file.write(QByteArray(300, 'x') + testing::id3v1Tail({{testing::Id3v1Field::Title, "T"}}));
        file.close();

        const QString path = fileNameText(bytes);
        reportLength(path, "1000");
        service.commands.clear();
        EXPECT_TRUE(openMedia(path, channel, state, host)) << name.toHex().data();
        // The open command must carry the name's own bytes between the quotes, not a re-encoding
        // of them.
        EXPECT_EQ(service.commands.value(0), "open \"" + bytes + '"');
        EXPECT_EQ(state.tags.title, "T");
        // Closing between rows lets each file be opened on a clear channel.
        channel.close();
    }
}

// Without an ID3v1 tail or RMP3 INFO list the tags the file carries fill the box; beside a tail
// they are not read at all, so the tail's fields show exactly as before.
TEST_F(OpenMediaTest, CarriedTagsFillTheBoxOnlyWithoutATailOrRmp3Info) {
    struct Case {
        const char *file;
        Tags expected;
    };
    for (const Case &c :
         {Case{"tags/id3v2_3.mp3", {"Song Three", "Artist Three", "Album Three", "2001", ""}},
          Case{"tags/tagged.wma", {"Wma Title", "Wma Artist", "Wma Album", "2003", "Wma note"}},
          Case{"tags/id3v1_beside_id3v2.mp3", {"V1 Title", "", "", "", ""}},
          Case{"media/tone_riff.mp3", {"Tone A", "Quillbox", "", "", ""}}}) {
        const QString path = testing::fixturesDir() + '/' + c.file;
        reportLength(path, "1000");
        EXPECT_TRUE(openMedia(path, channel, state, host)) << c.file;
        EXPECT_EQ(state.tags, c.expected) << c.file;
        channel.close();
    }
}

} // namespace
} // namespace quillbox
