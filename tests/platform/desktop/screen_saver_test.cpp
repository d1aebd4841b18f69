// The screensaver hold over a private message bus with a stand-in screensaver service on it,
// served from a thread of its own as a desktop's would be from its own process: one that
// answers at once and one that takes its time.

#include "platform/desktop/screen_saver.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace quillbox {
namespace {

// Grants cookies 1, 2, 3, ..., each `replyDelayMs` after it was asked for.
class StandInScreenSaver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QMutex mutex;
    QStringList calls;
    int replyDelayMs = 0;

public slots:
    uint Inhibit(const QString &application, const QString &reason) {
        QMutexLocker lock(&mutex);
        calls.append(QStringLiteral("Inhibit %1: %2").arg(application, reason));
        const uint cookie = ++granted_;
        if (replyDelayMs > 0) {
            setDelayedReply(true);
            QTimer::singleShot(
                replyDelayMs, this,
                [bus = connection(), reply = message().createReply(cookie)] { bus.send(reply); });
        }
        return cookie;
    }
    void UnInhibit(uint cookie) {
        QMutexLocker lock(&mutex);
        calls.append(QStringLiteral("UnInhibit %1").arg(cookie));
    }

private:
    uint granted_ = 0;
};

class ScreenSaverOnABus : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "needs dbus-daemon";
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"),
                      QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon.waitForReadyRead(10000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
    }
    void TearDown() override {
        if (serviceThread.isRunning()) {
            serviceThread.quit();
            serviceThread.wait();
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("player"));
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
        if (daemon.state() != QProcess::NotRunning) {
            daemon.kill();
            daemon.waitForFinished();
        }
    }

    QDBusConnection player() { return QDBusConnection::connectToBus(address, "player"); }

    // The desktop's side: the service named and its object exported, answering in a thread
    // of its own.
    void offerScreenSaver() {
        QDBusConnection desktop = QDBusConnection::connectToBus(address, "desktop");
        ASSERT_TRUE(desktop.isConnected());
        service.moveToThread(&serviceThread);
        serviceThread.start();
        ASSERT_TRUE(desktop.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &service,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(desktop.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    }

    QStringList calls() {
        QMutexLocker lock(&service.mutex);
        return service.calls;
    }

    // The calls once the service has seen `count` (or after 5 s), the player's event loop
    // running meanwhile as the window's does.
    QStringList callsOnceThereAre(int count) {
        QElapsedTimer timer;
        timer.start();
        while (calls().size() < count && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return calls();
    }

    // Runs the player's event loop for a while.
    static void runEvents(int ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QProcess daemon;
    QString address;
    StandInScreenSaver service;
    QThread serviceThread;
};

TEST_F(ScreenSaverOnABus, HoldsThroughTheDesktopsServiceAndGivesItBackOnce) {
    offerScreenSaver();
    {
        DesktopScreenSaver screenSaver(player());
        screenSaver.hold(true);
        screenSaver.hold(true);
        EXPECT_EQ(screenSaver.way(), DesktopScreenSaver::Way::Bus);
        callsOnceThereAre(1);
        runEvents(100); // the cookie comes back
        screenSaver.hold(false);
        screenSaver.hold(false);
        EXPECT_EQ(screenSaver.way(), DesktopScreenSaver::Way::Unheld);
        EXPECT_EQ(callsOnceThereAre(2).size(), 2);
        screenSaver.hold(true);
        callsOnceThereAre(3);
        runEvents(100);
    } // the end of the player gives the last hold back
    EXPECT_EQ(callsOnceThereAre(4),
              (QStringList{"Inhibit quillbox: Playing a video", "UnInhibit 1",
                           "Inhibit quillbox: Playing a video", "UnInhibit 2"}));
}

// A service that answers 1.5 s late holds neither a video's open nor its Esc, and every cookie
// it grants goes back once: one that comes after the hold was given up, or after the player
// was gone, the moment it arrives. A hold taken again while the first ask is unanswered waits
// for that answer instead of asking twice.
TEST_F(ScreenSaverOnABus, ASlowServiceHoldsNothingUpAndGetsEveryCookieBack) {
    service.replyDelayMs = 1500;
    offerScreenSaver();
    auto timed = [](auto &&step) {
        QElapsedTimer timer;
        timer.start();
        step();
        return timer.elapsed();
    };
    {
        DesktopScreenSaver screenSaver(player());
        EXPECT_LT(timed([&] { screenSaver.hold(true); }), 200) << "video open";
        EXPECT_EQ(screenSaver.way(), DesktopScreenSaver::Way::Bus);
        EXPECT_LT(timed([&] { screenSaver.hold(false); }), 200) << "Esc";
        screenSaver.hold(true);
        screenSaver.hold(false);
        EXPECT_EQ(callsOnceThereAre(2),
                  (QStringList{"Inhibit quillbox: Playing a video", "UnInhibit 1"}));
        screenSaver.hold(true);
        EXPECT_EQ(callsOnceThereAre(3).size(), 3);
    } // gone before its cookie comes
    EXPECT_EQ(callsOnceThereAre(4),
              (QStringList{"Inhibit quillbox: Playing a video", "UnInhibit 1",
                           "Inhibit quillbox: Playing a video", "UnInhibit 2"}));
    runEvents(300);
    EXPECT_EQ(calls().size(), 4) << "one ask and one give-back for each hold";
}

TEST_F(ScreenSaverOnABus, WithoutTheServiceNothingIsAskedOfTheBus) {
    DesktopScreenSaver screenSaver(player());
    screenSaver.hold(true);
    // The offscreen platform has no X server to fall back on either.
    EXPECT_EQ(screenSaver.way(), DesktopScreenSaver::Way::Unheld);
    screenSaver.hold(false);
    EXPECT_TRUE(calls().isEmpty());
}

} // namespace
} // namespace quillbox

#include "screen_saver_test.moc"
