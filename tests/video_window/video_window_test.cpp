#include "control_window/control_window_fixture.h"

#include "video_window/video_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace quillbox::testing {
namespace {

// A player started on a video (or on a sound file) given on the command line; the fake
// service plays it for 20 s at position 5 s.
class VideoWindowTest : public ControlWindowTest {
protected:
    QString clip;

    // The screen the window covers is the platform's own, as in the program.
    VideoWindowTest() {
        const QRect pixels = QGuiApplication::primaryScreen()->geometry();
        screen = ScreenMetrics{pixels.width() * 15.0, pixels.height() * 15.0, 15.0, 15.0};
    }

    ControlWindow &startOn(const QString &name) {
        clip = writeFile(name, QByteArray(4096, 'v'));
        playable(clip, 20000);
        times(5000, 20000);
        return load(clip);
    }

    VideoWindow &video() { return window->videoWindow(); }

    void press(QWidget &window, Qt::Key key) {
        QTest::keyClick(window.windowHandle(), key);
        QCoreApplication::processEvents();
    }

    // Ticks until the idle hide (at most 60); the count still lacking to 60 when nothing else
    // reset it.
    int ticksUntilHidden() {
        for (int n = 1; n <= 60; ++n) {
            window->tick();
            if (!window->isVisible())
                return n;
        }
        return -1;
    }

    QByteArray deviceCommand(const char *verb, const char *rest = "") const {
        return QByteArray(verb) + " \"" + clip.toUtf8() + "\"" + rest;
    }
};

TEST_F(VideoWindowTest, OpeningAVideoCoversTheScreenHidesTheControlsAndBindsTheSurface) {
    ControlWindow &f = startOn(QStringLiteral("clip.avi"));
    VideoWindow &v = video();

    EXPECT_TRUE(v.isLoaded());
    EXPECT_TRUE(v.isVisible());
    EXPECT_FALSE(f.isVisible());
    const TwipsGeometry &g = f.twips();
    EXPECT_EQ(g.left(&v), 0);
    EXPECT_EQ(g.top(&v), 0);
    EXPECT_EQ(g.width(&v), screen.widthTwips);
    EXPECT_EQ(g.height(&v), screen.heightTwips);
    EXPECT_EQ(v.surface->geometry(), v.rect());
    EXPECT_TRUE(v.showsOwnPointer());
    EXPECT_EQ(v.cursor().shape(), Qt::BitmapCursor);
    EXPECT_FALSE(f.tickTimer->isActive());
    // Parked at the bottom centre of the screen.
    EXPECT_EQ(pointer.position,
              QPoint(qRound(screen.widthTwips / 30), qRound(screen.heightTwips / 15)));

    // Bound to the surface after the time format, filled, then sought and played.
    const QByteArray window =
        deviceCommand("window", " handle ") + QByteArray::number(qulonglong(v.surface->winId()));
    const qsizetype format =
        service.commands.indexOf(deviceCommand("set", " time format milliseconds"));
    const qsizetype bind = service.commands.indexOf(window);
    ASSERT_GE(format, 0);
    ASSERT_EQ(bind, format + 1);
    EXPECT_EQ(service.commands.value(bind + 1), deviceCommand("put", " destination"));
    EXPECT_EQ(service.commands.value(bind + 2), deviceCommand("seek", " to 0"));
    EXPECT_EQ(service.commands.value(bind + 3), deviceCommand("play"));
    EXPECT_TRUE(screenSaver.held);
}

TEST_F(VideoWindowTest, SoundFilesNeverShowTheWindow) {
    ControlWindow &f = startOn(QStringLiteral("song.mp3"));
    EXPECT_FALSE(video().isLoaded());
    EXPECT_FALSE(video().isVisible());
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.tickTimer->isActive());
    for (const QByteArray &command : service.commands) {
        EXPECT_FALSE(command.startsWith("window ")) << command.constData();
        EXPECT_FALSE(command.startsWith("put ")) << command.constData();
    }
    EXPECT_FALSE(screenSaver.held);
    // The open-file command's load and unload of the window (video mode off) showed the
    // pointer: three raises in all with the two placements of start-up.
    EXPECT_EQ(pointer.counter, 3);
}

