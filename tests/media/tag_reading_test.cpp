/*
 * Tests the two tag decoders: bytesToText, which turns a byte range into text, taking zero bytes
 * as skipped and some bytes as the lead of a two-byte pair, and readId3v1Tail, which fills Tags
 * from a tag block of kId3v1TailSize bytes. Hand-built blocks from testing::id3v1Tail show how a
 * pair can run across field edges and how the track byte joins the comment. Real files are read
 * through fileTail and compared with expected slots, and, where ffprobe is installed, with what
 * ffprobe reports for the ASCII fields.
 */
#include "media/bytes_to_text.h"
#include "media/id3v1_tag.h"
#include "media/open_file_error.h"

#include "support/id3v1_tail.h"
#include "support/shared_fixtures.h"
#include "support/test_names.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace quillbox {
namespace {

// start and count are 16-bit, like the decoder's range.
struct BytesCase {
    const char *name;
    QByteArray bytes;
    std::int16_t start;
    std::int16_t count;
    QString expected;
};

class BytesToTextCases : public ::testing::TestWithParam<BytesCase> {};

TEST_P(BytesToTextCases, DecodesPairByPair) {
    const BytesCase &c = GetParam();
    EXPECT_EQ(bytesToText(c.bytes, c.start, c.count), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BytesToTextCases,
    ::testing::Values(BytesCase{"ascii", "Hello", 0, 5, QStringLiteral("Hello")},
                      BytesCase{"zero bytes are skipped, not ends", QByteArray("A\0B", 3), 0, 3,
                                QStringLiteral("AB")},
                      BytesCase{"trailing blanks stay", "ab  ", 0, 4, QStringLiteral("ab  ")},
                      BytesCase{"only zeros", QByteArray(4, '\0'), 0, 4, QString()},
                      BytesCase{"a pair", "\x82\xA0", 0, 2, QString::fromUtf8("あ")},
                      BytesCase{"a pair on the last index reads one byte past the range",
                                "x\x82\xA0", 1, 1, QString::fromUtf8("あ")},
                      BytesCase{"half-width katakana byte is taken as a pair", "\xB1\x41", 0, 2,
                                QString(QChar(0xFFFD))},
                      BytesCase{"latin-1 letter pairs with the next byte (a user-defined code)",
                                "Bj\xF6rk", 0, 5,
                                QStringLiteral("Bj") + QChar(0xE49A) + QStringLiteral("k")},
                      BytesCase{"a pair cut off at the end of the data", "a\x82", 0, 2,
                                QStringLiteral("a") + QChar(0xFFFD)},
                      BytesCase{"start inside the array", "xxABC", 2, 3, QStringLiteral("ABC")},
                      BytesCase{"count 0", "ABC", 0, 0, QString()}),
    testing::RowName());

// From 0, count 32767 fits; from 1, start plus count is 32768, one past the int16 maximum of
// 32767, and the call throws OpenFileError.
TEST(BytesToTextLimits, LastIndexPastSixteenBitsIsAnOverflow) {
    // 40000 bytes, so the data never runs out and only the index limit decides.
    const QByteArray big(40000, 'a');
    EXPECT_EQ(bytesToText(big, 0, 32767).size(), 32767);
    EXPECT_THROW(bytesToText(big, 1, 32767), OpenFileError);
}

using testing::id3v1Tail;
namespace Field = testing::Id3v1Field;

TEST(Id3v1Tail, FillsTheFiveSlots) {
    Tags tags;
    readId3v1Tail(id3v1Tail({{Field::Title, "Song"},
                             {Field::Artist, "Artist   "},
                             {Field::Album, "Album"},
                             {Field::Year, "1999"},
                             {Field::Comment, "Note"}}),
                  tags);
    // Tags is listed as title, artist, album, year, comment; the artist's trailing blanks are
    // kept.
    EXPECT_EQ(tags, (Tags{"Song", "Artist   ", "Album", "1999", "Note"}));
}

TEST(Id3v1Tail, PairOnAFieldsLastByteBorrowsTheNextFieldsFirst) {
    Tags tags;
    // Title byte 30 (offset 32) starts a pair with the artist's first byte 0xA0, which the
    // artist field decodes again on its own.
    QByteArray title(29, 'T');
    title += '\x82';
    readId3v1Tail(id3v1Tail({{Field::Title, title}, {Field::Artist, "\xA0rtist"}}), tags);
    EXPECT_EQ(tags.title, QString(29, 'T') + QString::fromUtf8("あ"));
    // The artist field starts again at its own first byte, and 0xA0 takes 'r' as its second byte,
    // giving U+FFFD followed by "tist".
    EXPECT_EQ(tags.artist, QChar(0xFFFD) + QStringLiteral("tist"));
}

TEST(Id3v1Tail, TrackNumberJoinsTheComment) {
    Tags tags;
    readId3v1Tail(id3v1Tail({{Field::Comment, "Comment"}, {Field::Track, QByteArray("\x07", 1)}}),
                  tags);
    // A track byte of 7 is appended to the comment as the character U+0007.
    EXPECT_EQ(tags.comment, QStringLiteral("Comment") + QChar(7));
    readId3v1Tail(
        id3v1Tail({{Field::Comment, "Comment"}, {Field::Track, "\x82"}, {Field::Genre, "\xA0"}}),
        tags);
    EXPECT_EQ(tags.comment, QStringLiteral("Comment") + QString::fromUtf8("あ"))
        << "track 130 pairs with the genre byte";
}

// kId3v1TailSize bytes of 'x' carry no tag marker, so the call must leave the slots alone.
TEST(Id3v1Tail, NoMarkerLeavesTheSlotsAlone) {
    Tags tags{"keep", "", "", "", ""};
    QByteArray noTag(kId3v1TailSize, 'x');
    readId3v1Tail(noTag, tags);
    EXPECT_EQ(tags.title, QStringLiteral("keep"));
}

QByteArray fileTail(const QString &path) {
    QFile file(path);
    // Returns an empty array when the file cannot be opened or is shorter than the tag block.
    if (!file.open(QIODevice::ReadOnly) || file.size() < kId3v1TailSize)
        return {};
    // The block is the last kId3v1TailSize bytes: seek to size minus that length and read exactly
    // that many.
    file.seek(file.size() - kId3v1TailSize);
    return file.read(kId3v1TailSize);
}

struct RealTagCase {
    const char *file;
    Tags expected;
};

class RealWorldTags : public ::testing::TestWithParam<RealTagCase> {};

TEST_P(RealWorldTags, ReadAsWritten) {
    const QString dir = testing::sharedFixturesDir();
    if (dir.isEmpty())
        GTEST_SKIP() << "shared fixtures folder absent";
    Tags tags;
    // The path joins the shared fixtures folder, "/tags/" and the row's file name.
    readId3v1Tail(fileTail(dir + "/tags/" + GetParam().file), tags);
    EXPECT_EQ(tags, GetParam().expected) << GetParam().file;
}

INSTANTIATE_TEST_SUITE_P(
    SharedFixtures, RealWorldTags,
    ::testing::Values(RealTagCase{"mpeg1_id3v1.mp3", {"some title", "", "", "", ""}},
                      RealTagCase{
                          "silence-44-s-v1.mp3",
                          {"Silence", "piman", "Quod Libet Test Data", "2004", QString(QChar(2))}},
                      RealTagCase{"id3v1-latin1.mp3",
                                  {"Play Dead", QStringLiteral("Bj") + QChar(0xE49A) + "k",
                                   "The Young Americans", "1993", QString(28, ' ') + QChar(0x0C)}},
                      RealTagCase{"id3v1_does_not_overwrite_id3v2.mp3",
                                  {"Time What Is Time", "Blind Guardian", "Somewhere Far Beyond",
                                   "1992", QString(QChar(1))}},
                      RealTagCase{"cbr.mp3", {}}, RealTagCase{"8bit_pcm.wav", {}}),
    testing::FileRowName());

// A peer's reading of the same tails: for the ASCII fields the texts must agree.
TEST(RealWorldTags, AsciiFieldsAgreeWithFfprobe) {
    const QString dir = testing::sharedFixturesDir();
    // Searches PATH; an empty result means ffprobe is not installed.
    const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
    if (dir.isEmpty() || ffprobe.isEmpty())
        GTEST_SKIP() << "needs the shared fixtures folder and ffprobe";
    for (const char *name :
         {"mpeg1_id3v1.mp3", "mpeg2_id3v1.mp3", "mpeg25_id3v1.mp3", "silence-44-s-v1.mp3"}) {
        const QString path = dir + "/tags/" + name;
        QProcess probe;
        // "-v quiet" keeps logs off standard output, so only the JSON is parsed.
        probe.start(ffprobe, {"-v", "quiet", "-show_entries", "format_tags", "-of", "json", path});
        // Fails the test if ffprobe does not finish within 20000 ms.
        ASSERT_TRUE(probe.waitForFinished(20000)) << name;
        const QJsonObject probed =
            QJsonDocument::fromJson(probe.readAllStandardOutput())["format"]["tags"].toObject();
        Tags tags;
        readId3v1Tail(fileTail(path), tags);
        EXPECT_EQ(tags.title, probed["title"].toString()) << name;
        EXPECT_EQ(tags.artist, probed["artist"].toString()) << name;
        EXPECT_EQ(tags.album, probed["album"].toString()) << name;
        // ffprobe reports the year under "date"; the comment is not compared.
        EXPECT_EQ(tags.year, probed["date"].toString()) << name;
    }
}

} // namespace
} // namespace quillbox
