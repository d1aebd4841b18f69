/*
 * Checks readRiffInfo, which fills the five Tags slots from the INFO list of a RIFF file, against
 * small fixture files and a folder of shared WAV files. Each table row starts the slots at the
 * tailSlots texts, so a slot left untouched is easy to tell from one that was changed. The row
 * reads the file by path and counts open descriptors before and after. It then reads the same
 * bytes again through RiffFile::openBytes, expecting the same throw and the same slots. Last, it
 * compares each slot with the row's text, or with the tail text where the row holds kKept.
 */
#include "media/open_file_error.h"
#include "media/riff_info.h"

#include "support/shared_fixtures.h"
#include "support/test_names.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cctype>
#include <gtest/gtest.h>
#include <string>

namespace quillbox {
namespace {

// What the tail-tag reader left before the INFO reader runs; a slot expected to hold this was
// not touched.
Tags tailSlots() {
    // Each slot gets its own text, so a failure shows which slot kept its old value.
    return {QStringLiteral("tail 0"), QStringLiteral("tail 1"), QStringLiteral("tail 2"),
            QStringLiteral("tail 3"), QStringLiteral("tail 4")};
}

constexpr const char *kKept = nullptr;

// Open descriptors of this process: a file left open on any road shows up here.
int openDescriptors() {
    // Both counts are taken the same way, so only a difference between them matters; the folder
    // exists on Linux.
    return int(QDir(QStringLiteral("/proc/self/fd")).count());
}

QString riffFixture(const char *name) {
    // For example "rmp3_32767.rmp" becomes the fixtures folder plus "/riff/rmp3_32767.rmp".
    return testing::fixturesDir() + QStringLiteral("/riff/") + QString::fromUtf8(name);
}

struct InfoCase {
    const char *name;
    const char *file; // under tests/fixtures/riff/
    // Slots 0 to 4 in UTF-8 after the call; kKept for a slot left as the tail tag filled it.
    std::array<const char *, 5> tags;
    // Covers both the read by path and the read from memory.
    bool throws = false;
};

// GoogleTest calls this to print the parameter in failure output; only the row name is shown, not
// the bytes.
void PrintTo(const InfoCase &c, std::ostream *os) {
    *os << c.name;
}

class RiffInfoCases : public ::testing::TestWithParam<InfoCase> {};

TEST_P(RiffInfoCases, FillsTheSlotsItFinds) {
    const InfoCase &c = GetParam();
    const QString path = riffFixture(c.file);
    // A "no_" file must be absent, and every other fixture must exist, so a missing generated file
    // fails here rather than as a wrong tag.
    if (QByteArrayView(c.file).startsWith("no_"))
        ASSERT_FALSE(QFileInfo::exists(path));
    else
        ASSERT_TRUE(QFileInfo::exists(path)) << "run make_riff_fixtures.py: " << path.toStdString();

    Tags tags = tailSlots();
    const int before = openDescriptors();
    if (c.throws)
        EXPECT_THROW(readRiffInfo(path, tags), OpenFileError);
    else
        EXPECT_NO_THROW(readRiffInfo(path, tags));
    // Checked after the throw cases too, so the count compares every road out of readRiffInfo.
    EXPECT_EQ(openDescriptors(), before) << "the file is closed on every road";

    // The same bytes read from memory give the same result.
    QFile raw(path);
    // Skipped for the absent file and for ".", where isFile is false.
    if (QFileInfo(path).isFile() && raw.open(QIODevice::ReadOnly)) {
        RiffFile memory;
        ASSERT_TRUE(memory.openBytes(raw.readAll()));
        Tags fromMemory = tailSlots();
        bool threw = false;
        try {
            readRiffInfo(memory, fromMemory);
        } catch (const OpenFileError &) {
            threw = true;
        }
        EXPECT_EQ(threw, c.throws);
        // The expected value is the slots from the read by path, so both readers must agree slot
        // by slot, including on the throw cases.
        EXPECT_EQ(fromMemory, tags) << "read from memory";
    }

    const Tags tail = tailSlots();
    // Member pointers in the same order as InfoCase::tags, so index i names the same slot in both.
    constexpr QString Tags::*kFields[] = {&Tags::title, &Tags::artist, &Tags::album, &Tags::year,
                                          &Tags::comment};
    for (int i = 0; i < 5; ++i) {
        const QString expected = c.tags[i] ? QString::fromUtf8(c.tags[i]) : tail.*kFields[i];
        EXPECT_EQ(tags.*kFields[i], expected) << "slot " << i;
    }
}

// The table's order: INAM 0, IART 1, IPRD 2, ICMT 4, ICRD 3.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, RiffInfoCases,
    ::testing::Values(
        InfoCase{"RMP3 with INAM and IART empties the other three",
                 "rmp3_inam_iart.rmp",
                 {"Morning Song", "The Examples", "", "", ""}},
        InfoCase{"all five behind JUNK and another LIST",
                 "rmp3_all_five.rmp",
                 {"Title", "Artist", "Album", "2001", "A comment"}},
        InfoCase{"CP932 text", "rmp3_cp932.rmp", {"夜明けの歌", "山田太郎", "", "", ""}},
        InfoCase{"a WAVE form is not read", "wave_info.wav", {kKept, kKept, kKept, kKept, kKept}},
        InfoCase{"out of order: ICMT and ICRD lie before IPRD and are missed",
                 "rmp3_out_of_order.rmp",
                 {"Name", "Artist", "Product", "", ""}},
        InfoCase{"odd sizes: searches go on after the pad; a last lead byte pairs with zero",
                 "rmp3_odd_pad.rmp",
                 {"Title", "Artists", "Disc\xEF\xBF\xBD", "1984", "Odd"}},
        InfoCase{"a missing sub-chunk empties its slot and the rest are found",
                 "rmp3_missing.rmp",
                 {"Name", "Artist", "", "2010", "Comment"}},
        InfoCase{"a sub-chunk of 32768 bytes ends the command; INAM keeps its new text",
                 "rmp3_32768.rmp",
                 {"Kept", kKept, kKept, kKept, kKept},
                 true},
        InfoCase{"a huge size in a tiny file ends the command without reading it",
                 "bad_huge_subchunk.rmp",
                 {kKept, kKept, kKept, kKept, kKept},
                 true},
        InfoCase{"sizes past the end: the data there is read",
                 "bad_sizes_past_end.rmp",
                 {"Cut short", "", "", "", ""}},
        InfoCase{"a zero-size LIST holds nothing", "bad_zero_size_list.rmp", {"", "", "", "", ""}},
        InfoCase{"zero-size chunks", "bad_zero_size_chunks.rmp", {"", "Artist", "", "", ""}},
        InfoCase{"a sub-chunk larger than its list reads on, and ends the list",
                 "bad_chunk_larger_than_parent.rmp",
                 {"NameTail", "", "", "", ""}},
        InfoCase{"a truncated sub-chunk header",
                 "bad_truncated_subchunk_header.rmp",
                 {"Name", "", "", "", ""}},
        InfoCase{"a truncated RIFF header",
                 "bad_truncated_riff_header.rmp",
                 {kKept, kKept, kKept, kKept, kKept}},
        InfoCase{"a RIFF header without its type",
                 "bad_riff_without_type.rmp",
                 {kKept, kKept, kKept, kKept, kKept}},
        InfoCase{"a LIST header without its type",
                 "bad_truncated_list_header.rmp",
                 {kKept, kKept, kKept, kKept, kKept}},
        InfoCase{"an empty file", "empty.rmp", {kKept, kKept, kKept, kKept, kKept}},
        InfoCase{"not a RIFF file", "not_riff.rmp", {kKept, kKept, kKept, kKept, kKept}},
        InfoCase{"no such file", "no_such_file.rmp", {kKept, kKept, kKept, kKept, kKept}},
        InfoCase{"a directory", ".", {kKept, kKept, kKept, kKept, kKept}}),
    testing::RowName());

// The title sub-chunk holds 32767 bytes, one less than the 32768 row that throws, and its odd size
// puts a pad byte before the next sub-chunk.
TEST(RiffInfoLimits, SubChunkOf32767BytesIsDecodedAndTheNextIsFound) {
    Tags tags = tailSlots();
    readRiffInfo(riffFixture("rmp3_32767.rmp"), tags);
    QString alphabet;
    for (int i = 0; i < 32767; ++i)
        alphabet += QChar(u'A' + i % 26);
    EXPECT_EQ(tags.title, alphabet);
    EXPECT_EQ(tags.artist, QStringLiteral("After")) << "the search after the pad byte";
}

TEST(RiffInfoPaths, EmptyPathChangesNothing) {
    Tags tags = tailSlots();
    // An empty QString is passed; the call must not throw, since nothing catches it here.
    readRiffInfo(QString(), tags);
    EXPECT_EQ(tags, tailSlots());
}

// Real WAV files from other writers, with INFO lists and an extra zero byte after the RIFF:
// WAVE forms, so the tags stay as the tail-tag reader filled them.
TEST(RiffInfoRealFiles, WaveFormsLeaveTheSlots) {
    const QString dir = testing::sharedFixturesDir();
    // An empty folder path means the shared fixtures are not installed.
    if (dir.isEmpty())
        GTEST_SKIP() << "the shared fixtures folder is absent";
    // Without the Subdirectories flag only files directly in the tags folder are visited.
    QDirIterator it(dir + QStringLiteral("/tags"), {QStringLiteral("*.wav")}, QDir::Files);
    int seen = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        Tags tags = tailSlots();
        EXPECT_NO_THROW(readRiffInfo(path, tags)) << path.toStdString();
        EXPECT_EQ(tags, tailSlots()) << path.toStdString();
        ++seen;
    }
    // Without this, an empty folder would let the test pass with nothing checked.
    EXPECT_GT(seen, 0) << "no WAV files in " << dir.toStdString() << "/tags";
}

} // namespace
} // namespace quillbox