TEST_F(VideoWindowTest, SpaceShowsTheControlsAtTheBottomCentreWithThePointerOnTheSeekBar) {
    ControlWindow &f = startOn(QStringLiteral("clip.mpg"));
    press(video(), Qt::Key_Space);

    const TwipsGeometry &g = f.twips();
    ASSERT_TRUE(f.isVisible());
    EXPECT_EQ(g.left(&f), kept((screen.widthTwips - g.width(&f)) / 2));
    EXPECT_EQ(g.top(&f) + g.height(&f), screen.heightTwips);
    EXPECT_EQ(pointer.position,
              QPoint(qRound((g.left(&f) + g.width(&f) / 2) / 15),
                     int(std::nearbyint((g.top(&f) + g.height(&f) / 5 * 4) / 15))));
    EXPECT_FALSE(video().showsOwnPointer());
    EXPECT_TRUE(f.tickTimer->isActive());
    // The window's own tick ran at once and found the controls shown.
    EXPECT_TRUE(video().pointerTimer->isActive());
    EXPECT_EQ(video().pointerTimer->interval(), 1000);
    EXPECT_GE(pointer.counter, 0);
}

TEST_F(VideoWindowTest, SixtyIdleTicksHideTheControlsAndTheWindowHidesThePointerWithinASecond) {
    ControlWindow &f = startOn(QStringLiteral("clip.mpg"));
    press(video(), Qt::Key_Enter);
    ASSERT_TRUE(f.isVisible());
    const int shownCounter = pointer.counter;
    // The open-file command's own tick already counted one.
    EXPECT_EQ(f.idleTicks(), 1);

    EXPECT_EQ(ticksUntilHidden(), 59);
    EXPECT_EQ(f.idleTicks(), 0);
    EXPECT_FALSE(f.tickTimer->isActive());
    EXPECT_EQ(pointer.counter, shownCounter - 1);
    QTRY_VERIFY_WITH_TIMEOUT(video().showsOwnPointer(), 1500);
    EXPECT_FALSE(video().pointerTimer->isActive());
    // The timer's own hide does not lower the counter a second time.
    EXPECT_EQ(pointer.counter, shownCounter - 1);
    EXPECT_TRUE(video().isActiveWindow() || !video().windowHandle()->isExposed());
}

TEST_F(VideoWindowTest, TheWindowsTimerTickKeepsTickingWhileShownAndStopsOnceHidden) {
    ControlWindow &f = startOn(QStringLiteral("clip.wmv"));
    press(video(), Qt::Key_Space);
    video().pointerTimer->setInterval(4000);
    video().pointerTimerTick();
    EXPECT_EQ(video().pointerTimer->interval(), 1000);
    EXPECT_TRUE(video().pointerTimer->isActive());
    EXPECT_FALSE(video().showsOwnPointer());

    f.hide();
    const int before = pointer.counter;
    video().pointerTimerTick();
    EXPECT_FALSE(video().pointerTimer->isActive());
    EXPECT_TRUE(video().showsOwnPointer());
    EXPECT_EQ(pointer.counter, before - 1);
}

