/*
 * Rewrites a standard MIDI file so that one tick is one millisecond. The header gets a division of
 * 1000, and a single tempo event of 1,000,000 µs per quarter note sets 1000 µs per tick. readTrack
 * parses each MTrk chunk into events with absolute ticks and gathers the tempo changes of every
 * track into one list. TempoMap turns ticks into microseconds, and each event is then written with
 * a fresh millisecond delta and an explicit status byte. Payloads are views into the input, which
 * must stay alive until writing ends. A time that cannot be stored makes the whole rewrite return
 * nothing.
 */
#include "platform/gst/midi_tempo_rewrite.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <vector>

namespace quillbox {
namespace {

constexpr std::uint32_t kMaxVlq = 0x0FFFFFFF; // four bytes of seven bits
constexpr int kDefaultTempo = 500000;         // 120 beats per minute until a tempo event
constexpr std::size_t kMaxTracks = 0xFFFF;    // what the header's 16-bit count holds

// tick is absolute in the input's division. status is explicit even where the input used running
// status.
struct Event {
    std::int64_t tick = 0;
    std::uint8_t status = 0;
    QByteArrayView payload; // the bytes after the status byte, as they stand in the file
};

struct Track {
    std::vector<Event> events;
    // The tick of the end-of-track event, or of the last delta read when there is none.
    std::int64_t endTick = 0;
};

struct TempoChange {
    std::int64_t tick;
    // Microseconds per quarter note.
    int tempo;
};

// peek and next do not check bounds; callers check atEnd or has first.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : bytes_(bytes) {}
    bool atEnd() const { return pos_ >= bytes_.size(); }
    qsizetype pos() const { return pos_; }
    std::uint8_t peek() const { return std::uint8_t(bytes_[pos_]); }
    std::uint8_t next() { return std::uint8_t(bytes_[pos_++]); }
    // A negative n, which a huge length can give, is refused.
    bool has(qsizetype n) const { return n >= 0 && bytes_.size() - pos_ >= n; }
    void skip(qsizetype n) { pos_ += n; }
    QByteArrayView from(qsizetype start) const { return bytes_.sliced(start, pos_ - start); }

