/*
 * Drives the MPRIS media controls against a control window built on fake player services. Each bus
 * method must send the same service commands as its key; SetPosition and OpenUri must accept only
 * valid targets; metadata, status and lyric changes must reach the desktop. Every test builds a
 * Rig, which answers position and length queries, loads the window and may open a file. OpenUri's
 * open and the window's reports arrive through the event loop, so tests run processEvents before
 * checking. Command logs are compared from a count taken after setup, so setup traffic is ignored.
 */
#include "control_window/control_window_fixture.h"
#include "media_controls/mpris_player.h"
#include "platform/desktop/key_codes.h"
#include "support/id3v1_tail.h"
#include "support/shared_fixtures.h"
#include "support/test_names.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace quillbox::testing {
namespace {

// A player on fakes as the program wires it: the control window with the media controls
// watching it. The song's position is whatever `positionMs` says; its length is 60 s.
struct Rig : FakePlayerServices {
    // Built only after the responder is installed, so load and the command-line open already get
    // position and length answers.
    std::unique_ptr<ControlWindow> window;
    std::unique_ptr<MprisPlayer> controls;
    // Given back for every position query; tests set it before a tick or a seek to place the song.
    int positionMs = 0;

    explicit Rig(const QString &commandLine) {
        // Fills the reply and returns true only for a status query ending in position or length;
        // any other command, including other status queries, gets false.
        service.responder = [this](const QByteArray &command, QByteArray &reply) {
            if (!command.startsWith("status \""))
                return false;
            if (command.endsWith(" position"))
                reply = QByteArray::number(positionMs);
            else if (command.endsWith(" length"))
                reply = "60000";
            else
                return false;
            return true;
        };
        window = std::make_unique<ControlWindow>(services());
        controls = std::make_unique<MprisPlayer>(player);
        window->load();
        // An empty command line leaves nothing open, which the Stopped and OpenUri tests start
        // from.
        if (!commandLine.isEmpty())
            player.openFile(commandLine, Player::titleOfPath(commandLine));
        // The controls take the window's reports queued.
        QCoreApplication::processEvents();
    }
};

// The service answers for the quoted path only; a device that is not open reads 0.
class MprisPlayerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString song(const QByteArray &bytes = QByteArray(300, 's')) {
        return writeFileIn(dir, QStringLiteral("song.mp3"), bytes);
    }
};

// One row: a name, a setup applied to both rigs, the bus method to call, and the key with
// modifiers whose handling it must match.
struct ActsAsKey {
    const char *name;
    // Brings the player into the state the row starts from.
    std::function<void(ControlWindow &)> before;
    std::function<void(MprisPlayer &)> call;
    int key;
    int modifiers;
};

class MprisActsAsKeyTest : public MprisPlayerTest,
                           public ::testing::WithParamInterface<ActsAsKey> {};

// Each method sends the service exactly what its key sends and leaves the window in the same
// state: play state, timer, thumb and title label.
TEST_P(MprisActsAsKeyTest, SameCommandsAndStateAsTheKey) {
    const ActsAsKey &row = GetParam();
    const QString path = song();
    // Two separate rigs on one file, so the bus call and the key press start from identical states
    // and their command logs line up.
    Rig byBus(path), byKey(path);
    // Mid-song at 30 s, so a ten-second seek either way stays inside the 60 s track.
    byBus.positionMs = byKey.positionMs = 30000;
    row.before(*byBus.window);
    row.before(*byKey.window);
    // Counts taken after setup, so only the commands caused by the call and by the key are
    // compared.
    const qsizetype busFrom = byBus.service.commands.size();
    const qsizetype keyFrom = byKey.service.commands.size();

    row.call(*byBus.controls);
    byKey.window->keyDown(row.key, row.modifiers);

    EXPECT_EQ(byBus.service.commands.mid(busFrom), byKey.service.commands.mid(keyFrom));
    // Keeps both sides from passing by sending nothing at all.
    EXPECT_FALSE(byBus.service.commands.mid(busFrom).isEmpty());
    EXPECT_EQ(byBus.state.playState, byKey.state.playState);
    EXPECT_EQ(byBus.window->tickTimer->isActive(), byKey.window->tickTimer->isActive());
    EXPECT_EQ(byBus.window->seekThumb->geometry(), byKey.window->seekThumb->geometry());
    EXPECT_EQ(byBus.window->titleLabel->text(), byKey.window->titleLabel->text());
}

