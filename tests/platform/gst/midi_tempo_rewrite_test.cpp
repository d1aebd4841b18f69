#include "platform/gst/midi_tempo_rewrite.h"
#include "support/test_names.h"

#include <gtest/gtest.h>

#include <QtEndian>
#include <string>
#include <vector>

namespace quillbox {
namespace {

// Small builders for standard MIDI files, written the way the bytes read in the format's
// description: delta time, then the event.
QByteArray vlq(std::uint32_t n) {
    QByteArray out(1, char(n & 0x7F));
    while (n >>= 7)
        out.prepend(char(0x80 | (n & 0x7F)));
    return out;
}

QByteArray tempo(int us) {
    return QByteArray("\xFF\x51\x03", 3) + char(us >> 16) + char((us >> 8) & 0xFF) +
           char(us & 0xFF);
}

QByteArray noteOn(int key) {
    return QByteArray("\x90", 1) + char(key) + char(100);
}
QByteArray noteOff(int key) {
    return QByteArray("\x80", 1) + char(key) + char(0);
}
const QByteArray kEnd("\xFF\x2F\x00", 3);

QByteArray chunk(const char *id, const QByteArray &body, qint64 declared = -1) {
    QByteArray size(4, '\0');
    qToBigEndian<quint32>(quint32(declared < 0 ? body.size() : declared), size.data());
    return QByteArray(id) + size + body;
}

QByteArray header(int format, int tracks, int division) {
    QByteArray body(6, '\0');
    qToBigEndian<quint16>(quint16(format), body.data());
    qToBigEndian<quint16>(quint16(tracks), body.data() + 2);
    qToBigEndian<quint16>(quint16(division), body.data() + 4);
    return chunk("MThd", body);
}

struct Note {
    std::int64_t ms;
    int key;
    bool operator==(const Note &) const = default;
};

// Reads the note-ons back from a rewritten song, whose ticks are milliseconds; also checks
// that it is in the shape the decoder is to get: division 1000, one tempo of 1 s per quarter
// at the start of the first track, and no other tempo event.
std::vector<Note> noteOnsOf(const QByteArray &smf) {
    std::vector<Note> notes;
    EXPECT_EQ(qFromBigEndian<quint16>(smf.constData() + 12), kRewrittenDivision);
    EXPECT_EQ(smf.mid(22, 7), QByteArray("\x00", 1) + tempo(kRewrittenTempo));
    int tempoEvents = 0;
    qsizetype pos = 14;
    while (pos + 8 <= smf.size()) {
        const qsizetype end = pos + 8 + qFromBigEndian<quint32>(smf.constData() + pos + 4);
        pos += 8;
        std::int64_t ms = 0;
        while (pos < end) {
            std::uint32_t delta = 0;
            std::uint8_t b = 0;
            do {
                b = std::uint8_t(smf[pos++]);
                delta = (delta << 7) | (b & 0x7F);
            } while (b & 0x80);
            ms += delta;
            const std::uint8_t status = std::uint8_t(smf[pos++]);
            if (status == 0xFF) {
                tempoEvents += smf[pos] == 0x51;
                pos += 2 + smf[pos + 1];
            } else if (status == 0xF0 || status == 0xF7) {
                pos += 1 + smf[pos];
            } else {
                if ((status & 0xF0) == 0x90 && smf[pos + 1] != 0)
                    notes.push_back({ms, smf[pos]});
                pos += (status & 0xE0) == 0xC0 ? 1 : 2;
            }
        }
    }
    EXPECT_EQ(tempoEvents, 1);
    return notes;
}

struct RewriteCase {
    const char *name;
    QByteArray smf;
    std::vector<Note> notes; // expected note-ons at their true times
    std::int64_t lengthMs;
};

class RewriteToConstantTempoTest : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(RewriteToConstantTempoTest, KeepsEveryEventAtItsTrueTime) {
    const RewriteCase &c = GetParam();
    const auto song = rewriteToConstantTempo(c.smf);
    ASSERT_TRUE(song.has_value());
    EXPECT_EQ(noteOnsOf(song->smf), c.notes);
    EXPECT_EQ(song->lengthMs, c.lengthMs);
    // A rewritten song is its own rewrite: one tempo, already in milliseconds.
    const auto again = rewriteToConstantTempo(song->smf);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->smf, song->smf);
}

// 480 ticks per quarter note throughout, 500000 us (120 bpm) unless a row says otherwise.
const RewriteCase kSongs[] = {
    {"speed-up in a conductor track",
     header(1, 2, 480) +
         chunk("MTrk", vlq(0) + tempo(500000) + vlq(960) + tempo(250000) + vlq(0) + kEnd) +
         chunk("MTrk", vlq(0) + noteOn(60) + vlq(240) + noteOff(60) + vlq(2640) + noteOn(64) +
                           vlq(480) + noteOff(64) + vlq(0) + kEnd),
     {{0, 60}, {2000, 64}},
     2250},
    {"slow-down in the same track",
     header(0, 1, 480) +
         chunk("MTrk", vlq(0) + noteOn(60) + vlq(960) + tempo(1000000) + vlq(0) + noteOff(60) +
                           vlq(960) + noteOn(62) + vlq(480) + noteOff(62) + vlq(0) + kEnd),
     {{0, 60}, {3000, 62}},
     4000},
    {"default tempo when the song sets none",
     header(0, 1, 96) +
         chunk("MTrk", vlq(192) + noteOn(60) + vlq(96) + noteOff(60) + vlq(0) + kEnd),
     {{1000, 60}},
     1500},
    {"running status carried over a meta event",
     header(0, 1, 480) + chunk("MTrk", vlq(0) + noteOn(60) + vlq(480) + QByteArray("\x3C\x00", 2) +
                                           vlq(0) + QByteArray("\xFF\x01\x01x", 4) + vlq(480) +
                                           QByteArray("\x3E\x64", 2) + vlq(480) + kEnd),
     {{0, 60}, {1000, 62}},
     1500},
    {"sysex and text events kept in place",
     header(0, 1, 480) +
         chunk("MTrk", vlq(0) + QByteArray("\xF0\x03\x7E\x7F\xF7", 5) + vlq(480) + noteOn(60) +
                           vlq(0) + QByteArray("\xFF\x03\x02hi", 5) + vlq(480) + kEnd),
     {{500, 60}},
     1000},
    {"SMPTE time base, 25 frames of 40 ticks", // 1000 ticks a second; tempo events ignored
     header(0, 1, 0xE728) +
         chunk("MTrk", vlq(0) + tempo(250000) + vlq(1500) + noteOn(60) + vlq(500) + kEnd),
     {{1500, 60}},
     2000},
    {"track cut short by the end of the file",
     header(0, 1, 480) +
         chunk("MTrk",
               vlq(0) + noteOn(60) + vlq(480) + noteOn(62) + vlq(480) + QByteArray("\x90\x40", 2),
               200),
     {{0, 60}, {500, 62}},
     1000},
    {"real-time byte inside a track left out, running status kept",
     header(0, 1, 480) +
         chunk("MTrk", vlq(480) + noteOn(60) + vlq(480) + noteOff(60) + vlq(0) +
                           QByteArray("\xF8", 1) + vlq(240) + QByteArray("\x40\x40", 2) + vlq(0) +
                           noteOn(70) + vlq(0) + kEnd),
     {{500, 60}, {1250, 70}},
     1250},
    {"data byte before any status ends the track",
     header(0, 1, 480) +
         chunk("MTrk", vlq(0) + QByteArray("\x40\x40", 2) + vlq(0) + noteOn(60) + vlq(480) + kEnd),
     {},
     0},
    {"unknown chunks skipped, longer header read past",
     chunk("MThd", QByteArray("\0\0\0\1\1\xE0\xAA\xBB", 8)) + chunk("XFIH", "junk") +
         chunk("MTrk", vlq(960) + noteOn(60) + vlq(0) + kEnd),
     {{1000, 60}},
     1000},
};

INSTANTIATE_TEST_SUITE_P(Songs, RewriteToConstantTempoTest, ::testing::ValuesIn(kSongs),
                         testing::RowName());

TEST(RewriteToConstantTempo, RefusesWhatIsNoSong) {
    const QByteArray noTrack = header(0, 1, 480);
    const QByteArray zeroDivision = header(0, 1, 0) + chunk("MTrk", vlq(0) + kEnd);
    const QByteArray shortHeader = chunk("MThd", QByteArray(4, '\0')) + chunk("MTrk", kEnd);
    for (const QByteArray &bytes :
         {QByteArray(), QByteArray("MThd"), QByteArray("RIFF\0\0\0\0RMID", 12), noTrack,
          zeroDivision, shortHeader}) {
        EXPECT_FALSE(rewriteToConstantTempo(bytes).has_value()) << bytes.toHex().toStdString();
    }
}

// The header counts tracks in 16 bits: a song of up to 65,535 tracks is counted as it is, one
// with more is refused (its count would wrap, 65,537 to 1, and pass for a small song).
TEST(RewriteToConstantTempo, CountsTracksHonestly) {
    for (int count : {65535, 65536, 65537}) {
        SCOPED_TRACE(count);
        const QByteArray track = chunk("MTrk", vlq(0) + noteOn(60) + vlq(10) + noteOff(60) + kEnd);
        QByteArray smf = header(1, count, 480);
        smf.reserve(smf.size() + count * track.size());
        for (int i = 0; i < count; ++i)
            smf += track;
        const auto song = rewriteToConstantTempo(smf);
        if (count > 65535) {
            EXPECT_FALSE(song.has_value());
            continue;
        }
        ASSERT_TRUE(song.has_value());
        EXPECT_EQ(qFromBigEndian<quint16>(song->smf.constData() + 10), count);
    }
}

// Dropped events (here system real-time bytes, which have no place in a file) still move the
// clock: with division 1 and the slowest tempo, 2.2 million of the longest deltas put the end
// past 2^63 milliseconds. Refused, not converted out of range.
TEST(RewriteToConstantTempo, RefusesAnEndBeyondAnyClock) {
    const QByteArray step = vlq(0x0FFFFFFF) + '\xF8';
    QByteArray body = vlq(0) + tempo(0xFFFFFF);
    body.reserve(body.size() + 2'200'000 * step.size() + 8);
    for (int i = 0; i < 2'200'000; ++i)
        body += step;
    body += vlq(0) + kEnd;
    EXPECT_FALSE(rewriteToConstantTempo(header(0, 1, 1) + chunk("MTrk", body)).has_value());
}

// Damaged songs: every cut of a song and many seeded byte changes. Each either is refused or
// gives a song that is its own rewrite (well-formed, one tempo, ticks of a millisecond).
TEST(RewriteToConstantTempo, SurvivesCutsAndDamagedBytes) {
    const QByteArray song =
        kSongs[0].smf + chunk("MTrk", vlq(0) + QByteArray("\xF0\x02\x01\xF7", 4) + vlq(100) +
                                          QByteArray("\xB0\x07\x64", 3) + vlq(0) + kEnd);
    std::vector<QByteArray> inputs;
    for (qsizetype n = 0; n <= song.size(); ++n)
        inputs.push_back(song.left(n));
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 3000; ++i) {
        QByteArray damaged = song;
        for (int flips = 1 + next() % 3; flips > 0; --flips)
            damaged[next() % damaged.size()] = char(next() >> 24);
        inputs.push_back(damaged);
    }
    for (const QByteArray &bytes : inputs) {
        const auto once = rewriteToConstantTempo(bytes);
        if (!once)
            continue;
        const auto twice = rewriteToConstantTempo(once->smf);
        ASSERT_TRUE(twice.has_value()) << bytes.toHex().toStdString();
        EXPECT_EQ(twice->smf, once->smf) << bytes.toHex().toStdString();
        EXPECT_EQ(twice->lengthMs, once->lengthMs);
    }
}

} // namespace
} // namespace quillbox
