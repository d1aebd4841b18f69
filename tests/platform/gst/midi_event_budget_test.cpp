#include "platform/gst/midi_event_budget.h"

#include "hostile_midi.h"
#include "platform/gst/midi_tempo_rewrite.h"
#include "support/shared_fixtures.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace quillbox {
namespace {

using testing::channelEvent;
using testing::MidiTrackWriter;

struct Event {
    std::int64_t time;
    QByteArray bytes;
};

// The events of a one-track song in the rewritten form (a status byte on every event).
std::vector<Event> eventsOf(const QByteArray &smf) {
    std::vector<Event> events;
    qsizetype at = 22;
    std::int64_t time = 0;
    auto number = [&] {
        std::int64_t value = 0;
        std::uint8_t byte = 0x80;
        while (byte & 0x80) {
            byte = std::uint8_t(smf[at++]);
            value = (value << 7) | (byte & 0x7F);
        }
        return value;
    };
    while (at < smf.size()) {
        time += number();
        const qsizetype start = at;
        const std::uint8_t status = std::uint8_t(smf[at++]);
        if (status == 0xFF)
            ++at;
        if (status >= 0xF0)
            at += number();
        else
            at += (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
        events.push_back({time, smf.mid(start, at - start)});
    }
    return events;
}

// What a song leaves standing: the keys sounding at its end, the last value of every channel
// setting, its length.
struct Outcome {
    std::set<int> sounding;
    std::map<int, QByteArray> settings;
    std::int64_t end = 0;
    int noteOns = 0;
    int sysEx = 0;
    int settingCount = 0;
    bool operator==(const Outcome &) const = default;
};

Outcome outcomeOf(const std::vector<Event> &events) {
    Outcome outcome;
    for (const Event &event : events) {
        const int status = std::uint8_t(event.bytes[0]);
        const int kind = status & 0xF0;
        const int key = (status & 0x0F) * 128 + (event.bytes.size() > 1 ? event.bytes[1] : 0);
        if (kind == 0x90 && event.bytes[2] != 0) {
            outcome.sounding.insert(key);
            ++outcome.noteOns;
        } else if (kind == 0x80 || kind == 0x90) {
            outcome.sounding.erase(key);
        } else if (status == 0xF0) {
            ++outcome.sysEx;
        } else if (kind >= 0xA0 && kind <= 0xE0) {
            ++outcome.settingCount;
            const bool perKey = kind == 0xA0 || kind == 0xB0;
            outcome.settings[kind << 12 | (perKey ? key : status & 0x0F)] = event.bytes;
        }
        outcome.end = event.time;
    }
    return outcome;
}

// Every song written to be heard is far inside the budget and comes back as it was.
TEST(MidiEventBudget, LeavesEveryOrdinarySongAsItIs) {
    QStringList paths;
    for (const char *name : {"song.mid", "tempo_change.mid"})
        paths << testing::fixturesDir() + "/media/" + QLatin1String(name);
    const QDir shared(testing::sharedFixturesDir() + "/midi");
    for (const QString &name : shared.entryList({"*.mid"}, QDir::Files))
        paths << shared.filePath(name);
    for (const QString &path : paths) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const std::optional<ConstantTempoSong> song = rewriteToConstantTempo(file.readAll());
        if (song) {
            EXPECT_EQ(keepWithinRenderBudget(song->smf), song->smf) << path.toStdString();
        }
    }
}

struct DenseCase {
    const char *name;
    QByteArray song;
    // Of the whole song, once within the budget.
    int noteOns;
    int settings;
    int sysEx;
};

MidiTrackWriter notes(int count, int everyMs, bool withOffs) {
    MidiTrackWriter writer;
    for (int i = 0; i < count; ++i) {
        const int channel = i % 16, key = (i / 16) % 128;
        writer.event(i && i % 10 == 0 ? everyMs : 0, channelEvent(0x90 | channel, key, 100));
        if (withOffs)
            writer.event(0, channelEvent(0x80 | channel, key, 0));
    }
    return writer;
}

QByteArray settingsFlood() {
    MidiTrackWriter writer = notes(32, 0, false);
    for (int i = 0; i < 9000; ++i) {
        const int channel = i % 4;
        writer.event(0, i % 3 ? channelEvent(0xB0 | channel, 7, i % 128)
                              : channelEvent(0xE0 | channel, i % 128, 64));
    }
    writer.event(0, channelEvent(0xC0, 5));
    writer.event(50, channelEvent(0x80, 0, 0)); // ends the first note within the same span
    return writer.file();
}

QByteArray sysExFlood() {
    MidiTrackWriter writer;
    for (int i = 0; i < 1000; ++i)
        writer.event(0, QByteArray("\xF0\x05\x7E\x7F\x09\x01\xF7", 7)); // General MIDI on
    writer.event(150, channelEvent(0x90, 60, 100));
    return writer.file();
}

// 5000 notes in the first span, each ended at once: the 1024 that sound end, the others' ends
// go too; the same notes spread at one a millisecond stay whole.
QByteArray burstThenCalm() {
    MidiTrackWriter writer = notes(5000, 0, true);
    writer.event(5000, channelEvent(0x90, 60, 100));
    writer.event(500, channelEvent(0x80, 60, 0));
    return writer.file();
}

class MidiEventBudgetOfADenseSong : public ::testing::TestWithParam<DenseCase> {};

// Whatever is left out, the song keeps its length, no note it keeps is left sounding that the
// song ends, and every setting ends each span at the value the song gives it.
TEST_P(MidiEventBudgetOfADenseSong, KeepsWhatCanBeRenderedInTime) {
    const DenseCase &c = GetParam();
    const std::optional<ConstantTempoSong> song = rewriteToConstantTempo(c.song);
    ASSERT_TRUE(song.has_value());
    const QByteArray kept = keepWithinRenderBudget(song->smf);
    const std::vector<Event> before = eventsOf(song->smf);
    const std::vector<Event> after = eventsOf(kept);
    const Outcome was = outcomeOf(before);
    const Outcome is = outcomeOf(after);
    EXPECT_EQ(is.end, was.end);
    EXPECT_EQ(is.sounding, was.sounding);
    EXPECT_EQ(is.settings, was.settings);
    EXPECT_EQ(is.noteOns, c.noteOns);
    EXPECT_EQ(is.settingCount, c.settings);
    EXPECT_EQ(is.sysEx, c.sysEx);
    // Kept events keep their times.
    std::map<std::int64_t, int> perSpan;
    for (const Event &event : after)
        ++perSpan[event.time / kEventSpanMs];
    for (const auto &[span, count] : perSpan)
        EXPECT_LE(count, kNoteOnsPerSpan + kSettingsPerSpan + kSysExPerSpan + 2 * 16 * 128 + 64)
            << "span " << span;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MidiEventBudgetOfADenseSong,
    ::testing::Values(DenseCase{"NotesStruckAtOnce", burstThenCalm(), kNoteOnsPerSpan + 1, 0, 0},
                      DenseCase{"NotesOneAMillisecond", notes(3000, 10, true).file(), 3000, 0, 0},
                      DenseCase{"SettingsAtOnce", settingsFlood(), 32,
                                // the budget, then the last volume and bend of each of 4 channels,
                                // the instrument
                                kSettingsPerSpan + 4 + 4 + 1, 0},
                      DenseCase{"SysExAtOnce", sysExFlood(), 1, 0, kSysExPerSpan}),
    [](const auto &info) { return std::string(info.param.name); });

// What the synthesiser would have choked on: a million notes at one instant, thousands in
// the few milliseconds a one-microsecond tempo squeezes a song into.
TEST(MidiEventBudget, ThinsTheHostileSongsToTheBudget) {
    for (const QByteArray &raw : {testing::noteBurstSong(), testing::fastTempoSong()}) {
        const std::optional<ConstantTempoSong> song = rewriteToConstantTempo(raw);
        ASSERT_TRUE(song.has_value());
        const Outcome is = outcomeOf(eventsOf(keepWithinRenderBudget(song->smf)));
        EXPECT_LE(is.noteOns, kNoteOnsPerSpan);
        EXPECT_EQ(is.end, song->lengthMs);
    }
}

} // namespace
} // namespace quillbox