void nothing(ControlWindow &) {}
// A file opens playing, so one Space leaves it paused for the rows that start paused.
void paused(ControlWindow &window) {
    window.keyDown(Key::Space, Modifier::None);
}

// Seek offsets are in microseconds, so 10'000'000 is the ten seconds that Shift with an arrow
// moves.
INSTANTIATE_TEST_SUITE_P(
    Methods, MprisActsAsKeyTest,
    ::testing::Values(
        ActsAsKey{"PlayPause while playing is Space", nothing,
                  [](MprisPlayer &p) { p.playPause(); }, Key::Space, Modifier::None},
        ActsAsKey{"PlayPause while paused is Space", paused, [](MprisPlayer &p) { p.playPause(); },
                  Key::Space, Modifier::None},
        ActsAsKey{"Pause while playing is Space", nothing, [](MprisPlayer &p) { p.pause(); },
                  Key::Space, Modifier::None},
        ActsAsKey{"Play while paused is Space", paused, [](MprisPlayer &p) { p.play(); },
                  Key::Space, Modifier::None},
        ActsAsKey{"Stop is F2", nothing, [](MprisPlayer &p) { p.stop(); }, Key::F2, Modifier::None},
        ActsAsKey{"Seek ten seconds on is Shift Right", nothing,
                  [](MprisPlayer &p) { p.seek(10'000'000); }, Key::Right, Modifier::Shift},
        ActsAsKey{"Seek ten seconds back while paused is Shift Left", paused,
                  [](MprisPlayer &p) { p.seek(-10'000'000); }, Key::Left, Modifier::Shift}),
    RowName());

// Play does not pause a playing player, Pause does not play a paused one.
TEST_F(MprisPlayerTest, PlayAndPauseNeverToggleBack) {
    Rig rig(song());
    const qsizetype from = rig.service.commands.size();
    // Already playing after the open, so play must send nothing.
    rig.controls->play();
    EXPECT_EQ(rig.service.commands.size(), from);
    EXPECT_EQ(rig.state.playState, PlayState::Playing);
    rig.controls->pause();
    ASSERT_EQ(rig.state.playState, PlayState::Paused);
    const qsizetype paused = rig.service.commands.size();
    rig.controls->pause();
    EXPECT_EQ(rig.service.commands.size(), paused);
    EXPECT_EQ(rig.state.playState, PlayState::Paused);
}

// The commands since `from` that move or run the device; queries left out.
QList<QByteArray> transport(const Rig &rig, qsizetype from) {
    QList<QByteArray> sent;
    for (const QByteArray &command : rig.service.commands.mid(from)) {
        // Queries all begin with "status ", so dropping them leaves only seeks, plays and opens.
        if (!command.startsWith("status "))
            sent.append(command);
    }
    return sent;
}

TEST_F(MprisPlayerTest, SetPositionJumpsOnlyWithinTheCurrentTrack) {
    Rig rig(song());
    // The service addresses the open device by its path in double quotes.
    const QByteArray alias = '"' + rig.player.filePath().toUtf8() + '"';
    const QString track = rig.controls->trackId();
    const qsizetype from = rig.service.commands.size();
    // Refused here: a track id that is not the current one, a negative position, and 60'000'001
    // µs, one past the 60 s length.
    rig.controls->setPosition(QStringLiteral("/org/mpris/MediaPlayer2/quillbox/track/99"),
                              5'000'000);
    rig.controls->setPosition(track, -1);
    rig.controls->setPosition(track, 60'000'001);
    EXPECT_TRUE(transport(rig, from).isEmpty()) << "a stale track or a position off the track";
    // 42'500'000 µs becomes a seek to 42500 ms followed by a play, which leaves the player
    // Playing.
    rig.controls->setPosition(track, 42'500'000);
    EXPECT_EQ(transport(rig, from),
              (QList<QByteArray>{"seek " + alias + " to 42500", "play " + alias}));
    EXPECT_EQ(rig.state.playState, PlayState::Playing);
}

