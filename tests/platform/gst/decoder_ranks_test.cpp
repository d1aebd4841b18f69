/*
 * Checks that MPEG-1 layer 3 files decode through mpg123 to the same sound as through FFmpeg's
 * decoder once the light decoders are preferred. decode runs each file through a GStreamer
 * pipeline whose handoff callback collects mono float samples, then reads back the audio decoder
 * that decodebin chose. Each file is decoded twice, with preferMpg123 switched between the runs.
 * The two results are compared for rate and length, for alignment with lagOf, and sample by sample
 * with worstDifference.
 */
#include "platform/gst/decoder_ranks.h"

#include "support/shared_fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <vector>

namespace quillbox {
namespace {

struct Decoded {
    QByteArray decoder; // the factory decodebin chose
    std::vector<float> samples;
    // Stays zero until the first buffer arrives, when the handoff callback reads it once from the
    // pad's caps.
    int rate = 0;
};

// The file decoded by what decodebin picks at the ranks of the moment, as fast as it goes, to
// mono float samples.
Decoded decode(const QString &path) {
    Decoded out;
    // The caps filter after audioconvert forces F32LE mono, so every buffer is a plain float array
    // and both runs give comparable samples whatever the decoder puts out.
    const QByteArray description = "filesrc location=\"" + QFile::encodeName(path) +
                                   "\" ! decodebin ! audioconvert ! "
                                   "audio/x-raw,format=F32LE,channels=1 ! "
                                   "fakesink name=out signal-handoffs=true";
    GstElement *pipeline = gst_parse_launch(description.constData(), nullptr);
    if (!pipeline)
        return out;
    GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    g_signal_connect(sink, "handoff",
                     G_CALLBACK(+[](GstElement *, GstBuffer *buffer, GstPad *pad, gpointer data) {
                         auto *decoded = static_cast<Decoded *>(data);
                         if (decoded->rate == 0) {
                             GstCaps *caps = gst_pad_get_current_caps(pad);
                             gst_structure_get_int(gst_caps_get_structure(caps, 0), "rate",
                                                   &decoded->rate);
                             gst_caps_unref(caps);
                         }
                         GstMapInfo map;
                         if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                             const auto *samples = reinterpret_cast<const float *>(map.data);
                             // map.size is in bytes, so dividing by sizeof(float) gives the sample
                             // count: a 4608-byte buffer adds 1152 samples.
                             decoded->samples.insert(decoded->samples.end(), samples,
                                                     samples + map.size / sizeof(float));
                             gst_buffer_unmap(buffer, &map);
                         }
                     }),
                     &out);
    gst_object_unref(sink);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    // Blocks for up to 30 seconds until end of stream or an error. Which one came is not checked,
    // so a failed decode just leaves fewer samples.
    if (GstMessage *end = gst_bus_timed_pop_filtered(
            bus, 30 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)))
        gst_message_unref(end);
    gst_object_unref(bus);

    // The decoder sits inside decodebin, so the walk recurses. Any element whose factory class
    // contains Decoder/Audio sets out.decoder, and the last one found wins.
    GstIterator *elements = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
        GstElementFactory *factory =
            gst_element_get_factory(GST_ELEMENT(g_value_get_object(&item)));
        const char *klass =
            factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS)
                    : nullptr;
        if (klass && std::strstr(klass, "Decoder/Audio"))
            out.decoder = gst_plugin_feature_get_name(factory);
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(elements);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return out;
}

// How many samples `b` lags behind `a` (within ±range), by the best cross-correlation over the
// first second of sound.
int lagOf(const std::vector<float> &a, const std::vector<float> &b, int range, int rate) {
    // span stops the loop at one second and keeps i + lag inside both vectors. With rate 44100,
    // range 1200 and 100000 samples each, span is 44100, i runs from 1200 to 44099 and i + lag
    // stays within 0 to 45299.
    const int span = std::min<int>({rate, int(a.size()) - range, int(b.size()) - range});
    int best = 0;
    // Starting far below any real sum makes the first lag tried the first best. On a tie the
    // earlier, more negative lag is kept.
    double bestSum = -1e300;
    for (int lag = -range; lag <= range; ++lag) {
        double sum = 0;
        for (int i = range; i < span; ++i)
            sum += double(a[std::size_t(i)]) * b[std::size_t(i + lag)];
        if (sum > bestSum) {
            bestSum = sum;
            best = lag;
        }
    }
    return best;
}

// Largest difference between the two, sample by sample (full scale is 1).
double worstDifference(const std::vector<float> &a, const std::vector<float> &b) {
    double worst = 0;
    // Only the common length is compared; a difference in length is left to the size check in the
    // test.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, double(std::fabs(a[i] - b[i])));
    return worst;
}

class LightMp3Decoder : public ::testing::TestWithParam<const char *> {};

// MPEG-1 layer 3 files decode with mpg123 once the light decoders are preferred, and sound
// exactly as the FFmpeg decoder they replace would make them: as many samples, starting on the
// same sample (the encoder's delay and padding cut alike), each within rounding.
TEST_P(LightMp3Decoder, SoundsAsTheFfmpegDecoder) {
    // $fixtures and $shared in the parameter become the project's and the shared fixture folders,
    // and a missing file skips the case.
    const QString path = QString::fromUtf8(GetParam())
                             .replace(QLatin1String("$fixtures"), testing::fixturesDir())
                             .replace(QLatin1String("$shared"), testing::sharedFixturesDir());
    if (!QFileInfo::exists(path))
        GTEST_SKIP() << "no " << path.toStdString();
    gst_init(nullptr, nullptr);
    preferLightDecoders();
    // The two runs differ only in preferMpg123. Switching it back on afterwards leaves the ranks
    // as the light run had them.
    preferMpg123(true);
    const Decoded light = decode(path);
    preferMpg123(false);
    const Decoded ffmpeg = decode(path);
    preferMpg123(true);

    ASSERT_EQ(light.decoder, "mpg123audiodec");
    ASSERT_TRUE(ffmpeg.decoder.startsWith("avdec_mp3")) << ffmpeg.decoder.constData();
    ASSERT_GT(light.samples.size(), 1000u);
    EXPECT_EQ(light.rate, ffmpeg.rate);
    EXPECT_EQ(light.samples.size(), ffmpeg.samples.size());
    const double peak =
        std::fabs(*std::max_element(ffmpeg.samples.begin(), ffmpeg.samples.end(),
                                    [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
    if (peak > 0.01) { // a lag means nothing in silence
        // Zero lag within ±1200 samples means both decoders start on the same sample, having cut
        // the encoder's delay alike.
        EXPECT_EQ(lagOf(ffmpeg.samples, light.samples, 1200, light.rate), 0);
    }
    EXPECT_LT(worstDifference(ffmpeg.samples, light.samples), 0.001);
}

INSTANTIATE_TEST_SUITE_P(Mp3Files, LightMp3Decoder,
                         ::testing::Values("$fixtures/media/tone.mp3", "$shared/tags/cbr.mp3",
                                           "$shared/tags/mpeg1_id3v1.mp3",
                                           "$shared/tags/silence-44-s-v1.mp3"));

} // namespace
} // namespace quillbox
