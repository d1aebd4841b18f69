#include "platform/gst/gst_media_service.h"

#include "private_sound_server.h"
#include "service_session.h"
#include "support/shared_fixtures.h"
#include "support/test_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtEndian>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

namespace quillbox {
namespace {

using namespace std::chrono_literals;
using testing::Clock;
using testing::fixture;
using testing::mediaFolder;
using testing::PrivateSoundServer;
using testing::quoted;
using testing::Session;
using testing::StderrCapture;

struct MediaCase {
    const char *file;
    std::int64_t lengthMs; // the media's true length
};

class EveryMediaType : public ::testing::TestWithParam<MediaCase> {};

// The whole life of a device, as the player drives it: open, milliseconds, seek to 0 and
// play; the position advances at the speed of the wall clock (no sound device here, so this
// is the clocked silent sink: an unsynced sink would race to the end at once); pause holds;
// seeks land where asked, or at the nearest end; the end reads position = length; close.
TEST_P(EveryMediaType, PlaysFromOpenToEndAtRealSpeed) {
    StderrCapture errors;
    Session s;
    const QByteArray alias = quoted(fixture(GetParam().file));
    ASSERT_EQ(s.send("open " + alias), MediaService::Ok);
    EXPECT_EQ(s.reply(), "");
    const std::int64_t length = s.length(alias);
    EXPECT_NEAR(length, GetParam().lengthMs, 60);
    ASSERT_EQ(s.send("set " + alias + " time format milliseconds"), MediaService::Ok);
    EXPECT_EQ(s.position(alias), 0);

    ASSERT_EQ(s.send("seek " + alias + " to 0"), MediaService::Ok);
    const auto started = Clock::now();
    ASSERT_EQ(s.send("play " + alias), MediaService::Ok);
    std::this_thread::sleep_for(700ms);
    const std::int64_t played = s.position(alias);
    const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    EXPECT_GE(played, wall.count() / 2) << "stalled";
    EXPECT_LE(played, wall.count() + 100) << "racing";

    ASSERT_EQ(s.send("pause " + alias), MediaService::Ok);
    std::this_thread::sleep_for(100ms);
    const std::int64_t held = s.position(alias);
    std::this_thread::sleep_for(300ms);
    EXPECT_NEAR(s.position(alias), held, 5) << "pause must hold";
    EXPECT_GE(held, played);

    ASSERT_EQ(s.send("seek " + alias + " to 1000"), MediaService::Ok);
    EXPECT_EQ(s.position(alias), 1000);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(s.position(alias), 1000) << "a seek leaves the device paused where it landed";
    const auto resumed = Clock::now();
    s.send("play " + alias);
    std::this_thread::sleep_for(300ms);
    s.send("pause " + alias);
    const auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - resumed);
    const std::int64_t landed = s.position(alias);
    EXPECT_GE(landed, 1000 + ran.count() / 2) << "play runs on from the sought position";
    EXPECT_LE(landed, 1000 + ran.count() + 100);

    s.send("seek " + alias + " to -4000");
    EXPECT_EQ(s.position(alias), 0);
    s.send("seek " + alias + " to " + QByteArray::number(length + 10000));
    EXPECT_EQ(s.position(alias), length);
    s.send("play " + alias);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(s.position(alias), length) << "play at the end stays at the end";

    s.send("seek " + alias + " to " + QByteArray::number(length - 400));
    s.send("play " + alias);
    EXPECT_TRUE(s.playsToTheEnd(alias, 3s));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(s.position(alias), length);
    EXPECT_EQ(s.length(alias), length);

