#include "lyrics/bounded_read.h"
#include "lyrics/lyric_file.h"
#include "lyrics/qstring_printer.h"

#include "support/temp_files.h"
#include "support/test_names.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quillbox {
namespace {

using Lines = std::vector<std::pair<std::int32_t, QString>>;

Lines loadedLines(const LyricTable &table) {
    Lines lines;
    for (std::int32_t i = 0; i < table.count; ++i)
        lines.emplace_back(table.lines[std::size_t(i)].time, table.lines[std::size_t(i)].text);
    return lines;
}

class LyricFolder {
public:
    QString path(const QString &name) const { return dir_.filePath(name); }

    QString write(const QString &name, const QByteArray &bytes) const {
        return testing::writeFileIn(dir_, name, bytes);
    }

private:
    QTemporaryDir dir_;
};

QString fixture(const char *name) {
    return QStringLiteral(QUILLBOX_LYRIC_FIXTURES "/") + QLatin1String(name);
}

// --- locating ---------------------------------------------------------------------------

struct CandidateCase {
    const char *name;
    QString filePath;
    QStringList expected;
};

class LyricCandidates : public ::testing::TestWithParam<CandidateCase> {};

TEST_P(LyricCandidates, FollowTheLastDotOfThePath) {
    EXPECT_EQ(lyricFileCandidates(GetParam().filePath), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LyricCandidates,
    ::testing::Values(
        CandidateCase{"plain", "/a/song.mp3", {"/a/song.lrc", "/a/song.txt"}},
        CandidateCase{"two_dots", "/m/a.mpeg.mp3", {"/m/a.mpeg.lrc", "/m/a.mpeg.txt"}},
        CandidateCase{"no_dot_at_all", "song", {"lrc", "txt"}},
        CandidateCase{"dot_only_in_folder", "/album.2/song", {"/album.lrc", "/album.txt"}},
        CandidateCase{"trailing_dot", "/a/song.", {"/a/song.lrc", "/a/song.txt"}},
        CandidateCase{"empty", "", {"lrc", "txt"}}),
    testing::RowName());

TEST(FindLyricFile, PrefersLrcThenTxtAndSkipsHiddenFilesAndFolders) {
    LyricFolder folder;
    const QString media = folder.path("song.mp3");
    EXPECT_EQ(findLyricFile(media), QString());

    folder.write("song.txt", "[00:01.00]txt\n");
    EXPECT_EQ(findLyricFile(media), folder.path("song.txt"));

    folder.write("song.lrc", "[00:01.00]lrc\n");
    EXPECT_EQ(findLyricFile(media), folder.path("song.lrc"));

    // A folder named like the lyric file is no lyric file: the lookup falls through to .txt.
    ASSERT_TRUE(QDir(folder.path("")).mkdir("clip.lrc"));
    folder.write("clip.txt", "[00:01.00]x\n");
    EXPECT_EQ(findLyricFile(folder.path("clip.avi")), folder.path("clip.txt"));

    // A name starting with a dot is hidden and counts as absent.
    folder.write(".secret.lrc", "[00:01.00]x\n");
    EXPECT_EQ(findLyricFile(folder.path(".secret.mp3")), QString());
}

// --- reading ----------------------------------------------------------------------------

struct ReadCase {
    const char *name;
    QByteArray bytes;
    Lines expected;
};

class LyricReader : public ::testing::TestWithParam<ReadCase> {};

TEST_P(LyricReader, LoadsTheTimedItemsInFileOrder) {
    LyricFolder folder;
    folder.write("song.lrc", GetParam().bytes);
    LyricTable table;
    loadLyricFile(folder.path("song.mp3"), table);
    EXPECT_EQ(loadedLines(table), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LyricReader,
    ::testing::Values(
        ReadCase{"well_formed",
                 "[ti:Title tag]\n[00:01.00]first\n[00:02.50]second line\n[01:23.45]third\n",
                 {{1000, "first"}, {2500, "second line"}, {83450, "third"}}},
        ReadCase{"short_stamp_ignored", "[0:05.00]x\n[00:06.00]y\n", {{6000, "y"}}},
        ReadCase{"stamp_with_empty_text", "[00:05.00]\n", {{5000, ""}}},
        ReadCase{"comma_ends_the_item", "[00:12.34]Hello, world\n", {{12340, "Hello"}}},
        ReadCase{
            "two_stamped_items_on_a_line", "[00:01.00]a,[00:02.00]b\n", {{1000, "a"}, {2000, "b"}}},
        ReadCase{"blanks_after_comma_skipped",
                 "[00:01.00]a,   [00:02.00]b\n",
                 {{1000, "a"}, {2000, "b"}}},
        ReadCase{"quoted_item_keeps_its_comma",
                 "\"[00:03.00]Hello, world\" rest is skipped,[00:04.00]next\n",
                 {{3000, "Hello, world"}, {4000, "next"}}},
        ReadCase{"quoted_item_runs_across_line_ends",
                 "\"[00:03.00]one\r\ntwo\"\r\n[00:04.00]three\r\n",
                 {{3000, "one\r\ntwo"}, {4000, "three"}}},
        ReadCase{"quote_inside_unquoted_item_stays",
                 "[00:01.00]He said \"hi\" twice\n",
                 {{1000, "He said \"hi\" twice"}}},
        ReadCase{"unterminated_quote_takes_the_rest",
                 "[00:01.00]a\n  \"[00:02.00]b\n[00:03.00]c  \r\n",
                 {{1000, "a"}, {2000, "b\n[00:03.00]c"}}},
        ReadCase{"crlf_line_ends", "[00:01.00]a\r\n[00:02.00]b\r\n", {{1000, "a"}, {2000, "b"}}},
        ReadCase{"lone_cr_line_ends", "[00:01.00]a\r[00:02.00]b\r", {{1000, "a"}, {2000, "b"}}},
        ReadCase{"no_final_line_end", "[00:01.00]a\n[00:02.00]b", {{1000, "a"}, {2000, "b"}}},
        ReadCase{"blank_lines_between",
                 "\n\r\n[00:01.00]a\n\n\n[00:02.00]b\n",
                 {{1000, "a"}, {2000, "b"}}},
        ReadCase{"leading_blanks_and_tabs_skipped", "  \t[00:01.00]a\n", {{1000, "a"}}},
        ReadCase{"trailing_blanks_and_tabs_dropped",
                 "[00:01.00]a b \t \n[00:02.00]   \n",
                 {{1000, "a b"}, {2000, ""}}},
        ReadCase{"inner_tab_stays", "[00:01.00]a\tb\n", {{1000, "a\tb"}}},
        ReadCase{"blanks_only_at_the_end", "[00:01.00]a\n   ", {{1000, "a"}}},
        ReadCase{
            "not_sorted", "[00:09.00]late\n[00:01.00]early\n", {{9000, "late"}, {1000, "early"}}},
        ReadCase{"bracket_at_ten_counts_whatever_comes_first",
                 "x00:01.00]a\n[00:01.00]]b\n",
                 {{1000, "a"}, {1000, "]b"}}},
        ReadCase{"earlier_bracket_disqualifies", "[00]01.00]a\n", {}},
        ReadCase{"odd_stamp_fields_read_by_leading_number",
                 "[1a:b5.  ]x\n[ 1:02.3x]y\n",
                 {{60000, "x"}, {62030, "y"}}},
        ReadCase{"empty_file", "", {}},
        ReadCase{"binary_noise", QByteArray("\x00\xff\xfe]\x81\x00\"[\r,", 10), {}}),
    testing::RowName());

TEST(LyricEncodings, CP932AndUTF8WithAndWithoutMarkGiveTheSameLines) {
    const Lines expected = {
        {500, QString::fromUtf8("ゾウさんのソング")},
        {3250, QString::fromUtf8("ｶﾗｵｹ はんかくカナ")},
        {7000, QString::fromUtf8("表示　テスト～")},
        {62030, QString::fromUtf8("歓びの歌をみんなで")},
        {70000, QString()},
    };
    for (const char *name : {"japanese_cp932", "japanese_utf8", "japanese_utf8_bom"}) {
        LyricTable table;
        loadLyricFile(fixture(name) + QStringLiteral(".mp3"), table);
        EXPECT_EQ(loadedLines(table), expected) << name;
    }
}

TEST(LyricEncodings, OneInvalidByteMakesTheWholeFileCP932) {
    // "é" in UTF-8 is 0xC3 0xA9; the stray 0x82 0xA0 ("あ" in CP932) later in the file makes
    // the file invalid UTF-8, so both lines are read as CP932 ("ﾃｩ" for the first).
    LyricFolder folder;
    folder.write("song.lrc", "[00:01.00]\xC3\xA9\n[00:02.00]\x82\xA0\n");
    LyricTable table;
    loadLyricFile(folder.path("song.mp3"), table);
    EXPECT_EQ(loadedLines(table),
              (Lines{{1000, QString::fromUtf8("ﾃｩ")}, {2000, QString::fromUtf8("あ")}}));
}

// --- the table ----------------------------------------------------------------------------

QByteArray numberedLines(int count, const char *prefix) {
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("[%1:%2.00]%3 %4\r\n")
                    .arg(i / 60, 2, 10, QLatin1Char('0'))
                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                    .arg(QLatin1String(prefix))
                    .arg(i)
                    .toUtf8();
    return text;
}

class LyricTableSize : public ::testing::TestWithParam<int> {};

TEST_P(LyricTableSize, EveryTimedLineLoads) {
    const int count = GetParam();
    LyricFolder folder;
    folder.write("song.lrc", numberedLines(count, "line"));
    LyricTable table;
    ASSERT_NO_THROW(loadLyricFile(folder.path("song.mp3"), table));
    ASSERT_EQ(table.count, count);
    EXPECT_GE(table.lines.size(), std::size_t(std::max(count, 101)));
    for (int i : {0, count / 2, count - 1}) {
        EXPECT_EQ(table.lines[std::size_t(i)].time, i * 1000) << i;
        EXPECT_EQ(table.lines[std::size_t(i)].text, QStringLiteral("line %1").arg(i)) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, LyricTableSize, ::testing::Values(100, 101, 102, 150, 2000));

TEST(LyricTable, AShorterFileLeavesTheOlderLinesBehindItsCount) {
    for (int first : {50, 150}) {
        LyricFolder folder;
        folder.write("long.lrc", numberedLines(first, "old"));
        folder.write("short.lrc", numberedLines(3, "new"));
        LyricTable table;
        loadLyricFile(folder.path("long.mp3"), table);
        // What the open-file command does before each load.
        table.count = 0;
        table.index = 0;
        loadLyricFile(folder.path("short.mp3"), table);

        EXPECT_EQ(table.count, 3);
        EXPECT_EQ(table.lines[2].text, "new 2");
        EXPECT_EQ(table.lines[3].text, "old 3");
        EXPECT_EQ(table.lines[std::size_t(first - 1)].text,
                  QStringLiteral("old %1").arg(first - 1));
    }
}

TEST(LyricTable, NoLyricFileLeavesTheTableAlone) {
    LyricFolder folder;
    LyricTable table;
    table.lines[0] = {42, "stale"};
    loadLyricFile(folder.path("song.mp3"), table);
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(table.lines.size(), LyricTable::kInitialEntries);
    EXPECT_EQ(table.lines[0].text, "stale");
}

// --- failures -----------------------------------------------------------------------------

TEST(LyricFileFailure, AFileWhoseReadFailsIsTreatedAsAbsent) {
    // /proc/self/mem is an ordinary file by its type, but reading it from offset 0 fails (EIO).
    LyricFolder folder;
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), folder.path("song.lrc")));
    LyricTable table;
    table.lines[0] = {42, "stale"};
    EXPECT_NO_THROW(loadLyricFile(folder.path("song.mp3"), table));
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(table.lines[0].text, "stale");
}

// The file belongs to the user who runs the player and has its read permission taken away.
// Root reads every file whatever its permissions, so as root the load runs in a child process
// that has become the unprivileged user "nobody" first.
TEST(LyricFileFailure, AFileWithoutReadPermissionIsTreatedAsAbsent) {
    LyricFolder folder;
    const QString lrc = folder.write("song.lrc", "[00:01.00]a\n");
    const QByteArray lrcName = QFile::encodeName(lrc);
    const bool asRoot = geteuid() == 0;
    const uid_t nobody = 65534;
    if (asRoot) {
        ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(lrc).path()).constData(), 0755), 0);
        ASSERT_EQ(::chown(lrcName.constData(), nobody, nobody), 0);
    }
    ASSERT_EQ(::chmod(lrcName.constData(), 0200), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (asRoot && (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
                       ::setresuid(nobody, nobody, nobody) != 0))
            std::_Exit(10);
        // The file must really be there and really be unreadable to this process.
        if (::access(lrcName.constData(), F_OK) != 0 || ::access(lrcName.constData(), R_OK) == 0)
            std::_Exit(11);
        LyricTable table;
        try {
            loadLyricFile(folder.path("song.mp3"), table);
        } catch (...) {
            std::_Exit(12);
        }
        std::_Exit(table.count == 0 ? 0 : 13);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no user change, 11 file readable or missing, "
                                         "12 threw, 13 lines loaded";
}

