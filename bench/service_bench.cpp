// The service's two costs the player feels: one `status … position` exchange through the
// command channel on a playing device (the tick makes 5-11 of them every 70 ms), and one full
// open-to-playing cycle (open, milliseconds, seek to 0, play, until the position moves; then
// close); and the open of a 2 GiB file, which must cost no more than its headers. Sound goes
// to the clocked silent sink, pictures to no window.

#include "allocation_counter.h"

#include "media/media_channel.h"
#include "platform/gst/gst_media_service.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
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
    const std::uint64_t before = quillbox::bench::allocationCount();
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
    // Every thread's: the playing device's streaming threads allocate as they go.
    state.counters["allocations/query"] = benchmark::Counter(
        double(quillbox::bench::allocationCount() - before) / double(state.iterations()));
    channel.close();
}
BENCHMARK(BM_StatusPosition);

// One tick's worth of queries as the display asks them (six positions, five lengths) on a
// playing device, each tick 70 ms after the last as the timer spaces them.
void BM_TickOfQueries(benchmark::State &state) {
    GstMediaService service(quiet());
    MediaChannel channel(service);
    openAndPlay(channel, fixture("tone.mp3"));
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            benchmark::DoNotOptimize(channel.position());
            benchmark::DoNotOptimize(channel.length());
        }
        benchmark::DoNotOptimize(channel.position());
        state.PauseTiming();
        if (channel.position() >= channel.length() - 500) {
            channel.seek(0);
            channel.play();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(70));
        state.ResumeTiming();
    }
    channel.close();
}
BENCHMARK(BM_TickOfQueries)->Iterations(60)->Unit(benchmark::kMicrosecond);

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

// Opening a 2 GiB RIFF-wrapped MP3 (sparse: a few frames, then zeros), up to the open's reply:
// the service reads its headers and plays a range of the file, whatever the data's size.
void BM_OpenHugeRiffMp3(benchmark::State &state) {
    QTemporaryDir dir;
    constexpr qint64 kDataSize = qint64(1) << 31;
    QFile frames(fixture("tone.mp3"));
    QFile file(dir.filePath("huge.mp3"));
    if (!dir.isValid() || !frames.open(QIODevice::ReadOnly) || !file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot make the file");
        return;
    }
    auto le32 = [](quint32 n) {
        char bytes[4];
        qToLittleEndian(n, bytes);
        return QByteArray(bytes, 4);
    };
    file.write("RIFF" + le32(quint32(12 + kDataSize)) + "RMP3" + "data" + le32(quint32(kDataSize)) +
               frames.readAll());
    file.resize(20 + kDataSize);
    file.close();

    GstMediaService service(quiet());
    MediaChannel channel(service);
    for (auto _ : state) {
        channel.open(file.fileName());
        state.PauseTiming();
        if (channel.length() <= 0)
            state.SkipWithError("the file did not open");
        channel.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenHugeRiffMp3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