    EXPECT_EQ(s.send("close " + alias), MediaService::Ok);
    EXPECT_EQ(s.send("status " + alias + " position"), MediaService::NoSuchDevice);
    EXPECT_EQ(s.reply(), "");
    EXPECT_EQ(errors.text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, EveryMediaType,
    ::testing::Values(MediaCase{"song.mid", 2000}, MediaCase{"song.rmi", 2000},
                      MediaCase{"tempo_change.mid", 2250}, MediaCase{"tone.mp3", 2063},
                      MediaCase{"tone_riff.mp3", 2063}, MediaCase{"tone.wma", 2042},
                      MediaCase{"tone.au", 2000}, MediaCase{"tone.wav", 2000},
                      // MPEG program streams count from a start offset and overrun their
                      // duration; the service reports 0..length of what it is told.
                      MediaCase{"clip.mpg", 1545}, MediaCase{"clip.avi", 2066},
                      MediaCase{"clip.wmv", 2046}),
    testing::FileRowName());

struct RejectedCase {
    const char *name;
    QByteArray command; // %OPEN% stands for the quoted path of an open device
    MediaService::Result result;
};

class RejectedCommand : public ::testing::TestWithParam<RejectedCase> {};

// A rejected command returns its code, leaves the reply empty (a query after it reads 0) and
// leaves an open device as it was.
TEST_P(RejectedCommand, LeavesAnEmptyReplyAndTheDeviceAsItWas) {
    Session s;
    const QByteArray open = quoted(fixture("tone.wav"));
    ASSERT_EQ(s.send("open " + open), MediaService::Ok);
    QByteArray command = GetParam().command;
    command.replace("%OPEN%", open);
    command.replace("%MEDIA%", mediaFolder());

    EXPECT_EQ(s.send(command), GetParam().result);
    EXPECT_EQ(s.reply(), "");
    EXPECT_EQ(s.length(open), 2000);
    EXPECT_EQ(s.send("status " + quoted(fixture("not_audio.mp3")) + " length"),
              MediaService::NoSuchDevice)
        << "a refused open leaves no device behind";
}

const RejectedCase kRejected[] = {
    {"unknown verb", "frobnicate %OPEN%", MediaService::UnknownCommand},
    {"volume", "set %OPEN% volume 0", MediaService::BadKeyword},
    {"unknown status item", "status %OPEN% volume", MediaService::BadKeyword},
    {"seek to a word", "seek %OPEN% to end", MediaService::BadNumber},
    {"device not open", "status \"%MEDIA%tone.mp3\" length", MediaService::NoSuchDevice},
    // With nothing open the channel sends "status  length": a name "length" and no item.
    {"closed channel query", "status  length", MediaService::BadKeyword},
    {"closed channel play", "play ", MediaService::NoSuchDevice},
    {"open twice", "open %OPEN%", MediaService::DeviceAlreadyOpen},
    {"missing file", "open \"%MEDIA%no such file.mp3\"", MediaService::CannotOpen},
    {"a folder", "open \"%MEDIA%\"", MediaService::CannotOpen},
    {"text named mp3", "open \"%MEDIA%not_audio.mp3\"", MediaService::CannotOpen},
    {"empty file", "open \"%MEDIA%empty.mp3\"", MediaService::CannotOpen},
};

INSTANTIATE_TEST_SUITE_P(Commands, RejectedCommand, ::testing::ValuesIn(kRejected),
                         testing::RowName());

// A name may hold quotes, blanks, keywords and any other character: the file plays, and the
// text inside the name never acts as part of the command.
TEST(GstMediaService, OddFileNamesPlayAsTheyAre) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList names = {
        QStringLiteral("say \"hi\".mp3"),      QStringLiteral("two  blanks .mp3"),
        QString::fromUtf8("日本語の歌 ♫.mp3"), QStringLiteral("x.mp3\" length"),
        QStringLiteral("close \"x\" to 5"),
    };
    Session s;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(name);
        ASSERT_TRUE(QFile::copy(QFile::decodeName(fixture("tone.mp3")), path));
        const QByteArray alias = quoted(QFile::encodeName(path));
        ASSERT_EQ(s.send("open " + alias), MediaService::Ok);
        EXPECT_EQ(s.length(alias), 2063);
        EXPECT_EQ(s.send("seek " + alias + " to 500"), MediaService::Ok);
        EXPECT_EQ(s.position(alias), 500);
        EXPECT_EQ(s.send("play " + alias), MediaService::Ok);
        EXPECT_EQ(s.send("close " + alias), MediaService::Ok);
        EXPECT_EQ(s.send("status " + alias + " length"), MediaService::NoSuchDevice);
    }
    // An odd name on a file that cannot be played is refused, and nothing else happens.
    const QString text = dir.filePath(QStringLiteral("\"quoted\" text.mp3"));
    ASSERT_TRUE(QFile::copy(QFile::decodeName(fixture("not_audio.mp3")), text));
    EXPECT_EQ(s.send("open " + quoted(QFile::encodeName(text))), MediaService::CannotOpen);
}

