#include "lyrics/lyric_display.h"

#include "media/media_channel.h"
#include "support/fake_media_service.h"

#include "lyrics/qstring_printer.h"
#include "support/test_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillbox {
namespace {

// titleLabel with a font in which every character is 100 wide.
class RecordingLabel : public LyricLabel {
public:
    std::vector<QString> shown;
    bool large = true;
    double width = 1000;
    // Characters measured so far: shaping text is what a long line costs.
    mutable qsizetype measured = 0;

    void showLyric(const QString &text) override { shown.push_back(text); }
    double textWidth(const QString &text) const override {
        measured += text.size();
        return 100.0 * text.size();
    }
    double labelWidth() const override { return width; }
    bool largeLayout() const override { return large; }
};

// A device at a position the test sets, reached through the real channel and the fake service,
// so every position query is a command the test can count.
class LyricDisplay : public ::testing::Test {
protected:
    LyricDisplay() {
        channel.deviceName = QStringLiteral("\"/m/song.mp3\"");
        service.responder = [this](const QByteArray &command, QByteArray &reply) {
            if (command != "status \"/m/song.mp3\" position")
                return false;
            reply = QByteArray::number(position);
            return true;
        };
    }

    void setLines(const std::vector<LyricLine> &lines) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            table.lines[i] = lines[i];
        table.count = std::int32_t(lines.size());
    }

    qsizetype positionQueries() const { return service.commands.size(); }

    void sync() { syncLyrics(table, query, label); }
    void advance() { advanceLyrics(table, query, label); }

    testing::FakeMediaService service;
    MediaChannel channel{service};
    PositionQuery query = [this] { return channel.position(); };
    std::int32_t position = 0;
    LyricTable table;
    RecordingLabel label;
};

TEST_F(LyricDisplay, SyncThenTicksShowTheCurrentLineAgainAndMoveOn) {
    setLines({{1000, "one"}, {5000, "two"}, {9000, "three"}});
    position = 6000;
    sync();
    EXPECT_EQ(label.shown, std::vector<QString>{"two"});
    EXPECT_EQ(table.index, 1);
    EXPECT_EQ(positionQueries(), 1); // one question per sync, however many lines it passes

    advance();
    EXPECT_EQ(label.shown, (std::vector<QString>{"two", "two"}));
    EXPECT_EQ(table.index, 2);

    advance(); // 6000 < 9000: nothing
    EXPECT_EQ(label.shown.size(), 2u);
    position = 9000;
    advance();
    EXPECT_EQ(label.shown.back(), "three");
    EXPECT_EQ(table.index, 3);

    position = 20000;
    advance(); // every line shown: the label keeps the last one
    EXPECT_EQ(label.shown.size(), 3u);
    EXPECT_EQ(positionQueries(), 5); // one query per tick, even with no line left
}

struct SyncCase {
    const char *name;
    std::int32_t position;
    QString shown;
    std::int32_t index;
};

class LyricSync : public LyricDisplay, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(LyricSync, ShowsTheLineBeforeTheFirstOneNotYetPast) {
    setLines({{1000, "one"}, {5000, "two"}, {9000, "three"}});
    position = GetParam().position;
    sync();
    EXPECT_EQ(label.shown, std::vector<QString>{GetParam().shown});
    EXPECT_EQ(table.index, GetParam().index);
    EXPECT_EQ(positionQueries(), 1);
}

INSTANTIATE_TEST_SUITE_P(Positions, LyricSync,
                         ::testing::Values(SyncCase{"at_start_first_line_at_once", 0, "one", 0},
                                           SyncCase{"exactly_at_second_line", 5000, "one", 0},
                                           SyncCase{"just_past_second_line", 5001, "two", 1},
                                           SyncCase{"exactly_at_last_line", 9000, "two", 1},
                                           SyncCase{"beyond_last_line", 60000, "three", 2}),
                         testing::RowName());

TEST_F(LyricDisplay, SyncWithoutLinesAsksNothingAndShowsNothing) {
    sync();
    EXPECT_TRUE(label.shown.empty());
    EXPECT_EQ(positionQueries(), 0);
    EXPECT_EQ(table.index, 0);
}

TEST_F(LyricDisplay, SyncAndAdvanceStayInsideAnExactlyFullTable) {
    // Count equal to the table's size: the entry at count does not exist and must not be
    // read. A table shrunk to its lines makes any such read an out-of-range access.
    table.lines = std::vector<LyricLine>{{1000, "one"}, {2000, "two"}};
    table.count = 2;
    position = 5000;
    sync();
    EXPECT_EQ(label.shown.back(), "two");
    advance();
    advance();
    EXPECT_EQ(table.index, 2);
    EXPECT_EQ(label.shown, (std::vector<QString>{"two", "two"}));
}

TEST_F(LyricDisplay, LinesLeftBehindByAnEarlierFileAreNeverShown) {
    setLines({{0, "old a"}, {0, "old b"}, {0, "old c"}});
    table.count = 1;
    table.lines[0] = {1000, "new"};
    position = 50000;
    advance();
    advance();
    sync();
    EXPECT_EQ(label.shown, (std::vector<QString>{"new", "new"}));
}

TEST_F(LyricDisplay, AdvanceCatchesUpOneLinePerTick) {
    setLines({{1000, "one"}, {2000, "two"}, {3000, "three"}});
    position = 500;
    advance();
    EXPECT_TRUE(label.shown.empty()); // the title stays until the first line's time
    position = 10000;
    for (int tick = 0; tick < 4; ++tick)
        advance();
    EXPECT_EQ(label.shown, (std::vector<QString>{"one", "two", "three"}));
}

struct DisplayCase {
    const char *name;
    bool large;
    double labelWidth;
    QString text;
    QString shown;
};

class DisplayTextOfLine : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayTextOfLine, SplitsOnlyWideLinesInTheLargeLayout) {
    RecordingLabel label;
    label.large = GetParam().large;
    label.width = GetParam().labelWidth;
    EXPECT_EQ(lyricDisplayText(GetParam().text, label), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Widths, DisplayTextOfLine,
                         ::testing::Values(DisplayCase{"large_wide_splits", true, 1100,
                                                       "abcde fghijk", "abcde \r\nfghijk"},
                                           DisplayCase{"large_exactly_fitting_stays", true, 1200,
                                                       "abcde fghijk", "abcde fghijk"},
                                           DisplayCase{"compact_wide_stays_whole", false, 100,
                                                       "abcde fghijk", "abcde fghijk"}),
                         testing::RowName());

// A line of a megabyte (the largest lyric file holds one) is split without measuring it whole
// when its beginning is already wider than the label; one that really fits stays whole.
TEST(DisplayTextOfALongLine, MeasuresNoMoreThanItsBeginningWhenThatIsTooWide) {
    QString line(1 << 20, u'a');
    line[1 << 19] = u' ';
    RecordingLabel label;
    const QString shown = lyricDisplayText(line, label);
    EXPECT_EQ(shown.indexOf(QStringLiteral("\r\n")), (1 << 19) + 1);
    EXPECT_LT(label.measured, 10000);

    label.width = 1e12;
    EXPECT_EQ(lyricDisplayText(line, label), line);
}

TEST_F(LyricDisplay, ShownLinesUseTheDisplayTextOfTheLayout) {
    setLines({{1000, "abcde fghijk"}});
    label.width = 500;
    position = 1000;
    advance();
    label.large = false;
    sync();
    EXPECT_EQ(label.shown, (std::vector<QString>{"abcde \r\nfghijk", "abcde fghijk"}));
}

} // namespace
} // namespace quillbox
