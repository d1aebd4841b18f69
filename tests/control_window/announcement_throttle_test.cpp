#include "control_window/announcement_throttle.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace quillbox::testing {
namespace {

constexpr int kIntervalMs = 200;

// A throttle whose announcer reads the latest state, as the strip's face reads its text.
struct Announced {
    QString state;
    QStringList heard;
    AnnouncementThrottle throttle{kIntervalMs, [this] { heard.append(state); }};

    void change(const QString &to) {
        state = to;
        throttle.changed();
    }
};

TEST(AnnouncementThrottle, FirstChangeAtOnceTheRestOfABurstAsOneWhenTheIntervalEnds) {
    Announced a;
    for (const char *text : {"1", "2", "3"})
        a.change(QString::fromLatin1(text));
    EXPECT_EQ(a.heard, QStringList{"1"});
    QTRY_COMPARE_WITH_TIMEOUT(a.heard.size(), 2, 10 * kIntervalMs);
    EXPECT_EQ(a.heard.last(), "3");

    // Nothing since: the next interval ends quietly, and a change after it is heard at once.
    QTest::qWait(kIntervalMs * 3 / 2);
    EXPECT_EQ(a.heard.size(), 2);
    a.change(QStringLiteral("4"));
    EXPECT_EQ(a.heard, (QStringList{"1", "3", "4"}));
}

// Changes every 70 ms, as the tick makes them: one announcement an interval at most, and the
// last change heard once they stop.
TEST(AnnouncementThrottle, ASteadyStreamIsHeardOnceAnInterval) {
    Announced a;
    QElapsedTimer clock;
    clock.start();
    int changes = 0;
    while (clock.elapsed() < 6 * kIntervalMs) {
        a.change(QString::number(++changes));
        QTest::qWait(70);
    }
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(a.heard.size(), 2);
    EXPECT_LE(a.heard.size(), elapsed / kIntervalMs + 1);
    QTRY_COMPARE_WITH_TIMEOUT(a.heard.last(), QString::number(changes), 10 * kIntervalMs);
}

} // namespace
} // namespace quillbox::testing
