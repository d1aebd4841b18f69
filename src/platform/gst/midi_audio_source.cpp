#include "platform/gst/midi_audio_source.h"

#include "platform/gst/fluid_midi_renderer.h"

#include <gst/app/gstappsrc.h>
#include <gst/audio/audio.h>

namespace quillbox {
namespace {

// ~93 ms a buffer: the synthesis of one delays the first sound by a few milliseconds, and
// fewer, larger buffers cost the streaming and sound threads fewer wake-ups.
constexpr int kFramesPerBuffer = 4096;
constexpr int kBytesPerFrame = FluidMidiRenderer::kChannels * int(sizeof(float));

GstClockTime framesToTime(std::int64_t frames) {
    return gst_util_uint64_scale_int(guint64(frames), GST_SECOND, FluidMidiRenderer::kSampleRate);
}

// The streaming thread asks, the song is synthesised on the spot: nothing is made ahead of
// what the sink's own buffer holds.
void needData(GstAppSrc *source, guint, gpointer data) {
    auto &renderer = *static_cast<std::shared_ptr<FluidMidiRenderer> *>(data);
    const std::int64_t start = renderer->positionFrames();
    GstBuffer *buffer =
        gst_buffer_new_allocate(nullptr, kFramesPerBuffer * kBytesPerFrame, nullptr);
    GstMapInfo map;
    if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        if (buffer)
            gst_buffer_unref(buffer);
        gst_app_src_end_of_stream(source);
        return;
    }
    const int frames = renderer->render(reinterpret_cast<float *>(map.data), kFramesPerBuffer);
    gst_buffer_unmap(buffer, &map);
    if (frames == 0) {
        gst_buffer_unref(buffer);
        gst_app_src_end_of_stream(source);
        return;
    }
    gst_buffer_set_size(buffer, gsize(frames) * kBytesPerFrame);
    GST_BUFFER_PTS(buffer) = framesToTime(start);
    GST_BUFFER_DURATION(buffer) = framesToTime(start + frames) - framesToTime(start);
    GST_BUFFER_OFFSET(buffer) = guint64(start);
    GST_BUFFER_OFFSET_END(buffer) = guint64(start + frames);
    gst_app_src_push_buffer(source, buffer);
}

// Called with the streaming thread stopped (a flushing seek), with the target in nanoseconds.
gboolean seekData(GstAppSrc *, guint64 offset, gpointer data) {
    auto &renderer = *static_cast<std::shared_ptr<FluidMidiRenderer> *>(data);
    renderer->seek(std::int64_t(offset / GST_MSECOND));
    return TRUE;
}

void release(gpointer data) {
    delete static_cast<std::shared_ptr<FluidMidiRenderer> *>(data);
}

} // namespace

void feedFromRenderer(GstElement *appsrc, std::shared_ptr<FluidMidiRenderer> renderer) {
    GstAudioInfo info;
    gst_audio_info_set_format(&info, GST_AUDIO_FORMAT_F32, FluidMidiRenderer::kSampleRate,
                              FluidMidiRenderer::kChannels, nullptr);
    GstCaps *caps = gst_audio_info_to_caps(&info);
    GstAppSrc *source = GST_APP_SRC(appsrc);
    gst_app_src_set_caps(source, caps);
    gst_caps_unref(caps);
    gst_app_src_set_stream_type(source, GST_APP_STREAM_TYPE_SEEKABLE);
    gst_app_src_set_duration(source, GstClockTime(renderer->lengthMs()) * GST_MSECOND);
    g_object_set(appsrc, "format", GST_FORMAT_TIME, nullptr);
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = needData;
    callbacks.seek_data = seekData;
    gst_app_src_set_callbacks(source, &callbacks,
                              new std::shared_ptr<FluidMidiRenderer>(std::move(renderer)), release);
}

} // namespace quillbox