// Writes `seconds` of 8 kHz mono 16-bit samples behind a plain WAVE header.
void writeWave(const QString &path, int seconds) {
    constexpr int kRate = 8000;
    QByteArray wave("RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0", 24);
    auto le32 = [](quint32 v) {
        char bytes[4];
        qToLittleEndian<quint32>(v, bytes);
        return QByteArray(bytes, 4);
    };
    wave += le32(kRate) + le32(kRate * 2) + QByteArray("\x02\0\x10\0data", 8);
    wave += le32(kRate * 2 * seconds) + QByteArray(kRate * 2 * seconds, '\x10');
    qToLittleEndian<quint32>(quint32(wave.size() - 8), wave.data() + 4);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(wave);
}

// A file emptied while it plays (truncated to 0 bytes) ends as a truncated file does: the
// device stands at the end, with the position equal to the length, well before the length's
// time has run out; it neither freezes nor keeps counting.
TEST(GstMediaService, FileEmptiedWhilePlayingReachesTheEnd) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("emptied.wav"));
    writeWave(path, 30);

    Session s;
    const QByteArray alias = quoted(QFile::encodeName(path));
    ASSERT_EQ(s.send("open " + alias), MediaService::Ok);
    ASSERT_EQ(s.length(alias), 30000);
    s.send("play " + alias);
    std::this_thread::sleep_for(700ms);
    ASSERT_TRUE(QFile::resize(path, 0));
    EXPECT_TRUE(s.playsToTheEnd(alias, 10s)) << "stood at " << s.position(alias) << " ms";
}

// The sound server goes away in the middle of a song: the song goes on from where it stood,
// without sound but in time, and says why on stderr. The next file opened plays silently while
// the server is away, and into the server again once it is back.
TEST(GstMediaService, SongOutlivesItsSoundServer) {
    if (!PrivateSoundServer::available())
        GTEST_SKIP() << "pulseaudio and pactl are needed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("song.wav"));
    writeWave(path, 30);
    PrivateSoundServer server;
    ASSERT_EQ(server.streams(), 0) << "the test's sound server did not start";

    StderrCapture errors;
    Session s({.silentAudio = false, .videoWindows = false});
    const QByteArray alias = quoted(QFile::encodeName(path));
    ASSERT_EQ(s.send("open " + alias), MediaService::Ok);
    s.send("play " + alias);
    std::this_thread::sleep_for(1s);
    ASSERT_EQ(server.streams(), 1) << "the song does not play into the sound server";

    // Asked as the player's tick asks, every 70 ms: the position never jumps to the end.
    const std::int64_t beforeLoss = s.position(alias);
    server.kill();
    std::int64_t afterLoss = 0;
    for (int tick = 0; tick < 15; ++tick) {
        std::this_thread::sleep_for(70ms);
        afterLoss = s.position(alias);
        ASSERT_LT(afterLoss, 20000) << "the song jumped towards its end";
    }
    EXPECT_GE(afterLoss, beforeLoss);
    const auto start = Clock::now();
    std::this_thread::sleep_for(800ms);
    const std::int64_t later = s.position(alias);
    const auto wall =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_GE(later - afterLoss, wall / 2) << "time does not go on";
    EXPECT_LE(later - afterLoss, wall + 150) << "time races";
    const std::string said = errors.text();
    EXPECT_NE(said.find("sound output went away"), std::string::npos) << said;
    EXPECT_NE(said.find("song.wav"), std::string::npos) << said;
    ASSERT_EQ(s.send("close " + alias), MediaService::Ok);

    // While the server is away, the next file plays all the same.
    ASSERT_EQ(s.send("open " + alias), MediaService::Ok);
    s.send("play " + alias);
    std::this_thread::sleep_for(500ms);
    EXPECT_GT(s.position(alias), 200) << "the song does not play without its sound server";
    ASSERT_EQ(s.send("close " + alias), MediaService::Ok);

    // Back again: so is the sound.
    ASSERT_TRUE(server.start());
    ASSERT_EQ(s.send("open " + alias), MediaService::Ok);
    s.send("play " + alias);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(server.streams(), 1) << "the next song does not go back to the sound server";
    EXPECT_EQ(s.send("close " + alias), MediaService::Ok);
}

