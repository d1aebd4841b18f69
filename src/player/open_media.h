#pragma once

#include "media/media_channel.h"
#include "player/player_state.h"

#include <QString>
#include <cstdint>

namespace quillbox {

// What opening a file needs from the windows.
class OpenMediaHost {
public:
    virtual ~OpenMediaHost() = default;
    // A modal message box with an OK button, no icon and the application's title as caption.
    virtual void showPlainMessage(const QString &text) = 0;
    // Shows the video window (loading it when needed), lets pending events run, and returns
    // the window's native handle for the device to draw into; 0 when there is no video window.
    virtual std::uint64_t showVideoWindow() = 0;
};

// Turns a path into a playing device: checks the file exists, opens it under its quoted path,
// refuses it with "It's not MediaFile" when the service reports no positive length, switches
// to milliseconds, binds a video device to the video window, plays from the start, and reads
// the tags into state.tags. False when refused. The tags of the previous file are cleared
// first, whatever the outcome. A file shorter than an ID3v1 tail throws
// OpenFileError after playback has started.
bool openMedia(const QString &path, MediaChannel &channel, PlayerState &state, OpenMediaHost &host);

} // namespace quillbox
