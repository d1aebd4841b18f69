#include "media/carried_tags.h"
#include "media/undeclared_text.h"

#include "support/shared_fixtures.h"
#include "support/temp_files.h"
#include "support/test_names.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillbox {
namespace {

struct TextCase {
    const char *name;
    QByteArray bytes;
    QString expected;
};

class UndeclaredTextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(UndeclaredTextCases, ReadsAsItsBytesShow) {
    const TextCase &c = GetParam();
    EXPECT_EQ(undeclaredTagText(c.bytes), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, UndeclaredTextCases,
    ::testing::Values(
        TextCase{"ascii", "Title", QStringLiteral("Title")}, TextCase{"empty", "", QString()},
        TextCase{"latin-1 letters stay latin-1", "Bj\xF6rk", QString::fromUtf8("Björk")},
        TextCase{"cp932 kana and kanji", "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x5E\x83\x43",
                 QString::fromUtf8("日本語のタイ")},
        TextCase{"utf-8 under the latin-1 mark", "Caf\xC3\xA9", QString::fromUtf8("Café")},
        TextCase{"utf-8 kana is utf-8 although it holds 0x81", "\xE3\x81\x82",
                 QString::fromUtf8("あ")},
        TextCase{"ends at the first zero byte", QByteArray("abc\0def", 7), QStringLiteral("abc")},
        TextCase{"a lead byte at the end pairs with nothing, as in the tail", "ab\x82",
                 QStringLiteral("ab") + QChar(0xFFFD)}),
    testing::RowName());

TEST(UndeclaredText, TextPastSixteenBitsIsCutNotRefused) {
    QByteArray hiragana;
    for (int i = 0; i < 20000; ++i)
        hiragana += "\x82\xA0";
    QString text;
    EXPECT_NO_THROW(text = undeclaredTagText(hiragana));
    // 32767 bytes: 16383 pairs, then a lead byte whose pair is cut off.
    EXPECT_EQ(text, QString(16383, QChar(u'あ')) + QChar(0xFFFD));
}

QString tagFixture(const char *name) {
    return testing::fixturesDir() + QStringLiteral("/tags/") + QString::fromUtf8(name);
}

struct FileCase {
    const char *file;
    Tags expected;
};

class CarriedTagFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(CarriedTagFiles, FillTheFiveSlots) {
    Tags tags;
    readCarriedTags(tagFixture(GetParam().file), tags);
    EXPECT_EQ(tags, GetParam().expected) << GetParam().file;
}

const QString kCp932Title = QString::fromUtf8("日本語のタイトル");

// Made by tests/fixtures/make_tag_fixtures.sh.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, CarriedTagFiles,
    ::testing::Values(
        FileCase{"id3v2_3.mp3", {"Song Three", "Artist Three", "Album Three", "2001", ""}},
        FileCase{"id3v2_4.mp3",
                 {QString::fromUtf8("Café 日本"), "Artist Four", "Album Four", "2004", ""}},
        FileCase{"cp932_latin1.mp3",
                 {kCp932Title, QString::fromUtf8("Björk"), QString::fromUtf8("Café"), "",
                  QString::fromUtf8("コメント")}},
        FileCase{"ape.mp3",
                 {"Ape Title", QString::fromUtf8("Ápe Artist"), "Ape Album", "1999", "Ape note"}},
        FileCase{"id3v2_then_ape.mp3",
                 {"V2 Title", QString::fromUtf8("Ápe Artist"), "Ape Album", "1999", "Ape note"}},
        FileCase{"tagged.wma", {"Wma Title", "Wma Artist", "Wma Album", "2003", "Wma note"}},
        FileCase{"info.wav", {"Wave Title", "Wave Artist", "Wave Album", "2005", "Wave note"}},
        FileCase{"info.avi", {"Avi Title", "Avi Artist", "Avi Album", "2006", "Avi note"}},
        FileCase{"id3_and_info.wav", {"Id3 Title", QString::fromUtf8("歌手"), "", "1998", ""}}),
    testing::FileRowName());

class SharedCarriedTagFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(SharedCarriedTagFiles, ReadAsWritten) {
    const QString dir = testing::sharedFixturesDir();
    if (dir.isEmpty())
        GTEST_SKIP() << "shared fixtures folder absent";
    Tags tags;
    readCarriedTags(dir + "/tags/" + GetParam().file, tags);
    EXPECT_EQ(tags, GetParam().expected) << GetParam().file;
}

INSTANTIATE_TEST_SUITE_P(
    SharedFixtures, SharedCarriedTagFiles,
    ::testing::Values(
        FileCase{"cbr.mp3",
                 {"I Can Walk On Water I Can Fly", "Basshunter", "I Can Walk On Water I Can Fly",
                  "2007", "Ripped by THSLIVE"}},
        FileCase{"id3_genre_id_out_of_bounds.mp3",
                 {"01 GREAT BIG WHITE WORLD", "Manson", "MECHANICAL ANIMALS", "", ""}},
        FileCase{"test-tagged.wav", {"thetitle", "theartisst", "thealbum", "2014", "hello"}},
        FileCase{"test-riff-tags.wav", {"thetitle", "theartisst", "", "2014", "hello"}},
        FileCase{"riff_extra_zero.wav",
                 {"Mission Bass", "B.O.S.E.", "808 Bass Express", "1996", ""}},
        // Its ID3v2 chunk and its INFO list name different titles: ID3v2 goes first.
        FileCase{"id3_header_with_a_zero_byte.wav", {"Stacked", "Purpley", "prototypes", "", ""}},
        FileCase{"mp3_audio.wav", {}}, FileCase{"no_audio_data_uncompressed.wav", {}},
        FileCase{"empty_file.mp3", {}}, FileCase{"incomplete.mp3", {}},
        FileCase{"invalid_file.wav", {}}, FileCase{"invalid_file_larger.mp3", {}}),
    testing::FileRowName());

// ffmpeg's encoder name and the like are no tags of the user's; MIDI, AU, MPEG program streams
// and RMP3 (read by the RIFF INFO reader) carry none this reader looks for.
TEST(CarriedTags, UntaggedFilesFillNothing) {
    const QDir media(testing::fixturesDir() + QStringLiteral("/media"));
    const QStringList names = media.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        Tags tags;
        readCarriedTags(media.filePath(name), tags);
        EXPECT_EQ(tags, Tags{}) << name.toStdString();
    }
}