// Two devices play side by side, each on its own playbin, and close independently.
TEST(GstMediaService, DevicesAreIndependent) {
    Session s;
    const QByteArray a = quoted(fixture("tone.wav"));
    const QByteArray b = quoted(fixture("tone.mp3"));
    ASSERT_EQ(s.send("open " + a), MediaService::Ok);
    ASSERT_EQ(s.send("open " + b), MediaService::Ok);
    s.send("seek " + b + " to 1500");
    EXPECT_EQ(s.position(a), 0);
    EXPECT_EQ(s.position(b), 1500);
    EXPECT_EQ(s.send("close " + a), MediaService::Ok);
    EXPECT_EQ(s.length(b), 2063);
}

// Without the silent option the service chooses its own sinks. Here (no sound device, no
// display) that is the deliberate fallback: a silent sink that keeps the clock, found without
// GStreamer's warnings and said once in our own words, however many files play. On a desktop
// this plays through the sound server and says nothing.
TEST(GstMediaService, DefaultOutputsKeepRealTimeQuietly) {
    StderrCapture errors;
    Session s(GstMediaService::Options{});
    for (const char *file : {"clip.avi", "tone.wav"}) {
        const QByteArray alias = quoted(fixture(file));
        ASSERT_EQ(s.send("open " + alias), MediaService::Ok);
        const auto started = Clock::now();
        s.send("play " + alias);
        std::this_thread::sleep_for(600ms);
        const std::int64_t played = s.position(alias);
        const auto wall =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
        EXPECT_GE(played, wall.count() / 2);
        EXPECT_LE(played, wall.count() + 100);
        s.send("close " + alias);
    }
    const std::string text = errors.text();
    if (!text.empty()) {
        EXPECT_EQ(text, "quillbox.media: no sound output could be opened (neither a sound server "
                        "through pulsesink nor a device through alsasink): playing into a silent "
                        "output that keeps time\n");
    }
}

// A refused file is named on standard error with the reason: the media service's own, or
// GStreamer's error; the category's rule silences it.
TEST(GstMediaService, RefusedFileIsNamedWithItsReason) {
    QTemporaryDir dir;
    const QByteArray noTracks = QFile::encodeName(dir.filePath(QStringLiteral("no tracks.mid")));
    QFile header(QFile::decodeName(noTracks));
    ASSERT_TRUE(header.open(QIODevice::WriteOnly));
    header.write(QByteArray("MThd\0\0\0\6\0\1\0\0\1\xe0", 14));
    header.close();
    const std::pair<QByteArray, std::string> refusals[] = {
        {fixture("not_audio.mp3"), "Could not determine type of stream."},
        {fixture("empty.mp3"), "Stream contains no data."},
        {noTracks, "it holds no MIDI song that can be played"}};
    for (const auto &[path, reason] : refusals) {
        SCOPED_TRACE(path.toStdString());
        {
            StderrCapture errors;
            Session s;
            EXPECT_EQ(s.send("open " + quoted(path)), MediaService::CannotOpen);
            EXPECT_EQ(errors.text(), "quillbox.media: cannot play \"" + path.toStdString() +
                                         "\": " + reason + "\n");
        }
        QLoggingCategory::setFilterRules(QStringLiteral("quillbox.*=false"));
        StderrCapture errors;
        Session s;
        EXPECT_EQ(s.send("open " + quoted(path)), MediaService::CannotOpen);
        EXPECT_EQ(errors.text(), "");
        QLoggingCategory::setFilterRules(QString());
    }
}

// The RIFF headers before the frames and the INFO list after them are not played: the length
// is the frames' own, and the end comes when they do.
TEST(GstMediaService, RiffWrappedMp3PlaysOnlyItsFrames) {
    Session s;
    const QByteArray plain = quoted(fixture("tone.mp3"));
    const QByteArray wrapped = quoted(fixture("tone_riff.mp3"));
    ASSERT_EQ(s.send("open " + plain), MediaService::Ok);
    ASSERT_EQ(s.send("open " + wrapped), MediaService::Ok);
    EXPECT_EQ(s.length(wrapped), s.length(plain));
}

