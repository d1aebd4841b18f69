#pragma once

#include <gst/gst.h>
#include <memory>

namespace quillbox {

class FluidMidiRenderer;

// Makes an appsrc (a playbin's "appsrc://" source) play the song the renderer holds: raw
// interleaved stereo float at the renderer's rate, seekable in time, with the song's length,
// ending where the song ends. Everything downstream (conversion, the sink, the clock, pause,
// seek, end of stream, the silent fallback sink) is then the same as for any sound file.
// The source keeps the renderer alive as long as it needs it.
void feedFromRenderer(GstElement *appsrc, std::shared_ptr<FluidMidiRenderer> renderer);

} // namespace quillbox