TEST(CarriedTags, SlotsAlreadyFilledByTheTailOrRmp3InfoStayExactly) {
    Tags tags{"", "", "", "", "  "};
    readCarriedTags(tagFixture("id3v2_3.mp3"), tags);
    EXPECT_EQ(tags, (Tags{"", "", "", "", "  "}));
}

TEST(CarriedTags, MissingFileFillsNothing) {
    Tags tags;
    readCarriedTags(tagFixture("no_such_file.mp3"), tags);
    readCarriedTags(testing::fixturesDir(), tags);
    EXPECT_EQ(tags, Tags{});
}

// A text cut short by the file's end: the start of the whole text, a pair cut in two showing as
// the undefined-code character.
bool isStartOf(QString cut, const QString &whole) {
    if (cut.endsWith(QChar(0xFFFD)))
        cut.chop(1);
    return whole.startsWith(cut);
}

// The files cut at every length: the reader never crashes, and a tag cut short gives the start
// of its texts, never garbage. Where the cut removes a tag or frame that went first, a later one
// fills the slot (an INFO title for the ID3v2 chunk's, a described comment for the user's, a
// UTF-8 text cut inside a character reads as Latin-1): those files are only read.
TEST(CarriedTags, FilesCutAnywhereGiveTheStartOfTheirTexts) {
    struct CutCase {
        const char *file;
        bool startsOnly;
    };
    for (const CutCase c :
         {CutCase{"id3v2_3.mp3", true}, CutCase{"id3v2_4.mp3", true}, CutCase{"ape.mp3", true},
          CutCase{"id3v2_then_ape.mp3", true}, CutCase{"tagged.wma", true},
          CutCase{"info.wav", true}, CutCase{"info.avi", true}, CutCase{"cp932_latin1.mp3", false},
          CutCase{"id3_and_info.wav", false}}) {
        QFile file(tagFixture(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.file;
        const QByteArray bytes = file.readAll();
        Tags whole;
        readCarriedTagsInBytes(bytes, whole);
        ASSERT_NE(whole, Tags{}) << c.file;
        for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
            Tags tags;
            readCarriedTagsInBytes(QByteArrayView(bytes).first(cut), tags);
            for (QString Tags::*slot :
                 {&Tags::title, &Tags::artist, &Tags::album, &Tags::year, &Tags::comment}) {
                EXPECT_TRUE(!c.startsOnly || isStartOf(tags.*slot, whole.*slot))
                    << c.file << " cut at " << cut << ": " << (tags.*slot).toStdString();
            }
        }
    }
}

// The same through the path: the ID3v2 tag claims more bytes than the file holds.
TEST(CarriedTags, TruncatedFileOnDisk) {
    QFile whole(tagFixture("cp932_latin1.mp3"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QTemporaryDir dir;
    const int descriptors = int(QDir(QStringLiteral("/proc/self/fd")).count());
    Tags tags;
    // Past the title frame (10 + 10 + 17 bytes), inside the artist frame.
    readCarriedTags(testing::writeFileIn(dir, "cut.mp3", bytes.first(45)), tags);
    EXPECT_EQ(tags, (Tags{kCp932Title, "", "", "", ""}));
    EXPECT_EQ(int(QDir(QStringLiteral("/proc/self/fd")).count()), descriptors) << "file left open";
}

} // namespace
} // namespace quillbox
