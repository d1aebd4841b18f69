/*
 * Thins a rewritten song so that no span of kEventSpanMs holds more events than the synthesiser
 * can render in time. keepWithinRenderBudget finds each MTrk chunk and gives it a Track with its
 * own Cursor. Budget then walks all tracks together, one span at a time, in two passes. count
 * reads the span and notes the last setting of each slot, the cursors are put back, and keep reads
 * the same events again and appends those it keeps to each track's out. Any byte out of the
 * expected form throws NotRewritten, and the caller then returns the input unchanged.
 */
#include "platform/gst/midi_event_budget.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillbox {
namespace {

// A parsed event: its byte range [start, end) begins at the status byte. For a meta event data1 is
// the meta type; a system-exclusive event leaves both data bytes at zero.
struct Event {
    // Absolute time: the cursor's time plus this event's delta.
    std::int64_t time = 0;
    qsizetype start = 0; // the status byte
    qsizetype end = 0;   // past the last byte
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
};

// Where a track's reading stands: the next event read ahead, if there is one.
struct Cursor {
    // Offset of the next unread delta; only advance moves it.
    qsizetype next = 0;
    std::int64_t time = 0;
    std::optional<Event> ahead;
    // Set at the chunk's end or after an end-of-track event; from then on peek returns nothing.
    bool done = false;
};

// begin is the chunk header's offset and end is one past its body; out collects the kept events'
// bytes, without a chunk header.
struct Track {
    qsizetype begin = 0;
    qsizetype end = 0;
    Cursor cursor;
    QByteArray out;
    // Time of the last event written to out, which is the base for the next written delta.
    std::int64_t lastWritten = 0;
};

// A byte that does not belong where it stands: the bytes are not in the rewritten form.
struct NotRewritten {};

// Holds a reference to the song, so the QByteArray must outlive the Reader.
class Reader {
public:
    explicit Reader(const QByteArray &smf) : bytes_(smf) {}

    // Every read is checked against the track's end, so an event can never run into the next
    // chunk.
    std::uint8_t byteAt(qsizetype at, qsizetype end) const {
        if (at >= end)
            throw NotRewritten{};
        return std::uint8_t(bytes_[at]);
    }

    // A variable-length number of at most four seven-bit groups, most significant first: 0x81 0x00
    // gives 128. A fourth byte with its high bit set throws.
    std::int64_t number(qsizetype &at, qsizetype end) const {
        std::int64_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t byte = byteAt(at++, end);
            value = (value << 7) | (byte & 0x7F);
            if (!(byte & 0x80))
                return value;
        }
        throw NotRewritten{};
    }

    // The track's next event, read once; nothing past its end-of-track event or its chunk.
    const std::optional<Event> &peek(Track &track) const {
        Cursor &cursor = track.cursor;
        // Returns the cached event until advance clears it, so repeated peeks parse each event
        // only once.
        if (cursor.ahead || cursor.done)
            return cursor.ahead;
        if (cursor.next >= track.end) {
            cursor.done = true;
            return cursor.ahead;
        }
        qsizetype at = cursor.next;
        Event event;
        event.time = cursor.time + number(at, track.end);
        event.start = at;
        event.status = byteAt(at++, track.end);
        // Running status is not accepted: a data byte where a status should stand falls to the
        // last branch and throws.
        if (event.status >= 0x80 && event.status < 0xF0) {
            event.data1 = byteAt(at++, track.end);
            const std::uint8_t kind = event.status & 0xF0;
            // Program change and channel pressure carry one data byte; the other channel messages
            // carry two.
            if (kind != 0xC0 && kind != 0xD0)
                event.data2 = byteAt(at++, track.end);
        } else if (event.status == 0xF0 || event.status == 0xF7) {
            // Skips the system-exclusive body; a length that runs past the chunk is caught by the
            // check below.
            at += number(at, track.end);
        } else if (event.status == 0xFF) {
            event.data1 = byteAt(at++, track.end);
            at += number(at, track.end);
        } else {
            throw NotRewritten{};
        }
        if (at > track.end)
            throw NotRewritten{};
        event.end = at;
        cursor.ahead = event;
        return cursor.ahead;
    }

    // Precondition: peek has just returned an event for this track.
    static void advance(Track &track) {
        Cursor &cursor = track.cursor;
        cursor.next = cursor.ahead->end;
        cursor.time = cursor.ahead->time;
        // Bytes after the end-of-track event are never read, and so are never copied to out.
        if (cursor.ahead->status == 0xFF && cursor.ahead->data1 == 0x2F)
            cursor.done = true; // end of track
        cursor.ahead.reset();
    }

private:
    const QByteArray &bytes_;
};

enum class Kind { Meta, NoteOn, NoteOff, Setting, SysEx };

