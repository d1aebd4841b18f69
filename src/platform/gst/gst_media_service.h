#pragma once

#include "media/media_service.h"
#include "platform/gst/playback_options.h"

#include <QByteArray>
#include <memory>
#include <vector>

namespace quillbox {

class GstPlaybackDevice;

// The media service on GStreamer: one pipeline per open device, the device named by the quoted
// path of its file. Used from one thread (the player's user-interface thread, or a test's).
//
// Its rules, which the player relies on:
// - open returns once the device has prerolled or failed; a file it cannot play (not an
//   existing regular file, no stream GStreamer can decode, no positive length) opens nothing.
// - Times are in milliseconds from the start, before and after "set … time format
//   milliseconds" alike: the default time format is milliseconds.
// - A rejected command returns a non-zero result and leaves the reply empty; so does every
//   command that answers nothing. Status replies are decimal digits.
// - At the end of the media the position equals the length; a seek outside 0..length lands at
//   the nearest end; a seek leaves the device paused; play runs from the current position.
// - A path may hold any byte but NUL, quotes and blanks included: the name is everything
//   between the first quote after the verb and the last quote of the command.
class GstMediaService : public MediaService {
public:
    using Options = PlaybackOptions;

    GstMediaService();
    explicit GstMediaService(Options options);
    ~GstMediaService() override;

    std::uint32_t sendString(const QByteArray &command, char *reply, int replyLength) override;

private:
    std::uint32_t run(const QByteArray &command, char *reply, int replyLength);
    GstPlaybackDevice *find(QByteArrayView name) const;

    Options options_;
    std::vector<std::unique_ptr<GstPlaybackDevice>> devices_;
};

} // namespace quillbox
