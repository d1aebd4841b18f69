#pragma once

#include "platform/gst/gst_outputs.h"
#include "platform/gst/gst_ptr.h"
#include "platform/gst/gst_x11_windows.h"

#include <QByteArray>
#include <cstdint>

namespace quillbox {

// Where a device's pictures go: the video sink chosen for this process, the native window it
// draws into (one the player binds, or a hidden one of our own until then), and the scaling of
// the picture to that window, its shape kept between black bars.
//
//   no window bound ──bind──> drawing into the player's window ──fill──> scaled to it
//   (our hidden window, shown at the picture's size when the device plays unbound)
class PictureOutput {
public:
    // With videoWindows false, a sink that keeps the clock and shows nothing.
    explicit PictureOutput(bool videoWindows);
    ~PictureOutput();
    PictureOutput(const PictureOutput &) = delete;
    PictureOutput &operator=(const PictureOutput &) = delete;

    // The sink for playbin's "video-sink".
    GstElement *sink() const { return sink_.get(); }

    // Once the pipeline has prerolled: learns the picture's size, and lets go of our own
    // window when there is no picture to show.
    void prerolled(GstElement *playbin, bool hasVideo); // playbin asked only with video
    // When the device plays: an unbound picture shows in our window, titled after the file.
    void playing(const QByteArray &path);
    // Follows the size of the bound window; reads only what the X server has already sent.
    void poll();
    void bind(std::uint64_t window);
    void fill();

private:
    void applyWindowSize();
    void scaleTo(X11Windows::Size size);

    VideoOutputKind kind_ = VideoOutputKind::Clocked;
    GstObjectPtr<GstElement> sink_;
    GstObjectPtr<GstElement> picture_; // the element drawing into windows, when there is one
    GstObjectPtr<GstElement> fill_;    // its capsfilter, for ximagesink

    std::uint64_t window_ = 0;    // the bound window
    std::uint64_t ownWindow_ = 0; // our hidden window, until one is bound
    bool ownWindowShown_ = false;
    X11Windows::Size pictureSize_; // the picture's own size, once prerolled
    bool filling_ = false;
};

} // namespace quillbox