// A note-on with velocity 0 counts as a note-off. Every other channel message (A0, B0, C0, D0, E0)
// is a setting, and both F0 and F7 are system-exclusive.
Kind kindOf(const Event &event) {
    switch (event.status & 0xF0) {
    case 0x80:
        return Kind::NoteOff;
    case 0x90:
        return event.data2 ? Kind::NoteOn : Kind::NoteOff;
    case 0xF0:
        return event.status == 0xFF ? Kind::Meta : Kind::SysEx;
    default:
        return Kind::Setting;
    }
}

// Each setting a channel holds: 128 controllers, 128 key pressures, instrument, channel
// pressure, pitch bend.
constexpr int kSlotsPerChannel = 128 + 128 + 3;

// channel * 128 + key, which ranges over 0..2047 and indexes sounding_.
std::size_t keyOf(const Event &event) {
    return std::size_t((event.status & 0x0F) * 128 + (event.data1 & 0x7F));
}

// Example: controller 7 on channel 2 gives 2 * 259 + 7 = 525. Pitch bend (E0) takes the default
// slot, 258.
std::size_t slotOf(const Event &event) {
    const int channel = event.status & 0x0F;
    int slot = 0;
    switch (event.status & 0xF0) {
    case 0xB0:
        slot = event.data1 & 0x7F;
        break;
    case 0xA0:
        slot = 128 + (event.data1 & 0x7F);
        break;
    case 0xC0:
        slot = 256;
        break;
    case 0xD0:
        slot = 257;
        break;
    default:
        slot = 258;
        break;
    }
    return std::size_t(channel * kSlotsPerChannel + slot);
}

// Writes the most significant group first, with the high bit set on every byte but the last: 200
// becomes 0x81 0x48.
void writeNumber(QByteArray &out, std::int64_t value) {
    char bytes[5];
    int count = 0;
    do {
        bytes[count++] = char(value & 0x7F);
        value >>= 7;
    } while (value && count < 5);
    while (count > 1)
        out += char(bytes[--count] | 0x80);
    out += bytes[0];
}

// Writes the four-byte big-endian chunk length.
void appendBigEndian(QByteArray &out, std::uint32_t value) {
    for (int shift : {24, 16, 8, 0})
        out += char((value >> shift) & 0xFF);
}

class Budget {
public:
    Budget(const QByteArray &smf, std::vector<Track> &tracks)
        : smf_(smf), reader_(smf), tracks_(tracks) {}

    // False when the song needs nothing left out.
    bool apply() {
        // Each pass takes the span that holds the earliest pending event of any track. The loop
        // ends when every track is done.
        while (const std::optional<std::int64_t> first = nextTime()) {
            // Spans end on multiples of kEventSpanMs: a first event at 250 gives spanEnd 300, so
            // every pending event before 300 belongs to this span.
            const std::int64_t spanEnd = (*first / kEventSpanMs + 1) * kEventSpanMs;
            // count consumes events. Saving the cursors, including each cached ahead event, lets
            // keep read exactly the same events again.
            std::vector<Cursor> start;
            for (Track &track : tracks_)
                start.push_back(track.cursor);
            const bool over = count(spanEnd);
            for (std::size_t i = 0; i < tracks_.size(); ++i)
                tracks_[i].cursor = start[i];
            keep(spanEnd, over);
        }
        return thinned_;
    }

private:
    std::optional<std::int64_t> nextTime() {
        std::optional<std::int64_t> first;
        for (Track &track : tracks_) {
            if (const std::optional<Event> &event = reader_.peek(track))
                first = first ? std::min(*first, event->time) : event->time;
        }
        return first;
    }

    // Counts the span's events, notes which setting of each slot comes last; true when the
    // span is past a budget.
    bool count(std::int64_t spanEnd) {
        // sequence numbers the span's events in the order both passes visit them (track by track),
        // so a number names the same event in count and in keep.
        int noteOns = 0, settings = 0, sysEx = 0, sequence = 0;
        // A new span number makes the marks left by earlier spans fail the match in keep.
        ++span_;
        for (Track &track : tracks_) {
            while (const std::optional<Event> &event = reader_.peek(track)) {
                if (event->time >= spanEnd)
                    break;
                switch (kindOf(*event)) {
                case Kind::NoteOn:
                    ++noteOns;
                    break;
                case Kind::Setting:
                    ++settings;
                    // A later setting of the same slot overwrites the mark, leaving the last one
                    // in visit order.
                    lastInSpan_[slotOf(*event)] = {span_, sequence};
                    break;
                case Kind::SysEx:
                    ++sysEx;
                    break;
                default:
                    break;
                }
                ++sequence;
                Reader::advance(track);
            }
        }
        // Only going beyond a budget counts as over: exactly kNoteOnsPerSpan note-ons keeps them
        // all.
        return noteOns > kNoteOnsPerSpan || settings > kSettingsPerSpan || sysEx > kSysExPerSpan;
    }

