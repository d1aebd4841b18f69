#include "hostile_midi.h"
#include "platform/gst/media_sniffer.h"
#include "platform/gst/played_bytes.h"
#include "service_session.h"
#include "support/temp_files.h"
#include "support/test_names.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtEndian>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace quillbox {
namespace {

using namespace std::chrono_literals;
using testing::fixture;
using testing::quoted;
using testing::Session;

QByteArray readFixture(const char *name) {
    QFile file(QFile::decodeName(fixture(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QByteArray le32(quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// tone.wav with a RIFF size past the end of the file and a partial chunk header after its
// data: GStreamer's wavparse gives up on it, so it plays through the second try.
QByteArray waveThatNeedsTheSecondTry() {
    QByteArray wave = readFixture("tone.wav") + QByteArray(6, '\0');
    const QByteArray riffSize = le32(quint32(wave.size() - 8 + 100));
    wave.replace(4, 4, riffSize);
    return wave;
}

QByteArray riffChunk(const char *id, const QByteArray &body, qint64 declared = -1) {
    QByteArray out = id + le32(quint32(declared < 0 ? body.size() : declared)) + body;
    return body.size() % 2 ? out + '\0' : out;
}

QByteArray riffForm(const char *form, const QByteArray &chunks) {
    return "RIFF" + le32(quint32(4 + chunks.size())) + form + chunks;
}

// A WAVE format chunk: tag, channels, sample rate, byte rate, block align, bits.
QByteArray waveFormat(quint16 tag, quint32 rate, quint32 byteRate) {
    QByteArray out(16, '\0');
    qToLittleEndian<quint16>(tag, out.data());
    qToLittleEndian<quint16>(1, out.data() + 2);
    qToLittleEndian<quint32>(rate, out.data() + 4);
    qToLittleEndian<quint32>(byteRate, out.data() + 8);
    return out;
}

struct SniffCase {
    const char *name;
    QByteArray bytes;
    MediaKind kind;
    std::int64_t dataOffset = 0;
    std::int64_t dataSize = 0;
    std::int64_t factSamples = -1;
    bool lowRateMpegAudio = false;
    bool dataBehindZeros = false;
    bool waveWithoutData = false;
};

class SniffMediaTest : public ::testing::TestWithParam<SniffCase> {};

TEST_P(SniffMediaTest, FindsTheKindAndTheData) {
    const SniffCase &c = GetParam();
    RiffFile file;
    ASSERT_TRUE(file.openBytes(c.bytes));
    const SniffedMedia sniffed = sniffMedia(file);
    EXPECT_EQ(sniffed.kind, c.kind);
    EXPECT_EQ(sniffed.lowRateMpegAudio, c.lowRateMpegAudio);
    EXPECT_EQ(sniffed.waveWithoutData, c.waveWithoutData);
    if (c.kind == MediaKind::Other)
        return;
    EXPECT_EQ(sniffed.dataBehindZeros, c.dataBehindZeros);
    EXPECT_EQ(sniffed.dataOffset, c.dataOffset);
    EXPECT_EQ(sniffed.dataSize, c.dataSize);
    EXPECT_EQ(sniffed.factSamples, c.factSamples);
}

const QByteArray kFormat = waveFormat(1, 8000, 8000);

const SniffCase kSniffed[] = {
    {"MIDI", "MThd\0\0\0\6", MediaKind::Midi},
    {"Sun audio", ".snd", MediaKind::Au},
    {"MPEG program", QByteArray("\0\0\1\xBA\x44", 5), MediaKind::MpegProgram},
    {"WAVE", riffForm("WAVE", riffChunk("fmt ", kFormat) + riffChunk("data", "abcd")),
     MediaKind::Wave, 44, 4},
    {"WAVE with an odd chunk and a fact chunk before its data",
     riffForm("WAVE", riffChunk("fmt ", kFormat) + riffChunk("junk", "odd") +
                          riffChunk("fact", le32(3)) + riffChunk("data", "xyz")),
     MediaKind::Wave, 68, 3, 3},
    {"data cut at the end of the file",
     riffForm("WAVE", riffChunk("fmt ", kFormat) + riffChunk("data", "ab", 0x7FFFFFF0)),
     MediaKind::Wave, 44, 2},
    {"RIFF MIDI", riffForm("RMID", riffChunk("data", "MThd")), MediaKind::RiffMidi, 20, 4},
    {"RIFF MP3", riffForm("RMP3", riffChunk("data", "\xFF\xFB") + riffChunk("LIST", "INFO")),
     MediaKind::RiffMp3, 20, 2},
    {"RIFF MPEG-2 audio", riffForm("RMP3", riffChunk("data", "\xFF\xF3")), MediaKind::RiffMp3, 20,
     2, -1, true},
    // A recorder that stopped before it wrote the sizes: wavparse plays such data to the end.
    {"WAVE data of size 0 runs to the end of the file",
     riffForm("WAVE", riffChunk("fmt ", kFormat) + riffChunk("data", "abcdef", 0)), MediaKind::Wave,
     44, 6},
    {"RIFF MP3 data of size 0 is no data", riffForm("RMP3", riffChunk("data", "\xFF\xFB", 0)),
     MediaKind::Other},
    {"WAVE data behind a run of zeros",
     riffForm("WAVE",
              riffChunk("fmt ", kFormat) + QByteArray(4096, '\0') + riffChunk("data", "ab")),
     MediaKind::Wave, 4140, 2, -1, false, true},
    {"WAVE form without data", riffForm("WAVE", riffChunk("fmt ", kFormat)), MediaKind::Other, 0, 0,
     -1, false, false, true},
    {"WAVE form of zeros", riffForm("WAVE", QByteArray(100000, '\0')), MediaKind::Other, 0, 0, -1,
     false, false, true},
    {"empty data", riffForm("WAVE", riffChunk("data", "")), MediaKind::Other, 0, 0, -1, false,
     false, true},
    {"a chunk size past the end hides the data",
     riffForm("WAVE", riffChunk("fmt ", kFormat, 0xFFFFFFF0) + riffChunk("data", "ab")),
     MediaKind::Other, 0, 0, -1, false, false, true},
    {"RIFF MIDI form without data", riffForm("RMID", riffChunk("LIST", "INFO")), MediaKind::Other},
    {"other RIFF form", riffForm("AVI ", riffChunk("data", "ab")), MediaKind::Other},
    {"MPEG audio frame", QByteArray("\xFF\xFB\x90\x64"), MediaKind::MpegAudio},
    {"MPEG-2.5 audio frame", QByteArray("\xFF\xE3\x18\xC4"), MediaKind::MpegAudio, 0, 0, -1, true},
    {"MPEG-2 audio after an ID3v2 tag", QByteArray("ID3\4\0\0\0\0\0\2xy\xFF\xF3\x70", 15),
     MediaKind::MpegAudio, 0, 0, -1, true},
    {"ID3v2 tag with a footer", QByteArray("ID3\4\0\x10\0\0\0\0abcdefghij\xFF\xFB", 22),
     MediaKind::MpegAudio},
    {"ID3v2 tag before text", QByteArray("ID3\4\0\0\0\0\0\2xyThese", 17), MediaKind::Other},
    {"ID3v2 size past the end", QByteArray("ID3\4\0\0\0\0\x7F\x7F\xFF\xFB", 12), MediaKind::Other},
    {"sync bits of a reserved layer", QByteArray("\xFF\xF9\x90\x64"), MediaKind::Other},
    {"too short", "RIFF", MediaKind::Other},
    {"nothing", "", MediaKind::Other},
};

INSTANTIATE_TEST_SUITE_P(Bytes, SniffMediaTest, ::testing::ValuesIn(kSniffed), testing::RowName());

struct WaveHeaderCase {
    const char *name;
    std::int64_t dataSize;
    quint32 sampleRate;
    quint32 byteRate;
    std::int64_t factSamples;
    quint32 headerByteRate; // as the plain header gives it
};

class PlainWaveHeaderTest : public ::testing::TestWithParam<WaveHeaderCase> {};

// The byte rate a file left 0 is made from its sample count, held within 1..2^32-1; the
// product of a data size over 2 GiB and a sample rate over 2^31 does not overflow on the way.
TEST_P(PlainWaveHeaderTest, FillsInTheByteRate) {
    const WaveHeaderCase &c = GetParam();
    SniffedMedia wave;
    wave.kind = MediaKind::Wave;
    wave.waveFormat = waveFormat(0x11, c.sampleRate, c.byteRate);
    wave.dataSize = c.dataSize;
    wave.factSamples = c.factSamples;
    const QByteArray header = plainWaveHeader(wave);
    ASSERT_EQ(header.size(), c.factSamples >= 0 ? 56 : 44);
    EXPECT_EQ(qFromLittleEndian<quint32>(header.constData() + 28), c.headerByteRate);
    EXPECT_EQ(header.right(8), "data" + le32(quint32(c.dataSize)));
    EXPECT_EQ(qFromLittleEndian<quint32>(header.constData() + 4),
              quint32(header.size() - 8 + c.dataSize));
}

const WaveHeaderCase kWaveHeaders[] = {
    {"byte rate kept", 16000, 8000, 4000, 32000, 4000},
    {"byte rate from the sample count", 16000, 8000, 0, 32000, 4000},
    {"no fact chunk: left 0", 16000, 8000, 0, -1, 0},
    {"over 2 GiB with a huge sample rate", 0xFFFFFF00, 0xFFFFFFFF, 0, 1, 0xFFFFFFFF},
    {"over 2 GiB, a rate over 2^31", 0xC0000000, 0x80000001, 0, 0x40000000, 0xFFFFFFFF},
    {"a rate that rounds to nothing is 1", 10, 1, 0, 1000000, 1},
};

INSTANTIATE_TEST_SUITE_P(Rates, PlainWaveHeaderTest, ::testing::ValuesIn(kWaveHeaders),
                         testing::RowName());

// Regular files this process holds open for writing: where a copy of the media would be.
QStringList filesOpenForWriting() {
    QStringList files;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        struct stat info {};
        const QByteArray link = QFile::encodeName(fds.filePath(fd));
        if (::stat(link.constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        QFile fdinfo(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!fdinfo.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = fdinfo.readAll();
        const qsizetype at = text.indexOf("flags:");
        const int flags =
            text.mid(at + 6, text.indexOf('\n', at) - at - 6).trimmed().toInt(nullptr, 8);
        if ((flags & O_ACCMODE) != O_RDONLY)
            files << QFile::symLinkTarget(fds.filePath(fd));
    }
    return files;
}

// TMPDIR names a regular file for as long as this lives, so that nothing, root included, can
// create a file under it.
class UnwritableTempDir {
public:
    explicit UnwritableTempDir(const QTemporaryDir &dir)
        : saved_(qgetenv("TMPDIR")), path_(testing::writeFileIn(dir, "not-a-folder", "")) {
        qputenv("TMPDIR", QFile::encodeName(path_));
    }
    ~UnwritableTempDir() {
        if (saved_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved_);
    }

private:
    QByteArray saved_;
    QString path_;
};

struct SourceCase {
    const char *name;
    const char *file;     // a fixture, or
    QByteArray (*make)(); // the bytes of a file made here
    std::int64_t lengthMs;
};

class PlaysWithoutCopies : public ::testing::TestWithParam<SourceCase> {};

// The media the service does not hand to GStreamer as they are (MIDI rewritten to one tempo,
// RIFF-wrapped MP3, a WAVE file wavparse gives up on) play from memory and from ranges of the
// file itself: with no place to write a copy, each opens, runs its true length, seeks and
// reaches its end, and the service holds no file open for writing.
TEST_P(PlaysWithoutCopies, OpensWithNowhereToWrite) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const SourceCase &c = GetParam();
    const QString path = c.file ? QFile::decodeName(fixture(c.file))
                                : testing::writeFileIn(dir, QStringLiteral("made"), c.make());
    const UnwritableTempDir nowhere(dir);
    ASSERT_FALSE(QTemporaryFile().open()) << "TMPDIR must be unwritable here";

    Session s;
    const QStringList writing = filesOpenForWriting();
    const QByteArray alias = quoted(QFile::encodeName(path));
    ASSERT_EQ(s.send("open " + alias), MediaService::Ok);
    EXPECT_EQ(filesOpenForWriting(), writing);
    EXPECT_NEAR(s.length(alias), c.lengthMs, 60);
    EXPECT_EQ(s.send("seek " + alias + " to 1000"), MediaService::Ok);
    EXPECT_EQ(s.position(alias), 1000);
    s.send("play " + alias);
    std::this_thread::sleep_for(200ms);
    EXPECT_GT(s.position(alias), 1000);
    s.send("seek " + alias + " to " + QByteArray::number(s.length(alias) - 300));
    s.send("play " + alias);
    EXPECT_TRUE(s.playsToTheEnd(alias, 3s));
    EXPECT_EQ(s.send("close " + alias), MediaService::Ok);
    const QStringList made =
        c.file ? QStringList{"not-a-folder"} : QStringList{"made", "not-a-folder"};
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              made);
}

const SourceCase kSources[] = {
    {"MIDI", "song.mid", nullptr, 2000},
    {"RIFF MIDI", "song.rmi", nullptr, 2000},
    {"RIFF-wrapped MP3", "tone_riff.mp3", nullptr, 2063},
    {"WAVE on the second try", nullptr, waveThatNeedsTheSecondTry, 2000},
};

INSTANTIATE_TEST_SUITE_P(Kinds, PlaysWithoutCopies, ::testing::ValuesIn(kSources),
                         testing::RowName());

// Pieces from memory and from a range of a file read as one run of bytes, from any offset and
// across the pieces' edges; the file is read as it is at the time (a shrunk file is an error).
TEST(PlayedBytes, ReadsAcrossPiecesFromMemoryAndFile) {
    QTemporaryDir dir;
    const QString path = testing::writeFileIn(dir, QStringLiteral("digits"), "0123456789");
    PlayedBytes bytes;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        bytes.appendBytes("ab");
        ASSERT_TRUE(bytes.appendFileRange(file.handle(), 3, 4));
        bytes.appendBytes("XY");
    } // the file closes here: the bytes keep a descriptor of their own
    ASSERT_EQ(bytes.size(), 8);

    struct Read {
        std::int64_t offset, count;
        QByteArray expected;
    };
    for (const Read &r :
         {Read{0, 8, "ab3456XY"}, Read{1, 3, "b34"}, Read{5, 10, "6XY"}, Read{2, 4, "3456"},
          Read{7, 1, "Y"}, Read{8, 1, ""}, Read{-1, 2, ""}, Read{0, 0, ""}}) {
        QByteArray out(16, '-');
        const std::int64_t got = bytes.read(r.offset, out.data(), r.count);
        EXPECT_EQ(out.left(got), r.expected) << r.offset << " " << r.count;
    }

    ASSERT_TRUE(QFile::resize(path, 4));
    char out[8];
    EXPECT_EQ(bytes.read(0, out, 8), -1);
    EXPECT_EQ(bytes.read(0, out, 2), 2) << "the bytes in memory are still there";
}

std::int64_t freeBytes(const QString &path) {
    struct statvfs info {};
    return ::statvfs(QFile::encodeName(path).constData(), &info) == 0
               ? std::int64_t(info.f_bavail) * std::int64_t(info.f_frsize)
               : -1;
}

// A 2 GiB RIFF-wrapped MP3 (sparse: a few frames, then zeros) opens at the cost of its
// headers: its data is neither copied nor read through. The time the open took is recorded
// with the test's result (bench/ measures it properly).
TEST(NoCopies, HugeRiffWrappedMp3OpensWithoutACopy) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr std::int64_t kDataSize = std::int64_t(1) << 31;
    const QByteArray head = "RIFF" + le32(quint32(4 + 8 + kDataSize)) + "RMP3" + "data" +
                            le32(quint32(kDataSize)) + readFixture("tone.mp3");
    const QString path = testing::writeFileIn(dir, QStringLiteral("huge.mp3"), head);
    ASSERT_TRUE(QFile::resize(path, 20 + kDataSize));
    const UnwritableTempDir nowhere(dir);

    Session s;
    const QStringList writing = filesOpenForWriting();
    const std::int64_t freeBefore = freeBytes(dir.path());
    const QByteArray alias = quoted(QFile::encodeName(path));
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(s.send("open " + alias), MediaService::Ok);
    ::testing::Test::RecordProperty("open_ms", int(timer.elapsed()));
    EXPECT_EQ(filesOpenForWriting(), writing);
    EXPECT_GT(freeBytes(dir.path()), freeBefore - (kDataSize / 2)) << "no copy of the data";
    EXPECT_GT(s.length(alias), 0);
    EXPECT_EQ(s.send("close " + alias), MediaService::Ok);
}

// A MIDI song is read and synthesised from memory whole, so there is a size past which no real
// song goes and a file is refused: 4 MiB, which costs the player ~70 MB at most.
TEST(MidiSource, SongsUpToFourMebibytesOpen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One note, then a text event that brings the file to the size.
    auto song = [](qint64 size) {
        const QByteArray note("\x00\x90\x3C\x64\x81\x70\x80\x3C\x00", 9);
        const QByteArray end("\x00\xFF\x2F\x00", 4);
        const qint64 textSize = size - 14 - 8 - note.size() - end.size() - 7;
        QByteArray text("\x00\xFF\x01", 3);
        for (int shift : {21, 14, 7})
            text += char(0x80 | ((textSize >> shift) & 0x7F));
        text += char(textSize & 0x7F);
        const QByteArray track = note + text + QByteArray(textSize, 'a') + end;
        QByteArray smf("MThd\0\0\0\6\0\0\0\1\x01\xE0MTrk", 18);
        char length[4];
        qToBigEndian(quint32(track.size()), length);
        return smf + QByteArray(length, 4) + track;
    };
    Session s;
    const QString fits = testing::writeFileIn(dir, QStringLiteral("fits.mid"), song(4 << 20));
    const QString over = testing::writeFileIn(dir, QStringLiteral("over.mid"), song((4 << 20) + 1));
    ASSERT_EQ(QFileInfo(fits).size(), 4 << 20);
    EXPECT_EQ(s.send("open " + quoted(QFile::encodeName(fits))), MediaService::Ok);
    EXPECT_EQ(s.length(quoted(QFile::encodeName(fits))), 250);
    EXPECT_EQ(s.send("open " + quoted(QFile::encodeName(over))), MediaService::CannotOpen);
}

// The open waits for the first block of sound; a song that would take seconds to synthesise
// there (a million notes at once, a song squeezed into milliseconds by its tempo) opens in a
// moment and plays what can be rendered in time. The open runs on a thread of its own, so a
// slow one fails the test rather than holding it.
TEST(MidiSource, ADenseSongOpensWithoutWaitingForItsSynthesis) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char *name;
        QByteArray song;
    } songs[] = {{"burst.mid", testing::noteBurstSong()}, {"fast.mid", testing::fastTempoSong()}};
    for (const auto &song : songs) {
        SCOPED_TRACE(song.name);
        const QByteArray alias =
            quoted(QFile::encodeName(testing::writeFileIn(dir, song.name, song.song)));
        Session s;
        QElapsedTimer timer;
        timer.start();
        std::future<std::uint32_t> opened =
            std::async(std::launch::async, [&] { return s.send("open " + alias); });
        EXPECT_EQ(opened.wait_for(3s), std::future_status::ready) << "still opening after 3 s";
        EXPECT_EQ(opened.get(), MediaService::Ok);
        ::testing::Test::RecordProperty(song.name, int(timer.elapsed()));
        ASSERT_EQ(s.send("set " + alias + " time format milliseconds"), MediaService::Ok);
        ASSERT_EQ(s.send("play " + alias), MediaService::Ok);
        EXPECT_TRUE(s.playsToTheEnd(alias, 5s));
        EXPECT_EQ(s.send("close " + alias), MediaService::Ok);
    }
}

} // namespace
} // namespace quillbox