// Files made by other people, damaged ones among them: each plays with a positive length or
// is refused; none crashes or hangs the service.
TEST(GstMediaService, RealWorldFilesPlayOrAreRefused) {
    const QString shared = testing::sharedFixturesDir();
    const QDir midi(shared + "/midi");
    const QDir tags(shared + "/tags");
    if (shared.isEmpty() || !midi.exists() || !tags.exists())
        GTEST_SKIP() << "the shared real-world fixtures (../shared/fixtures) are absent";
    QFileInfoList files = midi.entryInfoList({"*.mid"}, QDir::Files, QDir::Name);
    files += tags.entryInfoList({"*.mp3", "*.wav"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());

    // Sound media a player is expected to play, damaged MIDI among them (a byte too many or
    // too few), and WAVE files GStreamer's own parser gives up on (a RIFF size past the end,
    // MPEG data); the rest hold no sound at all (empty, text, tags only, no samples).
    const QStringList mustPlay = {"test-2-tracks-type-0.mid",
                                  "test-2-tracks-type-1.mid",
                                  "test-2-tracks-type-2.mid",
                                  "test-all-gm-percussion.mid",
                                  "test-all-gm-sounds.mid",
                                  "test-c-major-scale.mid",
                                  "test-corrupt-file-extra-byte.mid",
                                  "test-corrupt-file-missing-byte.mid",
                                  "test-illegal-message-all.mid",
                                  "test-karaoke-kar.mid",
                                  "test-multichannel-chords-3.mid",
                                  "test-running-status-metaevent.mid",
                                  "test-smpte-offset.mid",
                                  "test-track-length.mid",
                                  "cbr.mp3",
                                  "mpeg1_id3v1.mp3",
                                  "mpeg2_id3v1.mp3",
                                  "mpeg25_id3v1.mp3",
                                  "silence-44-s-v1.mp3",
                                  "8bit_pcm.wav",
                                  "id3_header_with_a_zero_byte.wav",
                                  "mp3_audio.wav",
                                  "riff_extra_zero.wav",
                                  "riff_extra_zero_2.wav",
                                  "test-riff-tags.wav",
                                  "test-tagged.wav"};

    StderrCapture errors;
    Session s;
    int played = 0;
    for (const QFileInfo &info : files) {
        SCOPED_TRACE(info.fileName().toStdString());
        const QByteArray alias = quoted(QFile::encodeName(info.absoluteFilePath()));
        const std::uint32_t result = s.send("open " + alias);
        EXPECT_TRUE(result == MediaService::Ok || !mustPlay.contains(info.fileName()));
        if (result != MediaService::Ok) {
            EXPECT_EQ(result, MediaService::CannotOpen);
            EXPECT_EQ(s.send("status " + alias + " length"), MediaService::NoSuchDevice);
            continue;
        }
        ++played;
        const std::int64_t length = s.length(alias);
        EXPECT_GT(length, 0);
        s.send("seek " + alias + " to " + QByteArray::number(length / 2));
        s.send("play " + alias);
        std::this_thread::sleep_for(50ms);
        const std::int64_t position = s.position(alias);
        EXPECT_GE(position, 0);
        EXPECT_LE(position, length);
        s.send("seek " + alias + " to " +
               QByteArray::number(std::max<std::int64_t>(length - 150, 0)));
        s.send("play " + alias);
        EXPECT_TRUE(s.playsToTheEnd(alias, 5s));
        EXPECT_EQ(s.send("close " + alias), MediaService::Ok);
    }
    EXPECT_GE(played, int(mustPlay.size()));
    // Nothing but one line for each refused file, naming it and why.
    const QStringList lines =
        QString::fromStdString(errors.text()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), files.size() - played) << lines.join(u'\n').toStdString();
    for (const QString &line : lines)
        EXPECT_TRUE(line.startsWith(QStringLiteral("quillbox.media: cannot play \"") + shared))
            << line.toStdString();
}

} // namespace
} // namespace quillbox
