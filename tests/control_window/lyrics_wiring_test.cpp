/*
 * Checks how a song's lyric file drives the title label. SetUp installs a responder that answers
 * every position query with the current positionMs and length queries with 60000, so a test moves
 * time by setting positionMs and then calling tick or toggleLayout. openSongWithLyrics writes
 * song.mp3 and song.lrc into the temporary folder and opens the song through the scripted dialog.
 * The cases cover line changes on ticks, finding the line again after a layout change, splitting a
 * wide line, a 150-line file and a lyric file whose read fails.
 */
#include "control_window/control_window_fixture.h"

#include <QLabel>
#include <QTimer>

namespace quillbox::testing {
namespace {

// Positions the service reports change over a test; lengths stay at 60 s.
class ControlWindowLyricsTest : public ControlWindowTest {
protected:
    int positionMs = 0;

    void SetUp() override {
        service.responder = [this](const QByteArray &command, QByteArray &reply) {
            if (command.startsWith("status ") && command.endsWith(" position")) {
                reply = QByteArray::number(positionMs);
                return true;
            }
            if (command.startsWith("status ") && command.endsWith(" length")) {
                // "status  length" names no device; it is the query sent before anything is open,
                // and it gets an empty reply.
                reply = command == "status  length" ? QByteArray() : QByteArray("60000");
                return true;
            }
            return false;
        };
    }

    // The song and its lyric file, opened through the dialog.
    ControlWindow &openSongWithLyrics(const QByteArray &lyrics) {
        const QString song = writeFile("song.mp3", QByteArray(400, 's'));
        // No path to this file is ever passed; the tests rely on the window finding song.lrc next
        // to song.mp3.
        writeFile("song.lrc", lyrics);
        dialog.choices = {song};
        ControlWindow &f = load();
        f.openFile();
        return f;
    }
};

TEST_F(ControlWindowLyricsTest, TickShowsEachLineWhenItsTimeComes) {
    ControlWindow &f = openSongWithLyrics("[00:01.00]one\r\n[00:05.00]two\r\n[00:09.00]three\r\n");
    EXPECT_EQ(f.titleLabel->text(), "song.mp3") << "the title stays until the first line's time";

    // 500 ms comes before the first stamp at 1000 ms, so the title is unchanged; at exactly 1000
    // the line shows, so a line's own time already counts.
    positionMs = 500;
    f.tick();
    EXPECT_EQ(f.titleLabel->text(), "song.mp3");
    positionMs = 1000;
    f.tick();
    EXPECT_EQ(f.titleLabel->text(), "one");
    positionMs = 6000;
    f.tick();
    EXPECT_EQ(f.titleLabel->text(), "two");
    positionMs = 20000;
    f.tick();
    EXPECT_EQ(f.titleLabel->text(), "three");
    // After a tick has shown the third line, index is 3, one past that line; the layout test below
    // expects 1 while "two" (the second line) is shown.
    EXPECT_EQ(player.lyricTable().index, 3);
}

TEST_F(ControlWindowLyricsTest, LayoutChangeFindsTheCurrentLineAgain) {
    ControlWindow &f = openSongWithLyrics("[00:01.00]one\n[00:05.00]two\n[00:09.00]three\n");
    // No tick is run here: the layout change itself asks for the position and looks the line up.
    positionMs = 6000;
    f.toggleLayout();
    EXPECT_EQ(f.titleLabel->text(), "two");
    EXPECT_EQ(player.lyricTable().index, 1);
}

TEST_F(ControlWindowLyricsTest, WideLineSplitsOnlyInTheLargeLayout) {
    const QString wide = QStringLiteral("a rather long lyric line that cannot fit the label");
    // The wide line is stamped at 0 so it is current at once; the 30 s line keeps it current at
    // position 0.
    ControlWindow &f = openSongWithLyrics("[00:00.00]" + wide.toUtf8() + "\n[00:30.00]end\n");
    positionMs = 0;
    f.toggleLayout(); // compact
    EXPECT_FALSE(f.largeLayout());
    EXPECT_EQ(f.titleLabel->text(), wide);

    f.toggleLayout(); // large again
    ASSERT_TRUE(f.largeLayout());
    // The line is 50 characters and a third of that is about 16.7; the first blank past it is at
    // index 19, so the first part is the 20 characters up to and including that blank.
    EXPECT_EQ(f.titleLabel->text(), "a rather long lyric \nline that cannot fit the label")
        << "split after the first blank beyond a third, CR LF drawn as one line break";
}

TEST_F(ControlWindowLyricsTest, LongLyricFileStillLetsTheMediaPlay) {
    // Line i is stamped at i/60 minutes and i%60 seconds, so at i seconds; the lines end in CR LF.
    QByteArray lyrics;
    for (int i = 0; i < 150; ++i)
        lyrics += QStringLiteral("[%1:%2.00]line %3\r\n")
                      .arg(i / 60, 2, 10, QLatin1Char('0'))
                      .arg(i % 60, 2, 10, QLatin1Char('0'))
                      .arg(i)
                      .toUtf8();
    ControlWindow &f = openSongWithLyrics(lyrics);
    const QByteArray alias = '"' + player.filePath().toUtf8() + '"';
    EXPECT_TRUE(service.commands.contains("play " + alias));
    // volume 0 as the last command shows the whole opening sequence ran even with a 150-line lyric
    // file.
    EXPECT_EQ(service.commands.last(), "set " + alias + " volume 0");
    EXPECT_EQ(player.lyricTable().count, 150);

    positionMs = 149500;
    f.toggleLayout();
    EXPECT_EQ(f.titleLabel->text(), "line 149");
}

// /proc/self/mem is an ordinary file whose read fails: a lyric file that cannot be read must
// not keep the song from opening and playing.
TEST_F(ControlWindowLyricsTest, UnreadableLyricFileLetsTheMediaPlayWithoutLyrics) {
    const QString song = writeFile("song.mp3", QByteArray(400, 's'));
    // The link is named song.lrc so the window finds it as the song's lyric file; ASSERT stops the
    // test if the link cannot be made.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), dir.filePath("song.lrc")));
    dialog.choices = {song};
    ControlWindow &f = load();
    f.openFile();
    const QByteArray alias = '"' + song.toUtf8() + '"';
    EXPECT_TRUE(service.commands.contains("play " + alias));
    EXPECT_EQ(service.commands.last(), "set " + alias + " volume 0");
    EXPECT_EQ(player.lyricTable().count, 0);
    positionMs = 5000;
    f.tick();
    // With no lyric lines, a tick at 5 s leaves the file name as the title.
    EXPECT_EQ(f.titleLabel->text(), "song.mp3");
}

} // namespace
} // namespace quillbox::testing
