#pragma once

#include "media/media_service.h"
#include "platform/gst/playback_options.h"

#include <QByteArray>
#include <memory>

namespace quillbox {

class GstPlaybackDevice;

// The file the player was started with is opened and prerolled on a thread of its own while
// the toolkit connects to the display and builds the window, so that the window's open finds
// it ready and its first sound follows at once instead of after a second preroll.
//
// startEarlyOpen begins it (GStreamer must be initialised). The service's open of a device
// asks takeEarlyOpen first: for the same name and the default options it waits for the early
// open and hands over its outcome, the device or the refusal, exactly as an open on the spot
// would have given it; for any other open it waits for it too and throws it away.
void startEarlyOpen(const QByteArray &path);
bool takeEarlyOpen(const QByteArray &path, const PlaybackOptions &options,
                   std::unique_ptr<GstPlaybackDevice> &device, MediaService::Result &result);
// Waits for an early open nobody took and closes what it opened.
void dropEarlyOpen();

} // namespace quillbox
