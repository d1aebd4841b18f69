// What a big RIFF file of zeros or holes costs each search an open makes of it, on a table of
// shapes: the tag reader's search for the INFO list (the open-file command), the sniffer's walk
// for the data chunk (the media service), and the whole open on the real service, GStreamer
// included. Every open runs on the window's thread, so each figure is how long the window
// would stand still.
//
//   TagSearch/<shape>    readRiffInfo on the file
//   Sniff/<shape>        sniffMedia on the file
//   ServiceOpen/<shape>  `open` through GstMediaService (silent sink, no window), then close
//
// Sparse files cost no disk; the written one takes 1 GiB in the temporary folder while the
// program runs (it is in the page cache, so the figure is memory bandwidth, not the disk).
// One iteration each is enough to see a freeze: --benchmark_min_time=0 keeps it at one.

#include "media/riff_file.h"
#include "media/riff_info.h"
#include "media/tags.h"
#include "platform/gst/gst_media_service.h"
#include "platform/gst/media_sniffer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <map>

namespace {

using namespace quillbox;

constexpr std::int64_t kGiB = std::int64_t(1) << 30;

struct Shape {
    const char *name;
    const char *form;    // the RIFF form type after the 12-byte header
    bool format;         // a PCM format chunk after the header
    std::int64_t size;   // the whole file
    bool written;        // zeros written to the disk, not a hole
    std::int64_t dataAt; // a data chunk of one second of PCM at this offset, or 0 for none
};

// 36 bytes of header and format: a chunk behind the hole starts on the 8-byte grid after them.
constexpr Shape kShapes[] = {
    {"rmp3_before_2GiB_hole", "RMP3", false, 2 * kGiB, false, 0},
    {"rmp3_4GiB-1_hole", "RMP3", false, 4 * kGiB - 1, false, 0},
    {"rmp3_1GiB_written_zeros", "RMP3", false, kGiB, true, 0},
    {"wave_before_2GiB_hole", "WAVE", true, 2 * kGiB, false, 0},
    {"wave_2GiB_hole_then_data", "WAVE", true, 2 * kGiB + 4 + 8 + 16000, false, 2 * kGiB + 4},
};

QByteArray le32(std::uint32_t v) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(v, bytes.data());
    return bytes;
}

QString makeFile(const QTemporaryDir &dir, const Shape &shape) {
    const QString path = dir.filePath(QLatin1String(shape.name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    const std::uint32_t riffSize =
        std::uint32_t(std::min<std::int64_t>(shape.size - 8, UINT32_MAX));
    file.write("RIFF" + le32(riffSize) + shape.form);
    if (shape.format) // 8 kHz mono 16-bit PCM
        file.write("fmt " + le32(16) + QByteArray("\x01\0\x01\0", 4) + le32(8000) + le32(16000) +
                   QByteArray("\x02\0\x10\0", 4));
    if (shape.written) {
        const QByteArray block(1 << 20, '\0');
        while (file.size() + block.size() <= shape.size)
            file.write(block);
        file.write(block.left(qsizetype(shape.size - file.size())));
    } else {
        file.resize(shape.size);
    }
    if (shape.dataAt > 0) {
        file.seek(shape.dataAt);
        file.write("data" + le32(16000) + QByteArray(16000, '\x10'));
    }
    return path;
}

// Each shape is made once, at its first benchmark, and kept until the program ends.
QString shapeFile(const Shape &shape) {
    static QTemporaryDir dir;
    static std::map<const Shape *, QString> made;
    auto found = made.find(&shape);
    if (found == made.end())
        found = made.emplace(&shape, makeFile(dir, shape)).first;
    return found->second;
}

void tagSearch(benchmark::State &state, const Shape *shape) {
    const QString path = shapeFile(*shape);
    for (auto _ : state) {
        Tags tags;
        readRiffInfo(path, tags);
        benchmark::DoNotOptimize(tags);
    }
}

void sniff(benchmark::State &state, const Shape *shape) {
    const QString path = shapeFile(*shape);
    for (auto _ : state) {
        RiffFile file;
        if (!file.open(path))
            state.SkipWithError("cannot open the file");
        benchmark::DoNotOptimize(sniffMedia(file));
    }
}

void serviceOpen(benchmark::State &state, const Shape *shape) {
    const QByteArray alias = '"' + QFile::encodeName(shapeFile(*shape)) + '"';
    GstMediaService service({.silentAudio = true, .videoWindows = false});
    char reply[256];
    // The first open in a program loads GStreamer's plugins (~0.3 s): done once before the
    // timing, so the first shape's figure is its own.
    static bool warm = [&] {
        if (service.sendString("open " + alias, reply, sizeof reply) == MediaService::Ok)
            service.sendString("close " + alias, reply, sizeof reply);
        return true;
    }();
    benchmark::DoNotOptimize(warm);
    bool opened = false;
    for (auto _ : state) {
        opened = service.sendString("open " + alias, reply, sizeof reply) == MediaService::Ok;
        if (opened)
            service.sendString("close " + alias, reply, sizeof reply);
    }
    state.SetLabel(opened ? "plays" : "refused");
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    for (const Shape &shape : kShapes) {
        const std::string name = shape.name;
        for (auto [kind, run] : {std::pair{"TagSearch/", &tagSearch}, std::pair{"Sniff/", &sniff},
                                 std::pair{"ServiceOpen/", &serviceOpen}}) {
            benchmark::RegisterBenchmark((kind + name).c_str(), run, &shape)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
