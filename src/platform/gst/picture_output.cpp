#include "platform/gst/picture_output.h"

#include <gst/video/video.h>
#include <gst/video/videooverlay.h>

#include <algorithm>
#include <cstdint>

namespace quillbox {

PictureOutput::PictureOutput(bool videoWindows)
    : kind_(videoOutputKind(!videoWindows)), sink_(adoptElement(makeVideoSink(kind_))) {
    if (kind_ != VideoOutputKind::Clocked) {
        picture_.reset(gst_bin_get_by_name(GST_BIN(sink_.get()), "picture"));
        fill_.reset(gst_bin_get_by_name(GST_BIN(sink_.get()), "fill"));
    }
    if (X11Windows *x = X11Windows::instance(); x && picture_) {
        ownWindow_ = x->createHidden();
        gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(picture_.get()),
                                            guintptr(ownWindow_));
    }
}

PictureOutput::~PictureOutput() {
    if (X11Windows *x = X11Windows::instance()) {
        if (ownWindow_)
            x->destroy(ownWindow_);
        if (window_)
            x->forget(window_);
    }
}

void PictureOutput::prerolled(GstElement *playbin, bool hasVideo) {
    if (!hasVideo) { // sound only: no window to keep, no events to read, no picture to size
        if (ownWindow_)
            X11Windows::instance()->destroy(ownWindow_);
        ownWindow_ = 0;
        return;
    }
    if (kind_ == VideoOutputKind::Software && picture_) // see makeVideoSink
        g_object_set(picture_.get(), "handle-events", TRUE, "handle-expose", TRUE, nullptr);
    // The decoded picture's size, widened or narrowed by its pixel shape. Not the sink's:
    // ximagesink asks upstream for the size of the window it holds (our hidden one, 1 x 1).
    GstPad *pad = nullptr;
    g_signal_emit_by_name(playbin, "get-video-pad", 0, &pad);
    const GstObjectPtr<GstPad> videoPad(pad);
    const GstCapsPtr caps(videoPad ? gst_pad_get_current_caps(videoPad.get()) : nullptr);
    GstVideoInfo info;
    if (caps && gst_video_info_from_caps(&info, caps.get())) {
        const int width = info.par_d > 0 ? info.width * info.par_n / info.par_d : info.width;
        pictureSize_ = {width, info.height};
    }
}

void PictureOutput::playing(const QByteArray &path) {
    if (!ownWindow_ || ownWindowShown_)
        return;
    if (pictureSize_.width <= 0 || pictureSize_.height <= 0)
        return; // no picture (an audio file): nothing to show
    scaleTo(pictureSize_);
    X11Windows::instance()->show(ownWindow_, pictureSize_, path.mid(path.lastIndexOf('/') + 1));
    ownWindowShown_ = true;
}

void PictureOutput::poll() {
    if (!window_ && !ownWindow_)
        return;
    X11Windows::Size size;
    if (X11Windows *x = X11Windows::instance(); x && x->resized(window_, size) && filling_ && fill_)
        applyWindowSize();
}

void PictureOutput::bind(std::uint64_t window) {
    window_ = window;
    if (picture_)
        gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(picture_.get()), guintptr(window));
    if (ownWindow_) { // the sink has let go of it
        X11Windows::instance()->destroy(ownWindow_);
        ownWindow_ = 0;
    }
    if (filling_)
        applyWindowSize();
}

void PictureOutput::fill() {
    filling_ = true;
    applyWindowSize();
}

void PictureOutput::applyWindowSize() {
    X11Windows *x = X11Windows::instance();
    X11Windows::Size size;
    if (window_ && x && x->size(window_, size))
        scaleTo(size);
    if (picture_)
        gst_video_overlay_expose(GST_VIDEO_OVERLAY(picture_.get()));
}

void PictureOutput::scaleTo(X11Windows::Size size) {
    if (!fill_)
        return;
    // Only the picture is scaled, to the largest size of its shape that fits: ximagesink
    // centres it and paints the bars itself once, so no frame carries (and no scaler fills)
    // the black around it. Before the picture's size is known the scaler adds the bars.
    X11Windows::Size fitted = size;
    const std::int64_t w = pictureSize_.width;
    const std::int64_t h = pictureSize_.height;
    if (w > 0 && h > 0 && size.width > 0 && size.height > 0) {
        if (size.width * h > size.height * w)
            fitted.width = std::max<int>(1, int((size.height * w + h / 2) / h));
        else
            fitted.height = std::max<int>(1, int((size.width * h + w / 2) / w));
    }
    const GstCapsPtr caps(
        gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, fitted.width, "height", G_TYPE_INT,
                            fitted.height, "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr));
    g_object_set(fill_.get(), "caps", caps.get(), nullptr);
}

} // namespace quillbox
