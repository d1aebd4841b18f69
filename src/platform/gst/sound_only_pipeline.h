#pragma once

#include <gst/gst.h>

namespace quillbox {

// The pipeline of a file that holds sound only (MP3, WAVE, AU, MIDI):
//
//   uridecodebin ─(its one decoded sound stream)─> queue ! audioconvert ! audioresample ! sink
//
// the decoding and sound chain playbin builds, without playbin's playsink around it (its
// stream synchroniser, its bins and pads for pictures and subtitles that a sound file never
// uses): some 15 % less CPU on an MP3, the same samples. The queue is the one playsink puts
// there too; leaving it out, as a bare gst-launch pipeline does, was measured and costs more
// than it saves (see the .cpp).
//
// A new pipeline (floating reference) playing into `sink` (taken).
GstElement *makeSoundOnlyPipeline(GstElement *sink);

// The pipeline's uridecodebin: its "uri" names the file, and it tells of its source through
// "source-setup", as playbin does.
GstElement *soundOnlyDecoder(GstElement *pipeline);

// Whether a sound stream reached the sink (once prerolled).
bool soundOnlyHasSound(GstElement *pipeline);

// Plays into another sink from now on; the pipeline must stand at READY or below. The old
// sink is brought down to NULL and let go of by the pipeline.
void replaceSoundOnlySink(GstElement *pipeline, GstElement *sink);

} // namespace quillbox
