#pragma once

#include <QByteArray>

namespace quillbox {

// GStreamer's set-up for the player: gst_init (the plugin registry), the light decoders'
// ranks, the playback plugins and the sound server's connection. startGstWarmUp runs it on a
// thread of its own, first thing in main, so it overlaps the toolkit's connection to the
// display and its fonts instead of delaying the first sound of a file named on the command
// line. finishGstWarmUp waits for it, or does it on the spot when nothing started it; every
// GstMediaService calls it before its first command. firstFile, the file the player was started
// with, is then opened early on a thread of its own (early_open.h). Whichever comes first
// also puts the process's allocations in one allocator arena (see gst_warm_up.cpp), so it must
// run before any other thread of the process allocates.
void startGstWarmUp(const QByteArray &firstFile = {});
void finishGstWarmUp();

// Loads the plugin that holds the named element type, so that no open waits for its libraries.
void loadPluginOf(const char *name);

} // namespace quillbox
