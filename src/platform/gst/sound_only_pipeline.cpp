#include "platform/gst/sound_only_pipeline.h"

#include "platform/gst/gst_ptr.h"

namespace quillbox {
namespace {

constexpr const char *kDecoder = "decoder";
constexpr const char *kSound = "sound";
constexpr const char *kResample = "resample";
constexpr const char *kSink = "sink";

GstObjectPtr<GstElement> child(GstElement *bin, const char *name) {
    return GstObjectPtr<GstElement>(gst_bin_get_by_name(GST_BIN(bin), name));
}

// The first decoded sound stream goes to the sound chain. Another one (no sound-only file has
// two) is played into a sink that drops it, so its data cannot stop the pipeline.
void padAdded(GstElement *, GstPad *pad, gpointer data) {
    auto *pipeline = static_cast<GstElement *>(data);
    const GstObjectPtr<GstElement> sound(child(pipeline, kSound));
    const GstObjectPtr<GstPad> input(gst_element_get_static_pad(sound.get(), "sink"));
    if (!gst_pad_is_linked(input.get()) && gst_pad_link(pad, input.get()) == GST_PAD_LINK_OK)
        return;
    GstElement *drop = gst_element_factory_make("fakesink", nullptr);
    g_object_set(drop, "sync", FALSE, "async", FALSE, nullptr);
    gst_bin_add(GST_BIN(pipeline), drop);
    const GstObjectPtr<GstPad> dropInput(gst_element_get_static_pad(drop, "sink"));
    gst_pad_link(pad, dropInput.get());
    gst_element_sync_state_with_parent(drop);
}

// All streams are known: without a sound stream the sink would wait for one forever.
void noMorePads(GstElement *decoder, gpointer data) {
    if (soundOnlyHasSound(static_cast<GstElement *>(data)))
        return;
    GError *error =
        g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_WRONG_TYPE, "it holds no sound");
    gst_element_post_message(
        decoder, gst_message_new_error(GST_OBJECT(decoder), error, "no decoded sound stream"));
    g_error_free(error);
}

} // namespace

GstElement *makeSoundOnlyPipeline(GstElement *sink) {
    GstObjectPtr<GstElement> decoder(
        adoptElement(gst_element_factory_make("uridecodebin", kDecoder)));
    GstObjectPtr<GstElement> convert(
        adoptElement(gst_element_factory_make("audioconvert", nullptr)));
    GstObjectPtr<GstElement> resample(
        adoptElement(gst_element_factory_make("audioresample", kResample)));
    GstObjectPtr<GstElement> slack(adoptElement(gst_element_factory_make("queue", nullptr)));
    const GstObjectPtr<GstElement> output(adoptElement(sink));
    if (!decoder || !convert || !resample || !slack || !output)
        return nullptr;
    // A second of decoded sound (the queue's default limits) between the decoder and the sink.
    // Without it the sink's thread also decodes: PulseAudio's own thread then wakes twice as
    // often (the process's wakeups grow by a fifth) and a clocked silent sink, which holds no
    // buffer of its own, falls behind the clock whenever the decoding thread waits for the CPU.
    g_object_set(slack.get(), "silent", TRUE, nullptr);
    GstElement *pipeline = gst_pipeline_new("sound-only");
    GstElement *sound = gst_bin_new(kSound);
    // Only decoded sound is exposed: anything else in the file is left undecoded.
    const GstCapsPtr raw(gst_caps_from_string("audio/x-raw"));
    g_object_set(decoder.get(), "caps", raw.get(), nullptr);
    gst_element_set_name(sink, kSink);
    gst_bin_add_many(GST_BIN(sound), slack.get(), convert.get(), resample.get(), sink, nullptr);
    gst_element_link_many(slack.get(), convert.get(), resample.get(), sink, nullptr);
    const GstObjectPtr<GstPad> input(gst_element_get_static_pad(slack.get(), "sink"));
    gst_element_add_pad(sound, gst_ghost_pad_new("sink", input.get()));
    gst_bin_add_many(GST_BIN(pipeline), decoder.get(), sound, nullptr);
    g_signal_connect(decoder.get(), "pad-added", G_CALLBACK(padAdded), pipeline);
    g_signal_connect(decoder.get(), "no-more-pads", G_CALLBACK(noMorePads), pipeline);
    return pipeline;
}

GstElement *soundOnlyDecoder(GstElement *pipeline) {
    // Held by the pipeline for as long as it lives.
    return child(pipeline, kDecoder).get();
}

bool soundOnlyHasSound(GstElement *pipeline) {
    const GstObjectPtr<GstElement> sound(child(pipeline, kSound));
    const GstObjectPtr<GstPad> input(gst_element_get_static_pad(sound.get(), "sink"));
    return gst_pad_is_linked(input.get());
}

void replaceSoundOnlySink(GstElement *pipeline, GstElement *sink) {
    const GstObjectPtr<GstElement> sound(child(pipeline, kSound));
    const GstObjectPtr<GstElement> old(child(sound.get(), kSink));
    if (old) {
        gst_element_set_state(old.get(), GST_STATE_NULL);
        gst_bin_remove(GST_BIN(sound.get()), old.get());
    }
    gst_element_set_name(sink, kSink);
    gst_bin_add(GST_BIN(sound.get()), sink);
    const GstObjectPtr<GstElement> resample(child(sound.get(), kResample));
    gst_element_link(resample.get(), sink);
}

} // namespace quillbox
