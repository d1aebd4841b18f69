// The screensaver hold over a private message bus with a stand-in screensaver service on it,
// served from a thread of its own as a desktop's would be from its own process.

#include "platform/desktop/screen_saver.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

namespace quillbox {
namespace {

class StandInScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QMutex mutex;
    QStringList calls;

public slots:
    uint Inhibit(const QString &application, const QString &reason) {
        QMutexLocker lock(&mutex);
        calls.append(QStringLiteral("Inhibit %1: %2").arg(application, reason));
        return 42;
    }
    void UnInhibit(uint cookie) {
        QMutexLocker lock(&mutex);
        calls.append(QStringLiteral("UnInhibit %1").arg(cookie));
    }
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
        screenSaver.hold(false);
        screenSaver.hold(false);
        EXPECT_EQ(screenSaver.way(), DesktopScreenSaver::Way::Unheld);
        screenSaver.hold(true);
    } // the end of the player gives the last hold back
    EXPECT_EQ(calls(), (QStringList{"Inhibit quillbox: Playing a video", "UnInhibit 42",
                                    "Inhibit quillbox: Playing a video", "UnInhibit 42"}));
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
