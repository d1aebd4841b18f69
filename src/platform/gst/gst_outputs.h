#pragma once

#include <gst/gst.h>

namespace quillbox {

// The sinks every device plays into. playbin is never left to choose them: its own choice of
// video sink crashes the process (DirectFB) where there is no X display, and autoaudiosink
// probes for 40-100 ms with warnings on stderr before it falls back to a fake sink.
// Each probe runs once per process. "silent" asks for a sink that keeps the clock but makes no
// sound, or shows no window.

// A new audio sink (floating reference): the desktop's sound server (pulsesink, which also
// serves PipeWire desktops) or ALSA when either opens; otherwise, or when silent, a fakesink
// that syncs to the clock, so positions advance at real speed instead of racing (an unsynced
// fakesink runs at ~300x).
GstElement *makeAudioSink(bool silent);

// The sound output (the server or the device) went away while a device played into it: every
// makeAudioSink from now on asks for it anew, and hands out the silent sink while it is away.
void soundOutputLost();

// True for a sink that plays into the sound output, false for the silent one.
bool isSoundOutput(GstElement *sink);

// Finds the sound sink ahead of the first makeAudioSink (any thread; once per process).
void probeAudioSink();

// The kind of picture output this process uses.
enum class VideoOutputKind {
    Clocked,  // no X display (or silent): a fakesink that keeps the clock, no window
    Scaled,   // xvimagesink: the X server scales the picture to the window in hardware
    Software, // ximagesink behind videoscale: we scale to the window's size ourselves
};

VideoOutputKind videoOutputKind(bool silent);

// A new video sink of that kind (floating reference), which takes the pictures as they are
// decoded. For Scaled and Software, a bin whose sink is named "picture"; for Software its
// capsfilter is named "fill".
GstElement *makeVideoSink(VideoOutputKind kind);

} // namespace quillbox