TEST_F(MprisPlayerTest, OpenUriRunsTheOpenFileCommandOnFileUris) {
    Rig rig({});
    EXPECT_EQ(rig.controls->playbackStatus(), "Stopped");
    const QString path = writeFileIn(dir, QStringLiteral("a song #1.mp3"), QByteArray(300, 's'));
    // Only file URIs are taken; an http URI returns false and sends no open.
    EXPECT_FALSE(rig.controls->openUri(QStringLiteral("https://example.org/a.mp3")));
    EXPECT_FALSE(rig.service.commands.contains("open \"https://example.org/a.mp3\""));

    EXPECT_TRUE(rig.controls->openUri(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)));
    // The caller is answered before the file opens.
    EXPECT_FALSE(rig.service.commands.contains("open \"" + path.toUtf8() + '"'));
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.service.commands.contains("open \"" + path.toUtf8() + '"'));
    EXPECT_EQ(rig.player.filePath(), path);
    EXPECT_EQ(rig.window->titleLabel->text(), "a song #1.mp3");
    EXPECT_EQ(rig.controls->playbackStatus(), "Playing");
}

TEST_F(MprisPlayerTest, MetadataNamesTheTrackFromItsTagsOrItsFileName) {
    {
        // The ID3v1 tail follows 200 bytes of filler, and the title field is padded with blanks.
        Rig rig(song(QByteArray(200, 's') + id3v1Tail({{Id3v1Field::Title, "Ode      "},
                                                       {Id3v1Field::Artist, "Choir"},
                                                       {Id3v1Field::Album, "Nine"}})));
        const QVariantMap m = rig.controls->metadata();
        EXPECT_EQ(m.value("xesam:title").toString(), "Ode") << "trailing blanks dropped";
        EXPECT_EQ(m.value("xesam:artist").toStringList(), QStringList{"Choir"});
        EXPECT_EQ(m.value("xesam:album").toString(), "Nine");
        // Length is in microseconds: the service's 60000 ms times 1000.
        EXPECT_EQ(m.value("mpris:length").toLongLong(), 60'000'000);
        EXPECT_EQ(m.value("xesam:url").toString(),
                  QUrl::fromLocalFile(rig.player.filePath()).toString());
        EXPECT_EQ(m.value("mpris:trackid").value<QDBusObjectPath>().path(),
                  rig.controls->trackId());
        EXPECT_TRUE(rig.controls->trackId().startsWith("/org/mpris/MediaPlayer2/quillbox/"));
    }
    {
        // Without tags, the title falls back to the file name, and the artist and album keys are
        // left out entirely.
        Rig rig(song());
        const QVariantMap m = rig.controls->metadata();
        EXPECT_EQ(m.value("xesam:title").toString(), "song.mp3");
        EXPECT_FALSE(m.contains("xesam:artist"));
        EXPECT_FALSE(m.contains("xesam:album"));
    }
    {
        // Refused: the service gives it no length, so nothing is open.
        const QString text = writeFileIn(dir, QStringLiteral("notes.mp3"), QByteArray(300, 't'));
        Rig rig({});
        // Cleared after construction, so the open below is the one whose length query goes
        // unanswered.
        rig.service.responder = nullptr;
        rig.player.openFile(text, Player::titleOfPath(text));
        EXPECT_EQ(rig.controls->playbackStatus(), "Stopped");
        // With nothing open, the metadata holds only the track id, and that id is the NoTrack
        // path.
        EXPECT_EQ(rig.controls->metadata().keys(), QStringList{"mpris:trackid"});
        EXPECT_EQ(rig.controls->trackId(), "/org/mpris/MediaPlayer2/TrackList/NoTrack");
    }
}