    // When over is false, every event is kept and written with the same bytes.
    void keep(std::int64_t spanEnd, bool over) {
        int noteOns = 0, settings = 0, sysEx = 0, sequence = 0;
        for (Track &track : tracks_) {
            while (const std::optional<Event> &event = reader_.peek(track)) {
                if (event->time >= spanEnd)
                    break;
                const Kind kind = kindOf(*event);
                bool kept = true;
                switch (kind) {
                case Kind::NoteOn: {
                    // When the span is not over, the short-circuit leaves the counters untouched.
                    kept = !over || ++noteOns <= kNoteOnsPerSpan;
                    bool &sounds = sounding_[keyOf(*event)];
                    // sounding_ carries across spans. A dropped note-on never marks its key, and a
                    // key marked by an earlier kept note stays marked.
                    sounds = sounds || kept;
                    break;
                }
                case Kind::NoteOff: {
                    // A note-off ends every note of its key; with none sounding it does nothing.
                    bool &sounds = sounding_[keyOf(*event)];
                    kept = !over || sounds;
                    sounds = false;
                    break;
                }
                case Kind::Setting: {
                    const Mark &last = lastInSpan_[slotOf(*event)];
                    // A setting past the budget is still kept when it is the last of its slot in
                    // this span.
                    kept = !over || ++settings <= kSettingsPerSpan ||
                           (last.span == span_ && last.sequence == sequence);
                    break;
                }
                case Kind::SysEx:
                    kept = !over || ++sysEx <= kSysExPerSpan;
                    break;
                case Kind::Meta:
                    // Meta events are always kept, so each track's end-of-track stays.
                    break;
                }
                if (kept) {
                    // The delta is measured from the last kept event, so a dropped event's time
                    // passes to the next one. Kept at 100, dropped at 150, kept at 180 gives a
                    // delta of 80.
                    writeNumber(track.out, event->time - track.lastWritten);
                    track.out.append(smf_.constData() + event->start, event->end - event->start);
                    track.lastWritten = event->time;
                } else {
                    thinned_ = true;
                }
                ++sequence;
                Reader::advance(track);
            }
        }
    }

    struct Mark {
        std::int64_t span = -1;
        int sequence = -1;
    };

    const QByteArray &smf_;
    Reader reader_;
    std::vector<Track> &tracks_;
    std::int64_t span_ = 0;
    bool thinned_ = false;
    // One mark for each slot of all 16 channels.
    std::array<Mark, 16 * kSlotsPerChannel> lastInSpan_{};
    std::array<bool, 16 * 128> sounding_{};
};

} // namespace

// Returns the input unchanged when the header is missing, a chunk runs past the end, an event
// cannot be read, or nothing was left out.
QByteArray keepWithinRenderBudget(const QByteArray &smf) {
    if (smf.size() < 14 || !smf.startsWith("MThd"))
        return smf;
    std::vector<Track> tracks;
    // The 32-bit big-endian length stored at offset at.
    const auto chunkSize = [&](qsizetype at) {
        return qsizetype(std::uint32_t(std::uint8_t(smf[at]) << 24 |
                                       std::uint8_t(smf[at + 1]) << 16 |
                                       std::uint8_t(smf[at + 2]) << 8 | std::uint8_t(smf[at + 3])));
    };
    // The walk starts at offset 0, so MThd is stepped over as a chunk like any other. A trailing
    // fragment shorter than 8 bytes ends the loop and is copied out as it is.
    for (qsizetype at = 0; at + 8 <= smf.size(); at += 8 + chunkSize(at + 4)) {
        if (at + 8 + chunkSize(at + 4) > smf.size())
            return smf;
        if (QByteArrayView(smf).sliced(at, 4) == "MTrk") {
            Track track;
            track.begin = at;
            track.end = at + 8 + chunkSize(at + 4);
            track.cursor.next = at + 8;
            tracks.push_back(std::move(track));
        }
    }
    try {
        if (!Budget(smf, tracks).apply())
            return smf;
    } catch (const NotRewritten &) {
        return smf;
    }
    // Every chunk as it was, each track with what it keeps.
    QByteArray out;
    out.reserve(smf.size());
    qsizetype copied = 0;
    for (const Track &track : tracks) {
        out.append(smf.constData() + copied, track.begin - copied);
        out += "MTrk";
        appendBigEndian(out, std::uint32_t(track.out.size()));
        out += track.out;
        copied = track.end;
    }
    out.append(smf.constData() + copied, smf.size() - copied);
    return out;
}

} // namespace quillbox
