#include "platform/gst/gst_outputs.h"

#include "platform/gst/gst_log.h"
#include "platform/gst/gst_ptr.h"
#include "platform/gst/gst_x11_windows.h"

#include <atomic>
#include <initializer_list>
#include <mutex>

namespace quillbox {
namespace {

GstElement *clockedFakeSink(const char *name) {
    GstElement *sink = gst_element_factory_make("fakesink", name);
    g_object_set(sink, "sync", TRUE, "enable-last-sample", FALSE, nullptr);
    return sink;
}

// True when an element of this factory can open its device; probing keeps the bus of a lone
// element (there is none), so a failure leaves nothing on stderr.
bool opens(const char *factory) {
    const GstRunningElementPtr sink(gst_element_factory_make(factory, nullptr));
    if (!sink)
        return false;
    gst_object_ref_sink(sink.get());
    return gst_element_set_state(sink.get(), GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
}

// The sound server's sink, or ALSA's: the first that opens, probed once per process.
struct AudioDevice {
    const char *factory = nullptr;
    // The probed element, still open (READY), kept for the first device: its first sound then
    // waits for no second connection to the server. Taken once.
    std::atomic<GstElement *> spare{nullptr};
};

// The first of the sound sinks that opens, already open (READY); null when none does.
GstElement *openSoundSink(const char *&factoryOpened) {
    for (const char *factory : {"pulsesink", "alsasink"}) {
        GstRunningElementPtr sink(gst_element_factory_make(factory, nullptr));
        if (!sink)
            continue;
        gst_object_ref_sink(sink.get());
        if (gst_element_set_state(sink.get(), GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS) {
            factoryOpened = factory;
            return sink.release();
        }
    }
    return nullptr;
}

AudioDevice &audioDevice() {
    static AudioDevice device;
    static std::once_flag probed;
    std::call_once(probed, [] {
        device.spare = openSoundSink(device.factory);
        if (device.factory)
            return;
        // Said once: the choice is made once for the whole run.
        qCWarning(lcMedia, "no sound output could be opened (neither a sound server through "
                           "pulsesink nor a device through alsasink): playing into a silent "
                           "output that keeps time");
    });
    return device;
}

// Set when the sound output went away during the run: each new device asks for it anew until
// it opens again.
std::atomic<bool> soundOutputGone{false};

// The sound output asked for anew after it went away; null while it is still away.
GstElement *reopenedSoundSink() {
    const char *factory = nullptr;
    GstElement *sink = openSoundSink(factory);
    if (!sink)
        return nullptr;
    soundOutputGone = false;
    qCInfo(lcMedia, "the sound output is back (%s)", factory);
    return sink;
}

} // namespace

void probeAudioSink() {
    audioDevice();
}

GstElement *makeAudioSink(bool silent) {
    if (silent)
        return clockedFakeSink("silent-audio");
    AudioDevice &device = audioDevice();
    GstElement *sink = nullptr;
    if (soundOutputGone) {
        // A spare opened before the loss is connected to what went away.
        const GstRunningElementPtr stale(device.spare.exchange(nullptr));
        sink = reopenedSoundSink();
    } else if (device.factory) {
        sink = device.spare.exchange(nullptr);
        if (!sink)
            sink = gst_element_factory_make(device.factory, nullptr);
    }
    if (!sink)
        return clockedFakeSink("silent-audio");
    if (g_object_is_floating(sink) == FALSE)
        g_object_force_floating(G_OBJECT(sink)); // an opened one is handed on like a new one
    // The default 10 ms segments in a 200 ms buffer wake the audio threads a hundred times a
    // second; 40 ms in 400 ms costs a fifth less CPU, with no change to be heard in pause,
    // resume or lyric timing (positions come from the clock, not the segment).
    g_object_set(sink, "buffer-time", gint64(400000), "latency-time", gint64(40000), nullptr);
    return sink;
}

void soundOutputLost() {
    soundOutputGone = true;
}

bool isSoundOutput(GstElement *sink) {
    GstElementFactory *factory = sink ? gst_element_get_factory(sink) : nullptr;
    return factory && g_strcmp0(gst_plugin_feature_get_name(factory), "fakesink") != 0;
}

VideoOutputKind videoOutputKind(bool silent) {
    if (silent)
        return VideoOutputKind::Clocked;
    static const VideoOutputKind kind = [] {
        if (!X11Windows::instance())
            return VideoOutputKind::Clocked;
        // Xvfb and many virtual machines offer no Xv adaptor; there ximagesink is the sink of
        // choice (glimagesink falls back to software GL at many times the CPU).
        if (opens("xvimagesink"))
            return VideoOutputKind::Scaled;
        return VideoOutputKind::Software;
    }();
    return kind;
}

GstElement *makeVideoSink(VideoOutputKind kind) {
    switch (kind) {
    case VideoOutputKind::Clocked:
        return clockedFakeSink("silent-video");
    case VideoOutputKind::Scaled: {
        GstElement *sink = gst_element_factory_make("xvimagesink", "picture");
        // The picture keeps its shape inside the window, black bars filling the rest.
        g_object_set(sink, "force-aspect-ratio", TRUE, nullptr);
        return sink;
    }
    case VideoOutputKind::Software:
        break;
    }
    // ximagesink draws at the size it is given and centres the picture: scale to the window,
    // keeping the picture's shape with black bars inside the frame.
    GstElement *bin = gst_bin_new("software-video");
    GstElement *convert = gst_element_factory_make("videoconvert", nullptr);
    GstElement *scale = gst_element_factory_make("videoscale", nullptr);
    GstElement *fill = gst_element_factory_make("capsfilter", "fill");
    GstElement *sink = gst_element_factory_make("ximagesink", "picture");
    // From 8-bit YUV to 8-bit RGB dithering adds only noise, at a sixth of the conversion's
    // cost; converting before scaling keeps it at the decoded size.
    g_object_set(convert, "dither", 0, nullptr);
    g_object_set(scale, "add-borders", TRUE, nullptr);
    gst_bin_add_many(GST_BIN(bin), convert, scale, fill, sink, nullptr);
    gst_element_link_many(convert, scale, fill, sink, nullptr);
    const GstObjectPtr<GstPad> input(gst_element_get_static_pad(convert, "sink"));
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", input.get()));
    return bin;
}

} // namespace quillbox
