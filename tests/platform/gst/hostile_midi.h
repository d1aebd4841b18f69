#pragma once

#include <QByteArray>
#include <cstdint>

namespace quillbox::testing {

// Standard MIDI files of one track built event by event: `event` takes the delta in ticks and
// the event's bytes, status byte included.
class MidiTrackWriter {
public:
    void event(std::uint32_t delta, const QByteArray &bytes) {
        number(delta);
        track_ += bytes;
    }
    // Running status: a note-on with the status byte of the one before left out.
    void runningNoteOn(std::uint32_t delta, int key, int velocity) {
        number(delta);
        track_ += char(key);
        track_ += char(velocity);
    }
    qsizetype size() const { return track_.size(); }
    QByteArray file(int division = 1000) const {
        QByteArray smf("MThd\0\0\0\6\0\0\0\1", 12);
        smf += char(division >> 8);
        smf += char(division & 0xFF);
        smf += "MTrk";
        const QByteArray body = track_ + QByteArray("\0\xFF\x2F\0", 4);
        for (int shift : {24, 16, 8, 0})
            smf += char((body.size() >> shift) & 0xFF);
        return smf + body;
    }

private:
    void number(std::uint32_t value) {
        char bytes[5];
        int count = 0;
        do {
            bytes[count++] = char(value & 0x7F);
            value >>= 7;
        } while (value);
        while (count > 1)
            track_ += char(bytes[--count] | 0x80);
        track_ += bytes[0];
    }

    QByteArray track_;
};

inline QByteArray channelEvent(int status, int data1, int data2 = -1) {
    QByteArray bytes;
    bytes += char(status);
    bytes += char(data1);
    if (data2 >= 0)
        bytes += char(data2);
    return bytes;
}

// 4 MiB of note-ons struck at the very start (~1.4 million, in running status), the song held
// for a quarter note after them: each costs the synthesiser a voice search when it plays.
inline QByteArray noteBurstSong() {
    MidiTrackWriter writer;
    writer.event(0, channelEvent(0x90, 60, 100));
    for (int i = 1; writer.size() < (4 << 20) - 40; ++i)
        writer.runningNoteOn(0, 36 + i % 60, 100);
    writer.event(1000, channelEvent(0x80, 60, 0));
    return writer.file();
}

// A tempo of one microsecond a quarter note squeezes 4 MiB of notes, one a tick, into a few
// milliseconds.
inline QByteArray fastTempoSong() {
    MidiTrackWriter writer;
    writer.event(0, QByteArray("\xFF\x51\x03\x00\x00\x01", 6));
    writer.event(0, channelEvent(0x90, 60, 100));
    for (int i = 1; writer.size() < (4 << 20) - 40; ++i)
        writer.runningNoteOn(1, 36 + i % 60, i % 2 ? 0 : 100);
    return writer.file(96);
}

} // namespace quillbox::testing
