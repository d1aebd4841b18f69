/*
 * Checks the sound-only pipeline against playbin. Each fixture is played through
 * makeSoundOnlyPipeline and through playbin, each into its own recording sink, and the two
 * recordings must match byte for byte. recordingSink builds the sink, and playToTheEnd drives
 * either pipeline to end of stream. A second test gives it a file with no sound and expects an
 * error instead of a preroll.
 */
#include "platform/gst/sound_only_pipeline.h"

#include "platform/gst/gst_ptr.h"
#include "platform/gst/gst_warm_up.h"
#include "service_session.h"
#include "support/temp_files.h"
#include "support/test_names.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillbox {
namespace {

// A sink that takes one fixed format the files do not have (so conversion and resampling do
// work) and keeps every byte it is given, as fast as the decoder gives them.
GstElement *recordingSink(QByteArray &recorded) {
    // The bin wraps the capsfilter and fakesink so either pipeline can take them as one sink
    // element; the ghost pad added below is the bin's only input.
    GstElement *bin = gst_bin_new(nullptr);
    GstElement *filter = gst_element_factory_make("capsfilter", nullptr);
    GstElement *sink = gst_element_factory_make("fakesink", nullptr);
    const GstCapsPtr caps(
        gst_caps_from_string("audio/x-raw,format=S16LE,rate=48000,channels=2,layout=interleaved"));
    g_object_set(filter, "caps", caps.get(), nullptr);
    // With sync off, buffers pass without waiting on the clock, so a run lasts only as long as
    // decoding does. Handoffs must be switched on for the handoff signal to fire.
    g_object_set(sink, "sync", FALSE, "signal-handoffs", TRUE, nullptr);
    g_signal_connect(sink, "handoff",
                     G_CALLBACK(+[](GstElement *, GstBuffer *buffer, GstPad *, gpointer data) {
                         GstMapInfo map;
                         if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                             static_cast<QByteArray *>(data)->append(
                                 reinterpret_cast<const char *>(map.data), qsizetype(map.size));
                             gst_buffer_unmap(buffer, &map);
                         }
                     }),
                     &recorded);
    gst_bin_add_many(GST_BIN(bin), filter, sink, nullptr);
    gst_element_link(filter, sink);
    // gst_element_get_static_pad returns a new reference, which the holder releases once the ghost
    // pad has been made on it.
    const GstObjectPtr<GstPad> input(gst_element_get_static_pad(filter, "sink"));
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", input.get()));
    return bin;
}

// Plays the pipeline to its end; false on an error or after 10 s.
bool playToTheEnd(GstElement *pipeline) {
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    const GstObjectPtr<GstBus> bus(gst_element_get_bus(pipeline));
    // Waits for whichever comes first, end of stream or an error. A timeout gives a null message
    // and so false.
    const GstMessagePtr end(gst_bus_timed_pop_filtered(
        bus.get(), 10 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
    // Stopping before the check tears the pipeline down on every outcome: success, error or
    // timeout.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    return end && GST_MESSAGE_TYPE(end.get()) == GST_MESSAGE_EOS;
}

struct SoundFile {
    const char *file;
};

class SoundOnlyPipeline : public ::testing::TestWithParam<SoundFile> {};

// Without playbin the sink is given the very samples playbin gives it, converted and
// resampled alike.
TEST_P(SoundOnlyPipeline, PlaysTheSamplesPlaybinPlays) {
    finishGstWarmUp();
    const GCharPtr uri(gst_filename_to_uri(testing::fixture(GetParam().file).constData(), nullptr));

    QByteArray bare;
    const GstRunningElementPtr pipeline(makeSoundOnlyPipeline(recordingSink(bare)));
    ASSERT_TRUE(pipeline);
    gst_object_ref_sink(pipeline.get());
    g_object_set(soundOnlyDecoder(pipeline.get()), "uri", uri.get(), nullptr);
    ASSERT_TRUE(playToTheEnd(pipeline.get()));

    QByteArray throughPlaybin;
    const GstRunningElementPtr playbin(gst_element_factory_make("playbin", nullptr));
    gst_object_ref_sink(playbin.get());
    // A fakesink for video keeps playbin from opening a window for any picture stream.
    g_object_set(playbin.get(), "uri", uri.get(), "audio-sink", recordingSink(throughPlaybin),
                 "video-sink", gst_element_factory_make("fakesink", nullptr), nullptr);
    ASSERT_TRUE(playToTheEnd(playbin.get()));

    // 48000 * 4 is one second at 48 kHz with two channels of two bytes each, the format the
    // capsfilter forces.
    EXPECT_GT(bare.size(), 48000 * 4) << "a second of sound at least";
    EXPECT_EQ(bare.size(), throughPlaybin.size());
    EXPECT_TRUE(bare == throughPlaybin) << "the samples differ";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SoundOnlyPipeline,
                         ::testing::Values(SoundFile{"tone.mp3"}, SoundFile{"tone.wav"},
                                           SoundFile{"tone.au"}),
                         testing::FileRowName());

// A file without sound (a picture) fails at once instead of leaving the sink waiting for a
// stream that never comes.
TEST(SoundOnlyPipelineErrors, NoSoundFailsAtOnce) {
    finishGstWarmUp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = testing::writeFileIn(
        dir, QStringLiteral("dot.png"),
        QByteArray("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00"
                   "\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49"
                   "\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x00\x03\x01\x01\x00\xc9\xfe\x92\xef"
                   "\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
                   69));
    QByteArray recorded;
    const GstRunningElementPtr pipeline(makeSoundOnlyPipeline(recordingSink(recorded)));
    gst_object_ref_sink(pipeline.get());
    const GCharPtr uri(gst_filename_to_uri(QFile::encodeName(picture).constData(), nullptr));
    g_object_set(soundOnlyDecoder(pipeline.get()), "uri", uri.get(), nullptr);
    gst_element_set_state(pipeline.get(), GST_STATE_PAUSED);
    const GstObjectPtr<GstBus> bus(gst_element_get_bus(pipeline.get()));
    // In PAUSED a working pipeline posts ASYNC_DONE once it prerolls, so getting an error first
    // shows the failure came at once. Getting nothing within 5 s fails the test.
    const GstMessagePtr first(gst_bus_timed_pop_filtered(
        bus.get(), 5 * GST_SECOND, GstMessageType(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR)));
    ASSERT_TRUE(first) << "neither prerolled nor failed";
    EXPECT_EQ(GST_MESSAGE_TYPE(first.get()), GST_MESSAGE_ERROR);
    EXPECT_FALSE(soundOnlyHasSound(pipeline.get()));
}

} // namespace
} // namespace quillbox
