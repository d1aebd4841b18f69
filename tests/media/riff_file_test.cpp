/*
 * Tests RiffFile, a reader of RIFF chunk trees held in a file or in bytes. descend searches from
 * the current position, inside a parent's range or to the file's end, and fills a ChunkInfo with
 * identifier, size, type and data offset. A miss returns the position to where the search began.
 * ascend moves past a chunk's data and its pad byte, and read stops at the file's end. Layouts are
 * built with le32, chunk and header. Table rows check found records and misses; further tests
 * cover files on disk, sparse holes and gigabytes of zeros, which searches must pass in one step,
 * and paths that are no readable file.
 */
#include "media/riff_file.h"

#include "support/shared_fixtures.h"
#include "support/test_names.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cctype>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace quillbox {
namespace {

// The four bytes of v, least significant first, which is how RIFF stores sizes.
QByteArray le32(std::uint32_t v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A chunk with its true size and a zero pad after odd data.
QByteArray chunk(const char *id, const QByteArray &data) {
    // The size counts the data only. The pad after odd data lies outside it, so stepping to the
    // next chunk means rounding the size up to even.
    QByteArray b = QByteArray(id, 4) + le32(std::uint32_t(data.size())) + data;
    if (data.size() % 2)
        b += '\0';
    return b;
}

// A header whose size says anything at all.
QByteArray header(const char *id, std::uint32_t size) {
    // Used where the size must disagree with what follows (past the end, wrapping 32 bits), which
    // chunk cannot do.
    return QByteArray(id, 4) + le32(size);
}

// Offsets:  0 RIFF RMP3 (type at 8)
//          12 JUNK, 3 bytes and a pad byte
//          24 LIST INFO (type at 32, size 28)
//          36   INAM "Title" and a pad byte
//          50   IART "Me"
//          60 data, 4 bytes; the file ends at 72
QByteArray layout() {
    // The LIST size is 4 for INFO, plus 14 for INAM with its pad, plus 10 for IART, which makes
    // 28.
    const QByteArray list = chunk("LIST", "INFO" + chunk("INAM", "Title") + chunk("IART", "Me"));
    // The RIFF size is 4 + 12 + 36 + 12 = 64, so the layout is 72 bytes long.
    return chunk("RIFF", "RMP3" + chunk("JUNK", "abc") + list + chunk("data", "\xFF\xFB\x90\xC0"));
}

// A parent's range for a search: its data starts at dataOffset and runs for size bytes.
struct Parent {
    std::uint32_t dataOffset;
    std::uint32_t size;
};

// key goes into ckid for FindChunk and into fccType for FindRiff and FindList; AtPosition takes no
// key.
struct SearchCase {
    const char *name;
    QByteArray bytes;
    std::int64_t from;
    RiffSearch search;
    const char *key; // ckid for FindChunk, fccType for FindRiff and FindList
    std::optional<Parent> parent;
    // Expected; when not found, the record has size 0 at `from` and the position is `from`.
    bool found;
    const char *ckid = "";
    std::uint32_t cksize = 0;
    const char *fccType = "";
    std::uint32_t dataOffset = 0;
    std::int64_t positionAfter = 0;
};

// Names a failing row by its name; without this, GoogleTest would print the struct as raw bytes.
void PrintTo(const SearchCase &c, std::ostream *os) {
    *os << c.name;
}

class RiffSearchCases : public ::testing::TestWithParam<SearchCase> {};

TEST_P(RiffSearchCases, FindsOrStaysPut) {
    const SearchCase &c = GetParam();
    RiffFile file;
    ASSERT_TRUE(file.openBytes(c.bytes));
    // seek must succeed even past the end (from 1000), so that the search itself is what fails
    // there.
    ASSERT_TRUE(file.seek(c.from));

    ChunkInfo record;
    // The record starts empty except for the one key the search kind reads.
    if (c.search == RiffSearch::FindChunk)
        record.ckid = QLatin1String(c.key);
    else if (c.search != RiffSearch::AtPosition)
        record.fccType = QLatin1String(c.key);
    ChunkInfo parent;
    // With no parent, the search is bounded only by the end of the file.
    if (c.parent) {
        parent.ckid = QStringLiteral("LIST");
        parent.dwDataOffset = c.parent->dataOffset;
        parent.cksize = c.parent->size;
    }

    ASSERT_EQ(file.descend(record, c.parent ? &parent : nullptr, c.search), c.found) << c.name;
    if (c.found) {
        EXPECT_EQ(record.ckid, QLatin1String(c.ckid));
        EXPECT_EQ(record.cksize, c.cksize);
        // A chunk without a type reports its fccType as four NULs, not as an empty string.
        const QString type = *c.fccType ? QLatin1String(c.fccType) : QString(4, QChar(0));
        EXPECT_EQ(record.fccType, type) << "four NULs for a chunk without a type";
        EXPECT_EQ(record.dwDataOffset, c.dataOffset);
        EXPECT_EQ(file.position(), c.positionAfter);
    } else {
        EXPECT_EQ(record.cksize, 0u);
        EXPECT_EQ(record.dwDataOffset, std::uint32_t(c.from));
        EXPECT_EQ(file.position(), c.from) << "a failed search goes back to where it started";
    }
}

const QByteArray kLayout = layout();
// The LIST header lies at 24, so its data (INFO first) starts at 32. With 28 bytes it ends at 60,
// where the data chunk begins.
const Parent kInfo{32, 28};
// 100 empty JUNK headers take 800 bytes, so the INAM after them has its data at 808.
const QByteArray kZeroRun = [] {
    QByteArray b;
    for (int i = 0; i < 100; ++i)
        b += header("JUNK", 0);
    return b + chunk("INAM", "X");
}();

// Zero bytes read as empty chunks without an identifier, 8 bytes each; the search passes a run
// of them in one step, across the edges of the window it reads through (64 KiB).
const QByteArray kZeros = QByteArray(100000, '\0');

// 100000 zeros are 12500 whole headers, so the data chunk's header sits at 100000 and its data at
// 100008. Four more zeros shift the header out of step. A parent ending at 50000 stops the run
// before the chunk.
INSTANTIATE_TEST_SUITE_P(
    ZeroRuns, RiffSearchCases,
    ::testing::Values(SearchCase{"a run of zeros leads to the chunk behind it",
                                 kZeros + chunk("data", "abcd"),
                                 0,
                                 RiffSearch::FindChunk,
                                 "data",
                                 {},
                                 true,
                                 "data",
                                 4,
                                 "",
                                 100008,
                                 100008},
                      SearchCase{
                          "a run that is no whole number of headers puts the chunk out of step",
                          kZeros + QByteArray(4, '\0') + chunk("data", "abcd"),
                          0,
                          RiffSearch::FindChunk,
                          "data",
                          {},
                          false},
                      SearchCase{"zeros to the end of the file find nothing",
                                 kZeros + QByteArray(3, '\0'),
                                 8,
                                 RiffSearch::FindList,
                                 "INFO",
                                 {},
                                 false},
                      SearchCase{"the parent's end stops the run", kZeros + chunk("data", "abcd"),
                                 0, RiffSearch::FindChunk, "data", Parent{0, 50000}, false}),
    testing::RowName());

// From 0, FindRiff reads the form type and leaves the position at 12, past it. FindList from 12
// passes JUNK (12 bytes with its pad) to the LIST at 24: the data offset is 32, at INFO, and the
// position is 36, past INFO. From 36, INAM's 8 + 5 + 1 bytes lead to IART, whose data starts at
// 58. The data chunk at 60 lies at kInfo's end, so only the search without a parent reaches it,
// with data at 68.
INSTANTIATE_TEST_SUITE_P(
    Layout, RiffSearchCases,
    ::testing::Values(
        SearchCase{"find-RIFF with its form type",
                   kLayout,
                   0,
                   RiffSearch::FindRiff,
                   "RMP3",
                   {},
                   true,
                   "RIFF",
                   64,
                   "RMP3",
                   8,
                   12},
        SearchCase{
            "find-RIFF of another form type", kLayout, 0, RiffSearch::FindRiff, "WAVE", {}, false},
        SearchCase{"find-LIST steps over JUNK and its pad byte",
                   kLayout,
                   12,
                   RiffSearch::FindList,
                   "INFO",
                   {},
                   true,
                   "LIST",
                   28,
                   "INFO",
                   32,
                   36},
        SearchCase{
            "find-LIST of another list type", kLayout, 12, RiffSearch::FindList, "adtl", {}, false},
        SearchCase{"find-chunk steps over an odd chunk and its pad", kLayout, 36,
                   RiffSearch::FindChunk, "IART", kInfo, true, "IART", 2, "", 58, 58},
        SearchCase{"find-chunk from past a chunk misses it", kLayout, 50, RiffSearch::FindChunk,
                   "INAM", kInfo, false},
        SearchCase{"find-chunk stops at the parent's end", kLayout, 36, RiffSearch::FindChunk,
                   "data", kInfo, false},
        SearchCase{"the same search without a parent goes on",
                   kLayout,
                   36,
                   RiffSearch::FindChunk,
                   "data",
                   {},
                   true,
                   "data",
                   4,
                   "",
                   68,
                   68},
        SearchCase{"a position before the parent finds nothing", kLayout, 12, RiffSearch::FindChunk,
                   "INAM", kInfo, false},
        SearchCase{"a position at the parent's end finds nothing", kLayout, 60,
                   RiffSearch::FindChunk, "data", kInfo, false},
        SearchCase{"find-chunk on a LIST identifier reads its type",
                   kLayout,
                   12,
                   RiffSearch::FindChunk,
                   "LIST",
                   {},
                   true,
                   "LIST",
                   28,
                   "INFO",
                   32,
                   36},
        SearchCase{"at position takes whatever chunk is there",
                   kLayout,
                   60,
                   RiffSearch::AtPosition,
                   "",
                   {},
                   true,
                   "data",
                   4,
                   "",
                   68,
                   68},
        SearchCase{"at position at the end of the file",
                   kLayout,
                   72,
                   RiffSearch::AtPosition,
                   "",
                   {},
                   false},
        SearchCase{"a position past the end of the file",
                   kLayout,
                   1000,
                   RiffSearch::FindChunk,
                   "INAM",
                   {},
                   false}),
    testing::RowName());

// A size past the end and a size that wraps both end the search. At AtPosition, a whole header is
// enough, so an odd size past the end is still found. Seven bytes are no header. A LIST whose
// header lies inside the parent (8 to 16) but whose type starts at 16 is not found. An INAM header
// that fits inside its parent (8 to 20) is found although its size claims 500.
INSTANTIATE_TEST_SUITE_P(
    Malformed, RiffSearchCases,
    ::testing::Values(
        SearchCase{"a size past the end ends the search",
                   header("JUNK", 0xFFFFFFFF) + chunk("INAM", "x"),
                   0,
                   RiffSearch::FindChunk,
                   "INAM",
                   {},
                   false},
        // In 32-bit arithmetic 8 + 0xFFFFFFF8 is 0: the search would start over for ever.
        SearchCase{"a size that wraps 32 bits back to the start",
                   header("JUNK", 0xFFFFFFF8) + chunk("INAM", "x"),
                   0,
                   RiffSearch::FindChunk,
                   "INAM",
                   {},
                   false},
        SearchCase{"an odd size past the end",
                   header("JUNK", 0xFFFFFFFF),
                   0,
                   RiffSearch::AtPosition,
                   "",
                   {},
                   true,
                   "JUNK",
                   0xFFFFFFFF,
                   "",
                   8,
                   8},
        SearchCase{"a run of zero-size chunks",
                   kZeroRun,
                   0,
                   RiffSearch::FindChunk,
                   "INAM",
                   {},
                   true,
                   "INAM",
                   1,
                   "",
                   808,
                   808},
        SearchCase{"a header of seven bytes",
                   QByteArray("INAM\x01\x00\x00", 7),
                   0,
                   RiffSearch::AtPosition,
                   "",
                   {},
                   false},
        SearchCase{"a RIFF header cut before its type",
                   header("RIFF", 4) + "RM",
                   0,
                   RiffSearch::FindRiff,
                   "RMP3",
                   {},
                   false},
        SearchCase{"a LIST whose type lies past the parent's end",
                   header("LIST", 4) + header("LIST", 4) + "INFO", 8, RiffSearch::FindList, "INFO",
                   Parent{8, 8}, false},
        SearchCase{"a chunk larger than its parent is still found",
                   header("LIST", 12) + "INFO" + header("INAM", 500) + "Name", 12,
                   RiffSearch::FindChunk, "INAM", Parent{8, 12}, true, "INAM", 500, "", 20, 20},
        SearchCase{"an empty file", QByteArray(), 0, RiffSearch::FindRiff, "RMP3", {}, false}),
    testing::RowName());

// read returns the count of bytes it got, clamped to the file's end; a negative count reads
// nothing.
TEST(RiffFileRead, ReadsDataAndStopsAtTheEndOfTheFile) {
    RiffFile file;
    ASSERT_TRUE(file.openBytes(header("INAM", 10) + "abcd"));
    ChunkInfo record;
    ASSERT_TRUE(file.descend(record, nullptr, RiffSearch::AtPosition));

    char buffer[16] = {};
    EXPECT_EQ(file.read(buffer, 10), 4) << "four of the ten bytes are in the file";
    EXPECT_EQ(QByteArray(buffer, 4), "abcd");
    EXPECT_EQ(file.read(buffer, 10), 0);
    EXPECT_EQ(file.read(buffer, -5), 0);

    // The ascent goes where the size says, even past the end; nothing is read there.
    EXPECT_TRUE(file.ascend(record));
    // Header at 0, data at 8, size 10 (even, so no pad): 8 + 10 = 18.
    EXPECT_EQ(file.position(), 18);
    EXPECT_EQ(file.read(buffer, 1), 0);
}

// Descends RIFF, then LIST, then INAM, each inside the last. After reading only two of INAM's five
// bytes, ascend still lands at 36 + 8 + 5 + 1 = 50.
TEST(RiffFileAscend, StepsOverThePadByteOfOddData) {
    RiffFile file;
    ASSERT_TRUE(file.openBytes(kLayout));
    ChunkInfo riff, list, name, artist;
    riff.fccType = QStringLiteral("RMP3");
    list.fccType = QStringLiteral("INFO");
    name.ckid = QStringLiteral("INAM");
    ASSERT_TRUE(file.descend(riff, nullptr, RiffSearch::FindRiff));
    ASSERT_TRUE(file.descend(list, &riff, RiffSearch::FindList));
    ASSERT_TRUE(file.descend(name, &list, RiffSearch::FindChunk));
    char buffer[2];
    ASSERT_EQ(file.read(buffer, 2), 2) << "a partial read";
    ASSERT_TRUE(file.ascend(name));
    EXPECT_EQ(file.position(), 50) << "past 5 data bytes and the pad";
    // After an ascend, AtPosition takes the very next chunk.
    ASSERT_TRUE(file.descend(artist, &list, RiffSearch::AtPosition));
    EXPECT_EQ(artist.ckid, QStringLiteral("IART"));
    ASSERT_TRUE(file.ascend(artist));
    EXPECT_EQ(file.position(), 60) << "even data: no pad";
}

TEST(RiffFileOpen, ReadsAFileTheWayItReadsBytes) {
    const QString path = testing::fixturesDir() + QStringLiteral("/riff/rmp3_inam_iart.rmp");
    RiffFile file;
    ASSERT_TRUE(file.open(path)) << path.toStdString();
    ChunkInfo riff, list, name;
    riff.fccType = QStringLiteral("RMP3");
    list.fccType = QStringLiteral("INFO");
    name.ckid = QStringLiteral("INAM");
    ASSERT_TRUE(file.descend(riff, nullptr, RiffSearch::FindRiff));
    ASSERT_TRUE(file.descend(list, nullptr, RiffSearch::FindList)) << "past the audio";
    ASSERT_TRUE(file.descend(name, &list, RiffSearch::FindChunk));
    // INAM's data here is 13 bytes: the title and a NUL after it.
    QByteArray data(int(name.cksize), '\0');
    ASSERT_EQ(file.read(data.data(), data.size()), data.size());
    EXPECT_EQ(data, QByteArray("Morning Song", 13));
    EXPECT_EQ(file.size(), 1744);

    // Once closed, every descend fails, even AtPosition.
    file.close();
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(file.descend(name, nullptr, RiffSearch::AtPosition));
}

// A sparse file of 3 GiB: its hole reads as zeros, which the search passes without reading,
// to the chunk behind it.
TEST(RiffFileOpen, PassesTheHoleOfASparseFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.wav"));
    // The chunk lands past 3 GiB but still within a 32-bit dwDataOffset. The RIFF size 0xFFFFFFF0
    // stretches the parent's range to almost 4 GiB, which covers it.
    const std::int64_t hole = std::int64_t(3) << 30;
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(header("RIFF", 0xFFFFFFF0u) + "WAVE");
    ASSERT_TRUE(out.resize(12 + hole)); // costs no disk
    ASSERT_TRUE(out.seek(12 + hole));
    out.write(chunk("data", "abcd"));
    out.close();

    RiffFile file;
    ASSERT_TRUE(file.open(path));
    ChunkInfo riff, data;
    riff.fccType = QStringLiteral("WAVE");
    data.ckid = QStringLiteral("data");
    ASSERT_TRUE(file.descend(riff, nullptr, RiffSearch::FindRiff));
    ASSERT_TRUE(file.descend(data, &riff, RiffSearch::FindChunk));
    // 12 bytes of RIFF header and type, then the hole, then 8 for the data chunk's header.
    EXPECT_EQ(data.dwDataOffset, std::uint32_t(12 + hole + 8));
    char bytes[4];
    ASSERT_EQ(file.read(bytes, 4), 4);
    EXPECT_EQ(QByteArray(bytes, 4), "abcd");
}

// The walk every search makes, by the sniffer's several identifiers: chunks of the kinds asked
// for come in the order they lie, and what lies between (a LIST and its sub-chunks included)
// is passed by its size.
TEST(RiffFileDescendToAnyOf, FindsEachKindAskedForInTurn) {
    RiffFile file;
    ASSERT_TRUE(file.openBytes(kLayout));
    // 12 is past the RIFF header and its form type, at JUNK, which is not asked for and is passed.
    ASSERT_TRUE(file.seek(12));
    ChunkInfo chunk;
    ASSERT_TRUE(file.descendToAnyOf(chunk, nullptr, {"INAM", "LIST", "data"}));
    EXPECT_EQ(chunk.ckid, QStringLiteral("LIST"));
    EXPECT_EQ(chunk.fccType, QStringLiteral("INFO"));
    // Ascending from the LIST goes to 60, past the INAM and IART inside it.
    ASSERT_TRUE(file.ascend(chunk));
    ASSERT_TRUE(file.descendToAnyOf(chunk, nullptr, {"INAM", "LIST", "data"}))
        << "the INAM inside the LIST is passed with it";
    EXPECT_EQ(chunk.ckid, QStringLiteral("data"));
    EXPECT_EQ(chunk.dwDataOffset, 68u);
    ASSERT_TRUE(file.ascend(chunk));
    // This search starts at 72, the end of the file, so the miss leaves the position there.
    EXPECT_FALSE(file.descendToAnyOf(chunk, nullptr, {"INAM", "LIST", "data"}));
    EXPECT_EQ(file.position(), 72);

    // Identifiers that are not four bytes find nothing, not the chunks they begin.
    ASSERT_TRUE(file.seek(12));
    EXPECT_FALSE(file.descendToAnyOf(chunk, nullptr, {"LIS", "datum"}));
    EXPECT_EQ(file.position(), 12);
    // The layout holds no zero runs, so the count stays 0.
    EXPECT_EQ(file.zerosPassed(), 0);
}

// A piece of a test file: bytes, or a run of zeros left as a hole or written to the disk.
struct Piece {
    QByteArray bytes;
    // The zeros follow bytes. Left unwritten, they become a hole made by resize; written, they go
    // out in blocks of at most 1 MiB.
    std::int64_t zeros = 0;
    bool written = false;
};

struct ZeroFileCase {
    const char *name;
    std::vector<Piece> pieces;
    std::int64_t listAt; // where the LIST INFO header the searches look for starts; -1: none
    // Zero bytes the search reports it passed.
    std::int64_t zerosPassed;
};

void PrintTo(const ZeroFileCase &c, std::ostream *os) {
    *os << c.name;
}

class RiffFileZeros : public ::testing::TestWithParam<ZeroFileCase> {};

// Both kinds of search over gigabytes of holes and zeros, from just inside the RIFF header: the
// tag reader's (FindList) and the sniffer's (descendToAnyOf). Each passes the zeros in one step
// and finds the list behind them or nothing; a walk of 8-byte steps would take tens of seconds.
TEST_P(RiffFileZeros, SearchesPassThemInOneStep) {
    const ZeroFileCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zeros.wav"));
    {
        // The scope closes the file, so everything is written before RiffFile opens it.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        const QByteArray block(1 << 20, '\0');
        for (const Piece &piece : c.pieces) {
            out.write(piece.bytes);
            // resize extends the file with zeros without writing them; the seek moves past them,
            // so the next piece lands behind the hole.
            if (!piece.written) {
                ASSERT_TRUE(out.resize(out.size() + piece.zeros)); // costs no disk
                ASSERT_TRUE(out.seek(out.size()));
            }
            for (std::int64_t left = piece.written ? piece.zeros : 0; left > 0;
                 left -= block.size())
                out.write(block.constData(), std::min<std::int64_t>(left, block.size()));
        }
    }

    // Each file is searched twice, each time with a new RiffFile, once per kind of search.
    for (const bool tagSearch : {true, false}) {
        SCOPED_TRACE(tagSearch ? "FindList" : "descendToAnyOf");
        RiffFile file;
        ASSERT_TRUE(file.open(path));
        // From 12, past the RIFF header and WAVE. No parent is given, so only the file's end
        // bounds the search.
        ASSERT_TRUE(file.seek(12));
        ChunkInfo list;
        list.fccType = QStringLiteral("INFO");
        const bool found = tagSearch ? file.descend(list, nullptr, RiffSearch::FindList)
                                     : file.descendToAnyOf(list, nullptr, {"data", "LIST"});
        EXPECT_EQ(file.zerosPassed(), c.zerosPassed);
        if (c.listAt < 0) {
            EXPECT_FALSE(found);
            // A miss returns to where the search began.
            EXPECT_EQ(file.position(), 12);
            continue;
        }
        ASSERT_TRUE(found);
        // dwDataOffset points just past the LIST header, at its INFO type.
        EXPECT_EQ(list.dwDataOffset, std::uint32_t(c.listAt + 8));
        ChunkInfo name;
        name.ckid = QStringLiteral("INAM");
        // The found list serves as the parent for reaching its INAM.
        ASSERT_TRUE(file.descend(name, &list, RiffSearch::FindChunk));
        char text[2];
        ASSERT_EQ(file.read(text, 2), 2);
        EXPECT_EQ(QByteArray(text, 2), "Hi");
    }
}

constexpr std::int64_t kGiB = std::int64_t(1) << 30;
constexpr std::int64_t kMiB = std::int64_t(1) << 20;
// The size 0xFFFFFFF0 lets the RIFF reach nearly to 4 GiB, past every shape below.
const QByteArray kRiffHeader = header("RIFF", 0xFFFFFFF0u) + "WAVE";
const QByteArray kInfoList = chunk("LIST", "INFO" + chunk("INAM", "Hi"));

// Zeros pass only as whole 8-byte headers. From 12, 2 GiB - 12 zeros leave 4 over, so 2 GiB - 16
// are passed; 4 GiB - 13 leave 3 over, again 4 GiB - 16. With 2 GiB + 4 zeros, the list's header
// falls 4 bytes out of step and is not found.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RiffFileZeros,
    ::testing::Values(
        // From 12, the zeros up to the end pass as whole 8-byte headers.
        ZeroFileCase{
            "nothing behind a 2 GiB hole", {{kRiffHeader, 2 * kGiB - 12}}, -1, 2 * kGiB - 16},
        ZeroFileCase{"nothing behind a hole to 4 GiB - 1",
                     {{kRiffHeader, 4 * kGiB - 13}},
                     -1,
                     4 * kGiB - 16},
        ZeroFileCase{"a list behind written zeros and a hole",
                     {{kRiffHeader, kMiB, true}, {{}, 2 * kGiB}, {kInfoList}},
                     12 + kMiB + 2 * kGiB,
                     kMiB + 2 * kGiB},
        ZeroFileCase{"a hole that is no whole number of headers puts the list out of step",
                     {{kRiffHeader, 2 * kGiB + 4}, {kInfoList}},
                     -1,
                     2 * kGiB},
        // Written zeros are read to be passed; past 64 MiB of them a file costs nothing more.
        ZeroFileCase{"more written zeros than a file is read for end the search",
                     {{kRiffHeader, 80 * kMiB, true}, {kInfoList}},
                     -1,
                     80 * kMiB + 16}),
    testing::RowName());

// An empty path, a missing file and a folder each fail to open.
TEST(RiffFileOpen, RefusesWhatIsNoReadableFile) {
    RiffFile file;
    EXPECT_FALSE(file.open(QString()));
    EXPECT_FALSE(file.open(testing::fixturesDir() + QStringLiteral("/riff/no_such_file.rmp")));
    EXPECT_FALSE(file.open(testing::fixturesDir() + QStringLiteral("/riff")));

    // Opening a named pipe for reading would block until a writer came.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pipe = dir.filePath(QStringLiteral("pipe.rmp"));
    // A FIFO with nothing writing to it; open must refuse it instead of waiting.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_FALSE(file.open(pipe));
    // A failed open leaves the file closed.
    EXPECT_FALSE(file.isOpen());
}

} // namespace
} // namespace quillbox