// Files with no ID3v1 tail tell their title and artist from the tags they carry, as the
// information box shows them.
TEST_F(MprisPlayerTest, MetadataComesFromTheTagsTheFileCarries) {
    // For each fixture, the title must not fall back to the file name, and the title and artist
    // must equal the player's own tags, trimmed.
    for (const char *name : {"id3v2_3.mp3", "tagged.wma", "info.wav"}) {
        const QString path = fixturesDir() + QStringLiteral("/tags/") + QLatin1String(name);
        Rig rig(path);
        const QVariantMap m = rig.controls->metadata();
        EXPECT_FALSE(m.value("xesam:title").toString().isEmpty()) << name;
        EXPECT_NE(m.value("xesam:title").toString(), QLatin1String(name)) << name;
        EXPECT_EQ(m.value("xesam:title").toString(), rig.player.tags().title.trimmed()) << name;
        EXPECT_EQ(m.value("xesam:artist").toStringList(),
                  QStringList{rig.player.tags().artist.trimmed()})
            << name;
    }
}

// Status, track and lyric line changes come out as property changes, each once; jumps as
// Seeked with the new position.
TEST_F(MprisPlayerTest, ReportsStatusTrackAndLyricLineChanges) {
    const QString path = song();
    // A lyric file with the song's base name: the first line from 1 s, the second from 5 s.
    writeFileIn(dir, QStringLiteral("song.lrc"), "[00:01.00]one\n[00:05.00]two more words\n");
    Rig rig({});
    QSignalSpy changes(rig.controls.get(), &MprisPlayer::propertiesChanged);
    QSignalSpy seeks(rig.controls.get(), &MprisPlayer::seeked);

    rig.player.openFile(path, Player::titleOfPath(path));
    QCoreApplication::processEvents();
    // The open arrives as a single change carrying status, CanSeek and metadata together; asText
    // is empty before any lyric line is reached.
    ASSERT_EQ(changes.size(), 1);
    QVariantMap changed = changes.takeFirst().at(0).toMap();
    EXPECT_EQ(changed.value("PlaybackStatus"), "Playing");
    EXPECT_EQ(changed.value("CanSeek"), true);
    EXPECT_EQ(changed.value("Metadata").toMap().value("xesam:title"), "song.mp3");
    EXPECT_EQ(changed.value("Metadata").toMap().value("xesam:asText"), "");

    // 1.2 s falls in the first line's span (1 s to 5 s), so two ticks must give one change,
    // carrying only Metadata.
    rig.positionMs = 1200;
    rig.window->tick();
    rig.window->tick(); // the same line again: no change
    QCoreApplication::processEvents();
    ASSERT_EQ(changes.size(), 1);
    changed = changes.takeFirst().at(0).toMap();
    EXPECT_EQ(changed.keys(), QStringList{"Metadata"});
    EXPECT_EQ(changed.value("Metadata").toMap().value("xesam:asText"), "one");

    rig.positionMs = 6000;
    // The offset passed is 4.8 s, but Seeked carries the position the service reads back, 6 s in
    // microseconds, which also moves to the second lyric line.
    rig.controls->seek(4'800'000);
    QCoreApplication::processEvents();
    ASSERT_EQ(seeks.size(), 1);
    EXPECT_EQ(seeks.first().at(0).toLongLong(), 6'000'000);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.takeFirst().at(0).toMap().value("Metadata").toMap().value("xesam:asText"),
              "two more words");

    // Pausing changes only PlaybackStatus, so that is the whole map.
    rig.window->keyDown(Key::Space, Modifier::None);
    QCoreApplication::processEvents();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.takeFirst().at(0).toMap(), (QVariantMap{{"PlaybackStatus", "Paused"}}));
}

struct UriCase {
    const char *name;
    QByteArray uri;    // "{dir}" stands for the test folder, percent-encoded
    QByteArray opened; // the file name's bytes inside the folder; empty when refused
};

class MprisOpenUriTest : public MprisPlayerTest, public ::testing::WithParamInterface<UriCase> {};

