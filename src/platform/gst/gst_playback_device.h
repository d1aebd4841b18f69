#pragma once

#include "media/media_service.h"
#include "platform/gst/given_file_only.h"
#include "platform/gst/gst_ptr.h"
#include "platform/gst/media_source.h"
#include "platform/gst/picture_output.h"
#include "platform/gst/playback_options.h"

#include <QByteArray>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace quillbox {

// One open device: a pipeline on one file (playbin, or for a file that holds sound only a
// pipeline without playbin's picture and subtitle machinery), named by the file's path.
//
//   open ──preroll──> Paused ──play──> Playing ──end of stream──> AtEnd (position = length)
//                       ^  <──pause──    │                          │
//                       └──────seek──────┴──────────seek────────────┘
//
// Nothing here waits for a state change except open: play, pause and seek ask and return, and
// queries read what is known at once. Bus messages (end of stream, errors, finished seeks) are
// read without a main loop, at the start of every command, so the device works the same under
// Qt's event loop and in a test with none.
class GstPlaybackDevice {
public:
    // Opens and prerolls the file; null (with the reason in result) when it cannot be played.
    static std::unique_ptr<GstPlaybackDevice>
    open(const QByteArray &path, const PlaybackOptions &options, MediaService::Result &result);
    GstPlaybackDevice(const GstPlaybackDevice &) = delete;
    GstPlaybackDevice &operator=(const GstPlaybackDevice &) = delete;

    const QByteArray &name() const { return name_; }

    void play();
    void pause();
    // Lands at the nearest end when the target lies outside 0..length; leaves the device paused.
    void seek(std::int64_t ms);
    std::int64_t lengthMs();
    std::int64_t positionMs();
    // Draws the picture into a native (X11) window.
    void bindWindow(std::uint64_t handle);
    // Stretches the picture over the whole window it draws into.
    void fillWindow();

private:
    GstPlaybackDevice(const QByteArray &name, MediaKind kind, const PlaybackOptions &options);
    bool preroll(const MediaSource &source);
    bool readRefusal(GstClockTime timeout);
    std::int64_t discoveredDuration() const;
    void poll();
    void settleSeek();
    void sendSeek(std::int64_t targetNs);
    std::int64_t currentPositionNs();
    bool fromSoundOutput(GstMessage *message) const;
    void playOnWithoutSound(GstMessage *error);

    // How a refusal for want of a plugin begins.
    static constexpr const char *kMissingPlugin = "a GStreamer plugin is missing: ";

    QByteArray name_;
    MediaKind kind_;
    // Plays on a pipeline of its own rather than playbin (see sound_only_pipeline.h).
    bool soundOnly_;
    QByteArray uri_; // what the pipeline plays
    // Why the open failed, for the message that names the refused file.
    QByteArray refusal_;
    // Declared in the order they may go: the pipeline stops and lets go of the picture's
    // window and of the source before those are released.
    std::unique_ptr<MediaSource> source_;
    PictureOutput picture_;
    SourceGuard guard_; // told of elements until the pipeline has stopped
    GstRunningElementPtr pipeline_;
    GstObjectPtr<GstBus> bus_;
    GstElement *soundSink_ = nullptr; // held by the pipeline
    // The sink whose sound output went away; held so its late errors are known for what
    // they are.
    GstObjectPtr<GstElement> lostSoundSink_;
    // The sound output failed while the file was being opened.
    bool soundOutputFailed_ = false;

    std::int64_t durationNs_ = 0;
    // MPEG program streams count time from the stream's first timestamp (540 ms in our test
    // clip), not from zero, and run past their duration at the end.
    std::int64_t startOffsetNs_ = 0;
    std::int64_t lastPositionNs_ = 0;
    // When the pipeline was last asked for its position. The display asks for it up to six
    // times within one tick; one pipeline query answers them all.
    std::optional<std::chrono::steady_clock::time_point> positionSampledAt_;
    bool atEnd_ = false;
    bool untouched_ = true;    // prerolled at the start, not played or sought since
    bool seekHeld_ = false;    // sought, not played since
    bool seekPending_ = false; // sought, the new position not yet prerolled
    std::int64_t seekTargetNs_ = 0;
};

} // namespace quillbox
