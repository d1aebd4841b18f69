#pragma once

#include <QByteArray>

namespace quillbox {

// The synthesiser pays for every event when its time comes, inside the render of the block
// that holds it: a song with a million notes struck in one instant makes one block take
// seconds, and the open waits for the first. Such a song plays on with what can be rendered
// in time: in every span of kEventSpanMs, the first kNoteOnsPerSpan notes struck sound and
// later ones are left out; note-offs stay wherever a note of their key sounds (any other does
// nothing); channel settings (controllers, instruments, bends, pressure) past
// kSettingsPerSpan keep only the last of each kind in the span, so every setting stands at the
// end of the span as the song has it; system-exclusive messages past kSysExPerSpan are left out.
//
// Spans are counted track by track in file order. A song that stays within every budget, as
// every song written to be heard does, comes back byte for byte as it was.
//
// `smf` is a rewritten song (midi_tempo_rewrite.h: ticks of a millisecond, a status byte on
// every event); bytes in any other form come back as they are.
QByteArray keepWithinRenderBudget(const QByteArray &smf);

inline constexpr int kEventSpanMs = 100;
// Ten thousand notes a second, four times the voices the synthesiser has in each span.
inline constexpr int kNoteOnsPerSpan = 1024;
inline constexpr int kSettingsPerSpan = 2048;
inline constexpr int kSysExPerSpan = 256;

} // namespace quillbox
