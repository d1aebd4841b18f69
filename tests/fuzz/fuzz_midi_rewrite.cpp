// Any bytes as a standard MIDI file through the rewrite to one tempo. A rewritten song is
// already at one tempo of one millisecond a tick, so rewriting it again must change nothing;
// what the render budget keeps of it is a song of the same length.

#include "fuzz_check.h"
#include "platform/gst/midi_event_budget.h"
#include "platform/gst/midi_tempo_rewrite.h"

#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<quillbox::ConstantTempoSong> song = quillbox::rewriteToConstantTempo(bytes);
    if (!song)
        return 0;
    check(song->lengthMs >= 0);
    check(song->smf.startsWith(QByteArrayView("MThd\0\0\0\6", 8)));

    const std::optional<quillbox::ConstantTempoSong> again =
        quillbox::rewriteToConstantTempo(song->smf);
    check(again.has_value());
    check(again->lengthMs == song->lengthMs);
    check(again->smf == song->smf);

    const std::optional<quillbox::ConstantTempoSong> kept =
        quillbox::rewriteToConstantTempo(quillbox::keepWithinRenderBudget(song->smf));
    check(kept.has_value());
    check(kept->lengthMs == song->lengthMs);
    return 0;
}
