#include "platform/gst/fluid_midi_renderer.h"

#include "hostile_midi.h"
#include "support/shared_fixtures.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gst/gst.h>
#include <vector>

namespace quillbox {
namespace {

constexpr int kRate = FluidMidiRenderer::kSampleRate;

std::optional<ConstantTempoSong> songAt(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return rewriteToConstantTempo(file.readAll());
}

std::optional<ConstantTempoSong> songOf(const char *name) {
    return songAt(testing::fixturesDir() + "/media/" + QLatin1String(name));
}

std::unique_ptr<FluidMidiRenderer> rendererOf(const char *name) {
    const std::optional<ConstantTempoSong> song = songOf(name);
    return song ? FluidMidiRenderer::create(*song, systemSoundfonts()) : nullptr;
}

// Everything the renderer gives from where it stands to the end, as left-channel samples.
std::vector<float> renderToEnd(FluidMidiRenderer &renderer) {
    std::vector<float> left;
    std::vector<float> block(1000 * FluidMidiRenderer::kChannels);
    while (const int frames = renderer.render(block.data(), 1000)) {
        for (int i = 0; i < frames; ++i)
            left.push_back(block[std::size_t(i) * FluidMidiRenderer::kChannels]);
    }
    return left;
}

// The time in seconds of the first 10 ms window at or after `from` that is clearly not silent
// (notes at velocity 100 through gain 0.2 peak near 0.1), or -1.
double onsetAfter(const std::vector<float> &samples, double from) {
    const std::size_t window = kRate / 100;
    for (std::size_t start = std::size_t(from * kRate); start + window <= samples.size();
         start += window) {
        double energy = 0;
        for (std::size_t i = start; i < start + window; ++i)
            energy += double(samples[i]) * samples[i];
        if (std::sqrt(energy / double(window)) > 0.003)
            return double(start) / kRate;
    }
    return -1;
}

// The song as GStreamer's own MIDI elements (midiparse, fluiddec) synthesise it, decoded as
// fast as they go: left-channel samples at the renderer's rate.
std::vector<float> renderWithGStreamer(const QByteArray &smf) {
    QTemporaryDir dir;
    QFile file(dir.filePath("song.mid"));
    if (!file.open(QIODevice::WriteOnly) || file.write(smf) != smf.size())
        return {};
    file.close();
    gst_init(nullptr, nullptr);
    const QByteArray description = "filesrc location=\"" + QFile::encodeName(file.fileName()) +
                                   "\" ! midiparse ! fluiddec ! audioconvert ! audioresample ! "
                                   "audio/x-raw,format=F32LE,channels=2,rate=" +
                                   QByteArray::number(kRate) +
                                   " ! fakesink name=out signal-handoffs=true";
    GstElement *pipeline = gst_parse_launch(description.constData(), nullptr);
    if (!pipeline)
        return {};
    std::vector<float> left;
    GstElement *out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    g_signal_connect(out, "handoff",
                     G_CALLBACK(+[](GstElement *, GstBuffer *buffer, GstPad *, gpointer data) {
                         GstMapInfo map;
                         if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                             const auto *samples = reinterpret_cast<const float *>(map.data);
                             for (gsize i = 0; i + 1 < map.size / sizeof(float); i += 2)
                                 static_cast<std::vector<float> *>(data)->push_back(samples[i]);
                             gst_buffer_unmap(buffer, &map);
                         }
                     }),
                     &left);
    gst_object_unref(out);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    GstMessage *end = gst_bus_timed_pop_filtered(
        bus, 30 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    if (end)
        gst_message_unref(end);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return left;
}

// Loudness every 10 ms (root mean square).
std::vector<double> envelope(const std::vector<float> &samples) {
    const std::size_t window = kRate / 100;
    std::vector<double> rms;
    for (std::size_t start = 0; start + window <= samples.size(); start += window) {
        double energy = 0;
        for (std::size_t i = start; i < start + window; ++i)
            energy += double(samples[i]) * samples[i];
        rms.push_back(std::sqrt(energy / double(window)));
    }
    return rms;
}

// Loudness over the whole song (root mean square).
double level(const std::vector<float> &samples) {
    double energy = 0;
    for (float s : samples)
        energy += double(s) * s;
    return std::sqrt(energy / double(samples.size()));
}

double correlation(const std::vector<double> &a, const std::vector<double> &b) {
    const std::size_t n = std::min(a.size(), b.size());
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= double(n);
    mb /= double(n);
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return ab / std::sqrt(aa * bb);
}

// The same soundfont, gain, voices and effects as the MIDI decoder that played these songs
// before, though only the samples a song uses are loaded: the two agree on the length, on when
// the sound starts, on the loudness and on how it moves from one 10 ms to the next (every
// General MIDI instrument, every drum, chords on many channels).
TEST(FluidMidiRenderer, SoundsAsGStreamersMidiDecoderDoes) {
    const QString shared = testing::sharedFixturesDir() + "/midi/";
    const QString songs[] = {
        testing::fixturesDir() + "/media/tempo_change.mid",
        testing::fixturesDir() + "/media/song.mid", shared + "test-all-gm-sounds.mid",
        shared + "test-all-gm-percussion.mid", shared + "test-multichannel-chords-3.mid"};
    for (const QString &path : songs) {
        SCOPED_TRACE(path.toStdString());
        if (!QFile::exists(path))
            continue; // the shared real-world files are absent
        const std::optional<ConstantTempoSong> song = songAt(path);
        ASSERT_TRUE(song.has_value());
        const auto renderer = FluidMidiRenderer::create(*song, systemSoundfonts());
        ASSERT_NE(renderer, nullptr);
        const std::vector<float> ours = renderToEnd(*renderer);
        const std::vector<float> theirs = renderWithGStreamer(song->smf);
        ASSERT_FALSE(theirs.empty()) << "midiparse or fluiddec missing";
        EXPECT_NEAR(double(ours.size()) / kRate, double(theirs.size()) / kRate, 0.03);
        EXPECT_NEAR(onsetAfter(ours, 0), onsetAfter(theirs, 0), 0.011);
        EXPECT_GT(correlation(envelope(ours), envelope(theirs)), 0.95);
        EXPECT_NEAR(level(ours) / level(theirs), 1.0, 0.05);
    }
}

// The song speeds up from 120 to 240 bpm after one second; its late note starts at 2.0 s and
// the song ends at 2.25 s.
TEST(FluidMidiRenderer, PlaysTheSongWithItsTrueTimingAndLength) {
    const auto renderer = rendererOf("tempo_change.mid");
    ASSERT_NE(renderer, nullptr) << "no General MIDI soundfont (fluid-soundfont-gm) installed?";
    EXPECT_EQ(renderer->lengthMs(), 2250);
    const std::vector<float> sound = renderToEnd(*renderer);
    EXPECT_EQ(std::int64_t(sound.size()), renderer->lengthFrames());
    EXPECT_EQ(sound.size(), std::size_t(2.25 * kRate));
    EXPECT_NEAR(onsetAfter(sound, 0), 0.0, 0.015);
    EXPECT_NEAR(onsetAfter(sound, 1.25), 2.0, 0.015);
    float buffer[2 * 64];
    EXPECT_EQ(renderer->render(buffer, 64), 0) << "nothing after the end";
}

TEST(FluidMidiRenderer, SeeksLandOnTheMillisecondAndClampToTheSong) {
    const auto renderer = rendererOf("tempo_change.mid");
    ASSERT_NE(renderer, nullptr);
    renderer->seek(1900);
    EXPECT_EQ(renderer->positionFrames(), 1900 * kRate / 1000);
    std::vector<float> sound = renderToEnd(*renderer);
    EXPECT_EQ(std::int64_t(sound.size()), renderer->lengthFrames() - 1900 * kRate / 1000);
    EXPECT_NEAR(onsetAfter(sound, 0), 0.1, 0.015) << "the first note was long over at 1.9 s";

    // After the end, a seek starts the song again (FluidSynth's player alone would stay done).
    renderer->seek(-5);
    EXPECT_EQ(renderer->positionFrames(), 0);
    sound = renderToEnd(*renderer);
    EXPECT_EQ(std::int64_t(sound.size()), renderer->lengthFrames());
    EXPECT_NEAR(onsetAfter(sound, 0), 0.0, 0.015);
    EXPECT_NEAR(onsetAfter(sound, 1.25), 2.0, 0.015);

    renderer->seek(60000);
    EXPECT_EQ(renderer->positionFrames(), renderer->lengthFrames());
    float buffer[2 * 64];
    EXPECT_EQ(renderer->render(buffer, 64), 0);
}

// A million notes struck at once cost seconds of synthesis in the block that holds them; what
// the budget keeps of them renders in a moment and is heard.
TEST(FluidMidiRenderer, ASongTooDenseToRenderInTimePlaysWhatCanBe) {
    const std::optional<ConstantTempoSong> song = rewriteToConstantTempo(testing::noteBurstSong());
    ASSERT_TRUE(song.has_value());
    const auto renderer = FluidMidiRenderer::create(*song, systemSoundfonts());
    ASSERT_NE(renderer, nullptr);
    std::vector<float> block(4096 * FluidMidiRenderer::kChannels);
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(renderer->render(block.data(), 4096), 4096);
    EXPECT_LT(timer.elapsed(), 1500) << "the first block, as the open waits for it";
    std::vector<float> left;
    for (std::size_t i = 0; i < block.size(); i += FluidMidiRenderer::kChannels)
        left.push_back(block[i]);
    EXPECT_GT(level(left), 0.01);
}

TEST(FluidMidiRenderer, RefusesWhatItCannotPlay) {
    const std::optional<ConstantTempoSong> song = songOf("song.mid");
    ASSERT_TRUE(song.has_value());
    const QString notASoundfont = testing::fixturesDir() + "/media/song.mid";
    EXPECT_EQ(FluidMidiRenderer::create(*song, {QFile::encodeName(notASoundfont)}), nullptr);
    EXPECT_EQ(FluidMidiRenderer::create(*song, {}), nullptr);
    // The next soundfont is tried when one does not load.
    EXPECT_NE(FluidMidiRenderer::create(*song, QByteArrayList{QFile::encodeName(notASoundfont)} +
                                                   systemSoundfonts()),
              nullptr);

    // More tracks than FluidSynth's player takes: it would play nothing at all.
    ConstantTempoSong wide = *song;
    wide.smf[10] = char(0x01);
    wide.smf[11] = char(0x00);
    EXPECT_EQ(FluidMidiRenderer::create(wide, systemSoundfonts()), nullptr);
}

TEST(FluidMidiRenderer, FindsTheSystemsGeneralMidiSoundfontFirst) {
    const QByteArrayList found = systemSoundfonts();
    if (!QFile::exists("/usr/share/sounds/sf2/default-GM.sf2"))
        GTEST_SKIP() << "no default General MIDI soundfont on this system";
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found.first(), "/usr/share/sounds/sf2/default-GM.sf2");
    EXPECT_EQ(found.count("/usr/share/sounds/sf2/default-GM.sf2"), 1);
}

} // namespace
} // namespace quillbox
