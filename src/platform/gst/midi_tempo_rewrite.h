#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>

namespace quillbox {

// The service plays every MIDI song rewritten to one constant tempo: each event keeps its true
// time (the tempo map applied, SMPTE time bases included), expressed in ticks of exactly one
// millisecond. The synthesiser's player then needs no tempo map to seek to a millisecond or to
// know the length, and gets a file its reader takes: it refuses SMPTE time bases and a whole
// song for one damaged event, where the rewrite keeps what can be read. (GStreamer's midiparse,
// for its part, times every event as if the tempo in force had held from the start.)
struct ConstantTempoSong {
    QByteArray smf;            // the rewritten standard MIDI file
    std::int64_t lengthMs = 0; // the end of its longest track
};

inline constexpr int kRewrittenDivision = 1000; // ticks per quarter note
inline constexpr int kRewrittenTempo = 1000000; // microseconds per quarter note

// The rewritten song, or nothing when the bytes are not a standard MIDI file with at least
// one track. Damaged tracks are read up to the first byte that cannot continue them (a
// truncated chunk, a data byte with no status in force), and a track without an end gets one
// after its last event, so a damaged song plays what it holds. Tempo and SMPTE-offset events
// are dropped; one tempo event opens the first track. Events are written with their own
// status byte (no running status); system common and real-time bytes, which have no place in
// a file, are left out. A song of more tracks than the header's 16-bit count holds is refused.
std::optional<ConstantTempoSong> rewriteToConstantTempo(QByteArrayView smf);

} // namespace quillbox
