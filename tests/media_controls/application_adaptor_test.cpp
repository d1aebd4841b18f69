#include "control_window/control_window_fixture.h"
#include "media_controls/application_adaptor.h"
#include "media_controls/mpris_player.h"
#include "support/temp_files.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QUrl>

namespace quillbox::testing {
namespace {

// The application interface on the player as the program wires it: the control window, the
// media controls it calls, and the adaptor on an object of its own (the bus is not needed to
// call its slots).
class ApplicationAdaptorTest : public ::testing::Test, protected FakePlayerServices {
protected:
    ControlWindow window{services()};
    MprisPlayer controls{player};
    QObject object;
    ApplicationAdaptor *adaptor = new ApplicationAdaptor(&object, controls);
    QTemporaryDir dir;

    void SetUp() override {
        window.load();
        service.commands.clear();
    }

    QString uri(const QString &name) {
        return QUrl::fromLocalFile(writeFileIn(dir, name, QByteArray(300, 's')))
            .toString(QUrl::FullyEncoded);
    }
};

TEST_F(ApplicationAdaptorTest, OpenPlaysTheFirstFileOnceTheCallHasReturned) {
    const QString first = uri(QStringLiteral("first song.mp3"));
    const QString second = uri(QStringLiteral("second.mp3"));
    adaptor->Open({first, second}, {});
    // The caller's reply leaves before the open: nothing is sent inside the call.
    EXPECT_TRUE(service.commands.isEmpty());

    QCoreApplication::processEvents();
    EXPECT_EQ(player.filePath(), QUrl(first).toLocalFile());
    EXPECT_EQ(window.titleLabel->text(), "first song.mp3");
    EXPECT_EQ(state.playState, PlayState::Playing);
    for (const QByteArray &command : service.commands)
        EXPECT_FALSE(command.contains("second.mp3")) << command.constData();
}

TEST_F(ApplicationAdaptorTest, ActivateRaisesAndNothingElseActs) {
    QSignalSpy raised(&controls, &MprisPlayer::raiseRequested);
    QSignalSpy quit(&controls, &MprisPlayer::quitRequested);
    adaptor->Open({}, {});
    adaptor->ActivateAction(QStringLiteral("quit"), {}, {});
    QCoreApplication::processEvents();
    EXPECT_EQ(raised.count(), 0);
    EXPECT_EQ(quit.count(), 0);
    EXPECT_TRUE(service.commands.isEmpty());

    adaptor->Activate({});
    EXPECT_EQ(raised.count(), 1);
    EXPECT_TRUE(service.commands.isEmpty());
}

} // namespace
} // namespace quillbox::testing
