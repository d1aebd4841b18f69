#pragma once

#include "media/media_service.h"
#include "platform/gst/gst_media_kind.h"
#include "platform/gst/gst_outputs.h"
#include "platform/gst/gst_x11_windows.h"

#include <QByteArray>
#include <QTemporaryFile>
#include <cstdint>
#include <memory>

namespace quillbox {

// One open device: a playbin on one file, named by the file's path.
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
    static std::unique_ptr<GstPlaybackDevice> open(const QByteArray &path, bool silentAudio,
                                                   bool videoWindows, MediaService::Result &result);
    ~GstPlaybackDevice();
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
    GstPlaybackDevice() = default;
    bool build(const QByteArray &uri, bool silentAudio, bool videoWindows);
    bool preroll();
    void release();
    std::int64_t discoveredDuration() const;
    void poll();
    void settleSeek();
    void applyWindowSize();
    void scaleTo(X11Windows::Size size);
    void measurePicture();
    void showOwnWindow();

    QByteArray name_;
    MediaKind kind_ = MediaKind::Other;
    std::unique_ptr<QTemporaryFile> copy_; // the rewritten song or the unwrapped frames

    GstElement *playbin_ = nullptr;
    GstBus *bus_ = nullptr;
    VideoOutputKind videoKind_ = VideoOutputKind::Clocked;
    GstElement *picture_ = nullptr; // the element drawing into windows, when there is one
    GstElement *fill_ = nullptr;    // its capsfilter, for ximagesink

    std::int64_t durationNs_ = 0;
    // MPEG program streams count time from the stream's first timestamp (540 ms in our test
    // clip), not from zero, and run past their duration at the end.
    std::int64_t startOffsetNs_ = 0;
    std::int64_t lastPositionNs_ = 0;
    bool atEnd_ = false;
    bool seekHeld_ = false;    // sought, not played since
    bool seekPending_ = false; // sought, the new position not yet prerolled
    std::int64_t seekTargetNs_ = 0;

    std::uint64_t window_ = 0;    // the bound window
    std::uint64_t ownWindow_ = 0; // our hidden window, until one is bound
    bool ownWindowShown_ = false;
    X11Windows::Size pictureSize_; // the picture's own size, once prerolled
    bool filling_ = false;
};

} // namespace quillbox