// Esc on the video, or a close of the window from outside, ends the video.
TEST_F(VideoWindowTest, EndingTheVideoBringsTheControlsHome) {
    for (const bool esc : {true, false}) {
        SCOPED_TRACE(esc ? "Esc" : "closed from outside");
        ControlWindow &f = startOn(QStringLiteral("clip.avi"));
        const int startCounter = pointer.counter;
        press(video(), Qt::Key_Space);
        // Moved while shown over the video: the home stays where it was.
        f.twips().move(&f, 1500, 1500);
        const qsizetype from = service.commands.size();
        if (esc)
            press(video(), Qt::Key_Escape);
        else
            video().close();

        EXPECT_FALSE(video().isLoaded());
        EXPECT_FALSE(video().isVisible());
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.twips().left(&f), f.homeLeft());
        EXPECT_EQ(f.twips().top(&f), f.homeTop());
        EXPECT_EQ(state.playState, PlayState::NoMedia);
        EXPECT_FALSE(state.videoMode);
        EXPECT_TRUE(commandsSince(from).contains(deviceCommand("close")));
        EXPECT_TRUE(channel.deviceName.isEmpty());
        EXPECT_EQ(f.titleLabel->text(), QStringLiteral("clip.avi"));
        EXPECT_EQ(lifetime.ends, 0);
        EXPECT_FALSE(screenSaver.held);
        EXPECT_GE(pointer.counter, startCounter);
    }
}

TEST_F(VideoWindowTest, EscOnTheShownControlsEndsTheProgram) {
    ControlWindow &f = startOn(QStringLiteral("clip.avi"));
    press(video(), Qt::Key_Space);
    press(f, Qt::Key_Escape);
    EXPECT_EQ(lifetime.ends, 1);
    EXPECT_FALSE(screenSaver.held);
}

TEST_F(VideoWindowTest, OpeningAnotherFileDuringVideoClosesTheWindowFirst) {
    ControlWindow &f = startOn(QStringLiteral("clip.avi"));
    const QString song = writeFile(QStringLiteral("song.mp3"), QByteArray(4096, 's'));
    playable(song, 9000);
    dialog.choices = {song};
    press(video(), Qt::Key_Space);
    const qsizetype from = service.commands.size();
    press(f, Qt::Key_Enter);

    EXPECT_FALSE(video().isLoaded());
    EXPECT_FALSE(video().isVisible());
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(state.videoMode);
    EXPECT_EQ(state.playState, PlayState::Playing);
    EXPECT_EQ(channel.deviceName, u'"' + song + u'"');
    const QList<QByteArray> sent = commandsSince(from);
    const qsizetype closed = sent.indexOf(deviceCommand("close"));
    const qsizetype opened = sent.indexOf("open \"" + song.toUtf8() + "\"");
    ASSERT_GE(closed, 0);
    EXPECT_GT(opened, closed);
    EXPECT_TRUE(f.tickTimer->isActive());
    EXPECT_FALSE(screenSaver.held);
}

TEST_F(VideoWindowTest, ASecondVideoAfterEscShowsTheWindowAgain) {
    ControlWindow &f = startOn(QStringLiteral("clip.avi"));
    press(video(), Qt::Key_Escape);
    const QString second = writeFile(QStringLiteral("second.mpg"), QByteArray(4096, 'w'));
    playable(second, 9000);
    dialog.choices = {second};
    press(f, Qt::Key_Enter);
    EXPECT_TRUE(video().isVisible());
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(video().showsOwnPointer());
    EXPECT_TRUE(service.commands.contains("put \"" + second.toUtf8() + "\" destination"));
}

// The counter must never end up below zero over the shown controls: not after many show and
// hide cycles, not after the pointer wandered over the video while they were hidden.
TEST_F(VideoWindowTest, ThePointerIsNeverLostOverTheControls) {
    ControlWindow &f = startOn(QStringLiteral("clip.avi"));
    const int startCounter = pointer.counter;
    for (int cycle = 0; cycle < 12; ++cycle) {
        for (int move = 0; move < 25; ++move)
            QTest::mouseMove(video().windowHandle(), QPoint(10 + move, 10 + cycle));
        QCoreApplication::processEvents();
        press(video(), Qt::Key_Space);
        ASSERT_TRUE(f.isVisible());
        EXPECT_GE(pointer.counter, 0) << "cycle " << cycle;
        EXPECT_FALSE(video().showsOwnPointer());
        ASSERT_EQ(ticksUntilHidden(), cycle == 0 ? 59 : 60);
        video().pointerTimerTick();
        EXPECT_TRUE(video().showsOwnPointer());
    }
    press(video(), Qt::Key_Escape);
    EXPECT_GE(pointer.counter, startCounter);
}