TEST(LyricFileFailure, AnOversizedFileIsIgnoredAndTheMediaStillOpens) {
    LyricFolder folder;
    const QString lrc = folder.write("song.lrc", "[00:01.00]a\n");
    QFile file(lrc);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(kMaxLyricFileBytes + 1)); // sparse: costs no disk
    file.close();
    LyricTable table;
    EXPECT_NO_THROW(loadLyricFile(folder.path("song.mp3"), table));
    EXPECT_EQ(table.count, 0);
}

// --- a file that does not answer ----------------------------------------------------------

using namespace std::chrono_literals;

// Stands for a file system that answers late or not at all: its reads give a one-line lyric
// after `delay`, or once the test opens the gate, whichever comes first. It outlives the load
// (the read holds it), and the test waits for every read it started before it ends.
class SlowFileSystem : public std::enable_shared_from_this<SlowFileSystem> {
public:
    LyricFileRead read(std::chrono::milliseconds delay) {
        return [self = shared_from_this(), delay](const QString &) -> std::optional<QByteArray> {
            std::unique_lock lock(self->mutex_);
            ++self->started_;
            self->changed_.wait_for(lock, delay, [&] { return self->open_; });
            ++self->finished_;
            self->changed_.notify_all();
            return QByteArray("[00:01.00]late\n");
        };
    }
    int started() {
        std::lock_guard lock(mutex_);
        return started_;
    }
    // Lets every read answer and waits until each has.
    void openAndDrain() {
        std::unique_lock lock(mutex_);
        open_ = true;
        changed_.notify_all();
        ASSERT_TRUE(changed_.wait_for(lock, 10s, [&] { return finished_ == started_; }));
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int started_ = 0;
    int finished_ = 0;
};

struct SlowReadCase {
    const char *name;
    std::chrono::milliseconds delay;
    std::int32_t lines;
};

class LyricFileSlowRead : public ::testing::TestWithParam<SlowReadCase> {};

// The whole read, finding the file included, has kLyricReadBound; a later answer is dropped,
// never written into the table.
TEST_P(LyricFileSlowRead, CountsAsAbsentWhenItOutlastsTheBound) {
    const auto fileSystem = std::make_shared<SlowFileSystem>();
    LyricTable table;
    QElapsedTimer timer;
    timer.start();
    loadLyricFile(QStringLiteral("/share/song.mp3"), table, fileSystem->read(GetParam().delay));
    const qint64 waited = timer.elapsed();
    EXPECT_LT(waited, kLyricReadBound.count() + 700);
    fileSystem->openAndDrain();
    EXPECT_EQ(table.count, GetParam().lines);
    if (GetParam().lines == 0) {
        EXPECT_GE(waited, kLyricReadBound.count() - 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Reads, LyricFileSlowRead,
                         ::testing::Values(SlowReadCase{"AnswersAtOnce", 0ms, 1},
                                           SlowReadCase{"AnswersWithinTheBound", 100ms, 1},
                                           SlowReadCase{"NeverAnswers", 24h, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// Every read that never answers keeps a thread; a dead share beside a whole album must not
// cost one per song.
TEST(LyricFileStrandedReads, AFewThreadsAtMost) {
    const auto dead = std::make_shared<SlowFileSystem>();
    LyricTable table;
    for (int i = 0; i < kMaxStrandedReads; ++i)
        loadLyricFile(QStringLiteral("/share/song.mp3"), table, dead->read(24h));
    ASSERT_EQ(dead->started(), kMaxStrandedReads);

    const auto alive = std::make_shared<SlowFileSystem>();
    QElapsedTimer timer;
    timer.start();
    loadLyricFile(QStringLiteral("/share/song.mp3"), table, alive->read(0ms));
    EXPECT_LT(timer.elapsed(), 100) << "no wait once the limit is reached";
    EXPECT_EQ(alive->started(), 0);
    EXPECT_EQ(table.count, 0);

    dead->openAndDrain();
    // The stranded threads count themselves off just after they answer.
    for (int attempt = 0; attempt < 100 && table.count == 0; ++attempt) {
        std::this_thread::sleep_for(10ms);
        loadLyricFile(QStringLiteral("/share/song.mp3"), table, alive->read(0ms));
    }
    EXPECT_EQ(table.count, 1) << "reads start again once the stranded ones have answered";
}

// A named pipe blocks its open until a writer comes, which may be never; a lyric file is an
// ordinary file, so a pipe in its place counts as absent up front, even one with a lyric
// waiting in it.
TEST(LyricFileFailure, ANamedPipeIsNoLyricFile) {
    for (const bool written : {false, true}) {
        LyricFolder folder;
        const QByteArray pipe = QFile::encodeName(folder.path("song.lrc"));
        ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
        // Open for reading and writing, the pipe opens at once and holds the lyric for a reader.
        const int writer = written ? ::open(pipe.constData(), O_RDWR | O_NONBLOCK) : -1;
        if (written) {
            ASSERT_EQ(::write(writer, "[00:01.00]a\n", 11), 11);
        }
        LyricTable table;
        QElapsedTimer timer;
        timer.start();
        loadLyricFile(folder.path("song.mp3"), table);
        EXPECT_LT(timer.elapsed(), kLyricReadBound.count()) << written;
        EXPECT_EQ(table.count, 0) << written;
        if (written)
            ::close(writer);
    }
}

} // namespace
} // namespace quillbox
