// The service's two costs the player feels: one `status … position` exchange through the
// command channel on a playing device (the tick makes 5-11 of them every 70 ms), and one full
// open-to-playing cycle (open, milliseconds, seek to 0, play, until the position moves; then
// close). Sound goes to the clocked silent sink, pictures to no window.

#include "media/media_channel.h"
#include "platform/gst/gst_media_service.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>

namespace {

using quillbox::GstMediaService;
using quillbox::MediaChannel;

QString fixture(const char *name) {
    return QStringLiteral(QUILLBOX_MEDIA_FIXTURES "/") + QLatin1String(name);
}

GstMediaService::Options quiet() {
    return {.silentAudio = true, .videoWindows = false};
}

void openAndPlay(MediaChannel &channel, const QString &path) {
    channel.open(path);
    channel.setMillisecondsFormat();
    channel.seek(0);
    channel.play();
}

void BM_StatusPosition(benchmark::State &state) {
    GstMediaService service(quiet());
    MediaChannel channel(service);
    openAndPlay(channel, fixture("tone.mp3"));
    const std::int32_t length = channel.length();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (auto _ : state) {
        const std::int32_t position = channel.position();
        benchmark::DoNotOptimize(position);
        if (position >= length - 100) {
            // Keep measuring a playing device, not one standing at its end.
            state.PauseTiming();
            channel.seek(0);
            channel.play();
            state.ResumeTiming();
        }
    }
    channel.close();
}
BENCHMARK(BM_StatusPosition);

const char *const kCycleFiles[] = {"tone.mp3", "song.mid", "clip.avi", "tone.wav"};

void BM_OpenToPlaying(benchmark::State &state) {
    GstMediaService service(quiet());
    MediaChannel channel(service);
    const QString path = fixture(kCycleFiles[state.range(0)]);
    state.SetLabel(kCycleFiles[state.range(0)]);
    for (auto _ : state) {
        openAndPlay(channel, path);
        while (channel.position() <= 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        channel.close();
    }
}
BENCHMARK(BM_OpenToPlaying)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