// Two monitors side by side, the primary on the left; the right one has a panel 40 pixels high
// along its bottom edge. The control window was moved onto the right one before the video.
TEST_F(VideoWindowTest, AVideoPlaysOnTheMonitorThatHoldsTheControlWindow) {
    const double w = screen.widthTwips;
    const double h = screen.heightTwips;
    const TwipsRect left{0, 0, w, h};
    const TwipsRect right{w, 0, w, h};
    monitors.laidOut = {MonitorArea{left, left}, MonitorArea{right, {w, 0, w, h - 40 * 15}}};
    ControlWindow &f = startOn(QStringLiteral("song.mp3"));
    const TwipsGeometry &g = f.twips();
    g.move(&f, w + 1500, 3000);
    f.setHome(int(w) + 1500, 3000);
    const QString video = writeFile(QStringLiteral("clip.avi"), QByteArray(4096, 'v'));
    playable(video, 20000);
    dialog.choices = {video};
    press(f, Qt::Key_Enter);

    // The offscreen platform puts a full-screen window on its one screen whatever it is asked
    // (the end-to-end test sees the window cover the monitor); the pointer is parked at the
    // bottom centre of the monitor the video was given.
    VideoWindow &v = this->video();
    ASSERT_TRUE(v.isVisible());
    EXPECT_EQ(pointer.position, QPoint(qRound((w + w / 2) / 15), qRound(h / 15)));

    press(v, Qt::Key_Space);
    ASSERT_TRUE(f.isVisible());
    EXPECT_EQ(g.left(&f), kept(w + (w - g.width(&f)) / 2));
    EXPECT_EQ(g.top(&f) + g.height(&f), h - 40 * 15) << "not on the panel's top edge";

    press(v, Qt::Key_Escape);
    EXPECT_FALSE(v.isVisible());
    EXPECT_EQ(g.left(&f), w + 1500);
    EXPECT_EQ(g.top(&f), 3000);
}

// At the video's own end the controls come up over the last picture, but the keys stay with the
// video: the Esc that follows ends the video, and only the next one, on the control window,
// ends the program.
TEST_F(VideoWindowTest, TheEndOfAVideoLeavesTheKeysWithTheVideo) {
    ControlWindow &f = startOn(QStringLiteral("clip.mpg"));
    ASSERT_FALSE(f.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::focusWindow() == video().windowHandle(), 2500);
    times(20000, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(f.isVisible(), 2500);
    EXPECT_EQ(f.twips().top(&f) + f.twips().height(&f), screen.heightTwips);
    QCoreApplication::processEvents();
    ASSERT_EQ(QGuiApplication::focusWindow(), video().windowHandle());

    press(video(), Qt::Key_Escape);
    EXPECT_FALSE(video().isLoaded());
    EXPECT_EQ(lifetime.ends, 0);
    ASSERT_TRUE(f.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::focusWindow() == f.windowHandle(), 2500);
    press(f, Qt::Key_Escape);
    EXPECT_EQ(lifetime.ends, 1);
}

TEST_F(VideoWindowTest, TheScreensaverIsHeldOnlyWhileTheVideoPlays) {
    ControlWindow &f = startOn(QStringLiteral("clip.avi"));
    ASSERT_TRUE(screenSaver.held);
    press(video(), Qt::Key_Space);
    press(f, Qt::Key_Space); // pause
    QTRY_VERIFY_WITH_TIMEOUT(!screenSaver.held, 2500);
    press(f, Qt::Key_Space); // play on
    QTRY_VERIFY_WITH_TIMEOUT(screenSaver.held, 2500);

    // The end of the media, with the controls hidden again: the hold goes and the controls
    // come back.
    ASSERT_GT(ticksUntilHidden(), 0);
    times(20000, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!screenSaver.held, 2500);
    EXPECT_TRUE(f.isVisible());
    EXPECT_GE(pointer.counter, 0);
}

} // namespace
} // namespace quillbox::testing
