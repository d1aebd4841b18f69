#pragma once

#include <gst/gst.h>

namespace quillbox {

// The pipeline of a file that holds sound only (MP3, WAVE, AU, MIDI):
//
//   uridecodebin ─(its one decoded sound stream)─> audioconvert ! audioresample ! sound sink
//
// the decoding and sound chain playbin builds, without playbin's playsink around it. playsink
// puts a queue in front of every sound sink to decouple sound from pictures and subtitles: a
// streaming thread of its own, woken for every buffer (some 40-60 times a second), where
// there is nothing to decouple. Here the decoder's thread carries the sound to the sink, as
// a bare gst-launch pipeline does; the samples are the same.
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