    // Fails at the end of the bytes or when a fourth byte still has its high bit set, so the value
    // is at most kMaxVlq.
    bool vlq(std::uint32_t &value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            if (atEnd())
                return false;
            const std::uint8_t b = next();
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }

private:
    QByteArrayView bytes_;
    qsizetype pos_ = 0;
};

// The data bytes a channel message carries after its status byte.
int channelDataBytes(std::uint8_t status) {
    const std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Data bytes of the system common messages F1..F6; real-time bytes F8..FE carry none.
int systemDataBytes(std::uint8_t status) {
    switch (status) {
    case 0xF1:
    case 0xF3:
        return 1;
    case 0xF2:
        return 2;
    default:
        return 0;
    }
}

// Reads until the first byte that cannot continue the track, keeping the events read before it.
Track readTrack(QByteArrayView body, std::vector<TempoChange> &tempi) {
    Track track;
    Reader r(body);
    std::int64_t tick = 0;
    std::uint8_t running = 0;
    while (!r.atEnd()) {
        std::uint32_t delta = 0;
        // A delta with nothing after it ends the track.
        if (!r.vlq(delta) || r.atEnd())
            break;
        tick += delta;
        std::uint8_t status = r.peek();
        // A data byte here is not consumed: under running status it is read below as the first
        // data byte.
        if (status & 0x80)
            r.skip(1);
        else if (running)
            status = running;
        else
            break; // a data byte with no status in force: the rest cannot be read
        // The payload begins after the status byte, so it holds the same bytes whether or not the
        // input used running status.
        const qsizetype start = r.pos();

        if (status == 0xFF) {
            if (!r.has(1))
                break;
            const std::uint8_t type = r.next();
            std::uint32_t length = 0;
            if (!r.vlq(length) || !r.has(length))
                break;
            r.skip(length);
            // End of track returns at once; any bytes after it are ignored.
            if (type == 0x2F) {
                track.endTick = tick;
                return track;
            }
            if (type == 0x51) {
                // Only a three-byte tempo counts. The tempo event itself is never stored, because
                // continue skips the push_back.
                if (length == 3) {
                    const QByteArrayView v = r.from(start).last(3);
                    const int tempo =
                        (std::uint8_t(v[0]) << 16) | (std::uint8_t(v[1]) << 8) | std::uint8_t(v[2]);
                    if (tempo > 0)
                        tempi.push_back({tick, tempo});
                }
                continue;
            }
            if (type == 0x54) // SMPTE offset: a start time for syncing to tape, not a delay
                continue;
        } else if (status == 0xF0 || status == 0xF7) {
            std::uint32_t length = 0;
            if (!r.vlq(length) || !r.has(length))
                break;
            r.skip(length);
        } else if (status > 0xF0) {
            if (!r.has(systemDataBytes(status)))
                break;
            r.skip(systemDataBytes(status));
            continue;
        } else {
            // Set before the data bytes are checked, as the status is already in force.
            running = status;
            const int n = channelDataBytes(status);
            if (!r.has(n))
                break;
            bool valid = true;
            // Data bytes must be below 0x80; a status byte where data should be ends the track.
            for (int i = 0; i < n; ++i)
                valid = valid && !(r.next() & 0x80);
            if (!valid)
                break;
        }
        track.events.push_back({tick, status, r.from(start)});
    }
    track.endTick = track.events.empty() ? tick : std::max(tick, track.events.back().tick);
    return track;
}

// Maps ticks of the original time base to microseconds.
class TempoMap {
public:
    // For SMPTE the high byte is a negative frame rate: 0xE728 is 25 fps times 40 ticks per frame,
    // 1000 ticks a second.
    TempoMap(std::uint16_t division, std::vector<TempoChange> tempi) {
        if (division & 0x8000) {
            // SMPTE time base: frames per second (negative, 29 meaning 29.97) and ticks per
            // frame; tempo events do not change it.
            const int fps = -int(std::int8_t(division >> 8));
            const double frames = fps == 29 ? 29.97 : fps;
            smpteTicksPerSecond_ = frames * (division & 0xFF);
            return;
        }
        division_ = division;
        // Stable, so tempo changes at the same tick keep their reading order, and upper_bound then
        // uses the last of them.
        std::stable_sort(
            tempi.begin(), tempi.end(),
            [](const TempoChange &a, const TempoChange &b) { return a.tick < b.tick; });
        // Until the first tempo event, the default tempo runs from tick 0.
        segments_.push_back({0, 0.0, kDefaultTempo});
        for (const TempoChange &t : tempi) {
            // microseconds reads the segments already pushed, so each segment's start builds on
            // the ones before it; the sort must come first.
            segments_.push_back({t.tick, microseconds(t.tick), t.tempo});
        }
    }

    // A metrical division of 0, or an SMPTE rate or tick count of 0, leaves the map invalid.
    bool valid() const { return division_ > 0 || smpteTicksPerSecond_ > 0; }

    // Example: division 480 at the default tempo puts tick 960 at 960 * 500000 / 480 = 1,000,000
    // µs.
    double microseconds(std::int64_t tick) const {
        if (smpteTicksPerSecond_ > 0)
            return double(tick) * 1e6 / smpteTicksPerSecond_;
        auto it = std::upper_bound(segments_.begin(), segments_.end(), tick,
                                   [](std::int64_t t, const Segment &s) { return t < s.tick; });
        const Segment &s = *std::prev(it);
        return s.us + double(tick - s.tick) * s.tempo / division_;
    }

private:
    struct Segment {
        std::int64_t tick;
        double us;
        int tempo;
    };
    std::vector<Segment> segments_;
    int division_ = 0;
    double smpteTicksPerSecond_ = 0;
};

// Callers keep value at or below kMaxVlq, so four bytes suffice.
void appendVlq(QByteArray &out, std::uint32_t value) {
    char bytes[4];
    int n = 0;
    do {
        bytes[n++] = char(value & 0x7F);
        value >>= 7;
    } while (value);
    while (n > 1)
        out.append(char(bytes[--n] | 0x80));
    out.append(bytes[0]);
}

// Whole milliseconds, or none for a time no clock reaches: dropped events still move the clock,
// and with the slowest tempo over the coarsest division a few million of the longest deltas
// run past the range of a 64-bit count (converting such a number is undefined).
std::optional<std::int64_t> toMilliseconds(double us) {
    const double ms = std::nearbyint(us / 1000.0);
    // The negated test also refuses NaN.
    if (!(ms >= 0 && ms < 0x1p62))
        return std::nullopt;
    return std::int64_t(ms);
}

} // namespace

std::optional<ConstantTempoSong> rewriteToConstantTempo(QByteArrayView smf) {
    if (smf.size() < 14 || !smf.startsWith("MThd"))
        return std::nullopt;
    // A header longer than 6 bytes is allowed; its extra bytes are skipped.
    const std::uint32_t headerLength = qFromBigEndian<quint32>(smf.data() + 4);
    if (headerLength < 6 || headerLength > std::uint32_t(smf.size() - 8))
        return std::nullopt;
    const std::uint16_t format = qFromBigEndian<quint16>(smf.data() + 8);
    const std::uint16_t division = qFromBigEndian<quint16>(smf.data() + 12);

    std::vector<Track> tracks;
    std::vector<TempoChange> tempi;
    qsizetype pos = 8 + qsizetype(headerLength);
    while (smf.size() - pos >= 8) {
        const QByteArrayView id = smf.sliced(pos, 4);
        const std::uint32_t length = qFromBigEndian<quint32>(smf.data() + pos + 4);
        const qsizetype available = smf.size() - pos - 8;
        // A truncated last chunk is read as far as its bytes go.
        const qsizetype bodyLength = std::min<qsizetype>(length, available);
        if (id == "MTrk") {
            // The rewritten header counts tracks in 16 bits; a song with more would have its
            // count wrap (65,537 to 1) and pass for a small one.
            if (tracks.size() == kMaxTracks)
                return std::nullopt;
            tracks.push_back(readTrack(smf.sliced(pos + 8, bodyLength), tempi));
        }
        // Chunks other than MTrk are skipped and not written.
        pos += 8 + bodyLength;
    }
    // Built only after every track is read, because a tempo event in any track applies to all of
    // them.
    const TempoMap map(division, std::move(tempi));
    if (tracks.empty() || !map.valid())
        return std::nullopt;

    ConstantTempoSong song;
    QByteArray &out = song.smf;
    out.reserve(smf.size() * 2 + 64);
    out.append("MThd\0\0\0\6", 8);
    // Format 0 is kept only for a single track; any other song, format 2 included, is written as
    // format 1.
    const std::uint16_t outFormat = format == 0 && tracks.size() == 1 ? 0 : 1;
    for (std::uint16_t v :
         {outFormat, std::uint16_t(tracks.size()), std::uint16_t(kRewrittenDivision)}) {
        out.append(char(v >> 8));
        out.append(char(v & 0xFF));
    }

    for (std::size_t t = 0; t < tracks.size(); ++t) {
        // Offset of this chunk's length field, filled in once its body is written.
        const qsizetype lengthAt = out.size() + 4;
        out.append("MTrk\0\0\0\0", 8);
        if (t == 0) {
            // Delta 0, then meta type 0x51 with length 3.
            out.append("\0\xFF\x51\x03", 4);
            out.append(char((kRewrittenTempo >> 16) & 0xFF));
            out.append(char((kRewrittenTempo >> 8) & 0xFF));
            out.append(char(kRewrittenTempo & 0xFF));
        }
        std::int64_t last = 0;
        // last never moves back, and an earlier time gives a delta of 0. A delta over kMaxVlq
        // fails the whole rewrite.
        auto writeDelta = [&out, &last](std::optional<std::int64_t> at) {
            if (!at)
                return false;
            const std::int64_t delta = std::max<std::int64_t>(*at - last, 0);
            if (delta > kMaxVlq)
                return false;
            appendVlq(out, std::uint32_t(delta));
            last = std::max(last, *at);
            return true;
        };
        for (const Event &e : tracks[t].events) {
            if (!writeDelta(toMilliseconds(map.microseconds(e.tick))))
                return std::nullopt;
            out.append(char(e.status));
            out.append(e.payload.data(), e.payload.size());
        }
        // The track's end becomes the delta of the end-of-track event written after it.
        const std::optional<std::int64_t> end = toMilliseconds(map.microseconds(tracks[t].endTick));
        if (!writeDelta(end))
            return std::nullopt;
        out.append("\xFF\x2F\0", 3);
        qToBigEndian<quint32>(quint32(out.size() - lengthAt - 4), out.data() + lengthAt);
        // end holds a value here because writeDelta refuses a missing one.
        song.lengthMs = std::max(song.lengthMs, *end);
    }
    return song;
}

} // namespace quillbox