// URIs as a file manager writes them: the bytes after percent-decoding are the file's name,
// whatever their encoding; a NUL, another host, a missing or hidden file is refused.
TEST_P(MprisOpenUriTest, OpensTheFileOfTheDecodedBytesOrRefuses) {
    const UriCase &c = GetParam();
    // The files are made with open(2) from raw bytes, so the non-ASCII names stay exactly as given
    // instead of passing through Qt's name encoding.
    for (const char *name : {"caf\xe9.mp3", "\x83\x5e\x83\x43.mp3", "song.mp3", ".hidden.mp3"}) {
        const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, QByteArray(300, 's').constData(), 300), 300);
        ::close(fd);
    }
    Rig rig({});
    QByteArray uri = c.uri;
    // The folder's bytes are percent-encoded with slashes kept, giving the form a file manager
    // writes.
    uri.replace("{dir}", QFile::encodeName(dir.path()).toPercentEncoding("/"));
    const bool accepted = rig.controls->openUri(QString::fromLatin1(uri));
    QCoreApplication::processEvents();
    // A URI must be accepted exactly when the row names a file to open.
    EXPECT_EQ(accepted, !c.opened.isEmpty());
    const QByteArray device = '"' + QFile::encodeName(dir.path()) + '/' + c.opened + '"';
    if (!c.opened.isEmpty()) {
        // The service must see exactly one open of the quoted decoded path.
        EXPECT_EQ(rig.service.commands.count("open " + device), 1);
        // And the desktop hears back the same file.
        EXPECT_EQ(rig.controls->metadata().value("xesam:url").toString().toLatin1(),
                  "file://" +
                      (QFile::encodeName(dir.path()) + '/' + c.opened).toPercentEncoding("/"));
    } else {
        for (const QByteArray &command : rig.service.commands)
            EXPECT_FALSE(command.startsWith("open ")) << command.toStdString();
    }
}

// Refused rows: a %00 in the path, a host such as example.org, a file that does not exist, a name
// starting with a dot, and a scheme other than file.
INSTANTIATE_TEST_SUITE_P(
    Uris, MprisOpenUriTest,
    ::testing::Values(UriCase{"plain", "file://{dir}/song.mp3", "song.mp3"},
                      UriCase{"localhost", "file://localhost{dir}/song.mp3", "song.mp3"},
                      UriCase{"latin1_byte", "file://{dir}/caf%E9.mp3", "caf\xe9.mp3"},
                      UriCase{"shift_jis_bytes", "file://{dir}/%83%5E%83C.mp3",
                              "\x83\x5e\x83\x43.mp3"},
                      UriCase{"nul_byte", "file://{dir}/song.mp3%00.txt", ""},
                      UriCase{"other_host", "file://example.org{dir}/song.mp3", ""},
                      UriCase{"missing", "file://{dir}/gone.mp3", ""},
                      UriCase{"hidden", "file://{dir}/.hidden.mp3", ""},
                      UriCase{"not_a_file_uri", "http://127.0.0.1:9/song.mp3", ""}),
    RowName());

// A relative command-line path reaches the desktop as an absolute URI; a stop reads as Stopped
// until playing again.
TEST_F(MprisPlayerTest, UrlIsAbsoluteAndStopReadsStopped) {
    const QString path = song();
    const QString previous = QDir::currentPath();
    // Switching to the test folder makes "song.mp3" relative; the folder is restored before the
    // stop checks.
    QDir::setCurrent(dir.path());
    Rig rig(QStringLiteral("song.mp3"));
    EXPECT_EQ(rig.controls->metadata().value("xesam:url").toString(),
              QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    QDir::setCurrent(previous);

    // After a stop the file stays open yet reads Stopped, and a play brings it back to Playing.
    rig.controls->stop();
    EXPECT_EQ(rig.controls->playbackStatus(), "Stopped");
    EXPECT_TRUE(rig.controls->mediaOpen());
    rig.controls->play();
    EXPECT_EQ(rig.controls->playbackStatus(), "Playing");
}

TEST_F(MprisPlayerTest, LyricLineComesWholeWhereTheLabelBreaksIt) {
    Rig rig(song());
    // The CR LF the label breaks on is dropped, leaving the single blank before it, so the desktop
    // gets one line.
    emit rig.player.lyricShown(QStringLiteral("a rather long lyric \r\nline that cannot fit"));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.controls->lyricLine(), "a rather long lyric line that cannot fit");
}

} // namespace
} // namespace quillbox::testing
