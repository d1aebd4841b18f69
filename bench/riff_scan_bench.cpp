// The cost of searching a RIFF file for a chunk it does not hold, the search every open makes
// of a big file (the INFO list of the tags, the data chunk of the sniffer): a RIFF WAVE header
// and nothing but zeros behind it, which read as empty chunks 8 bytes apart.
//
//   BM_RiffScanSparse/N   N GiB, sparse (the zeros are a hole: no disk, no page cache)
//   BM_RiffScanWritten/N  N MiB of zeros really written (page cache), read through the window
//   BM_ReadRiffInfoSparse/N  the tag reader the open-file command runs, on a sparse RMP3 file

#include "media/riff_file.h"
#include "media/riff_info.h"
#include "media/tags.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>

namespace {

using namespace quillbox;

QByteArray riffHeader(const char *form) {
    QByteArray header = QByteArray("RIFF\0\0\0\0", 8) + form;
    qToLittleEndian<std::uint32_t>(0xFFFFFFF0u, header.data() + 4);
    return header;
}

// A RIFF file of `size` bytes whose data after the header is all zeros.
QString zeroFile(const QTemporaryDir &dir, std::int64_t size, bool sparse,
                 const char *form = "WAVE") {
    const QString path =
        dir.filePath(sparse ? QStringLiteral("sparse.wav") : QStringLiteral("written.wav"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(riffHeader(form));
    if (sparse) {
        file.resize(size);
    } else {
        const QByteArray block(1 << 20, '\0');
        while (file.size() + block.size() <= size)
            file.write(block);
    }
    return path;
}

void scan(benchmark::State &state, const QString &path, std::int64_t size) {
    for (auto _ : state) {
        RiffFile file;
        ChunkInfo riff, data;
        riff.fccType = QStringLiteral("WAVE");
        data.ckid = QStringLiteral("data");
        if (!file.open(path) || !file.descend(riff, nullptr, RiffSearch::FindRiff))
            state.SkipWithError("no RIFF WAVE header");
        benchmark::DoNotOptimize(file.descend(data, &riff, RiffSearch::FindChunk));
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_RiffScanSparse(benchmark::State &state) {
    QTemporaryDir dir;
    const std::int64_t size = state.range(0) << 30;
    scan(state, zeroFile(dir, size, true), size);
}
BENCHMARK(BM_RiffScanSparse)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RiffScanWritten(benchmark::State &state) {
    QTemporaryDir dir;
    const std::int64_t size = state.range(0) << 20;
    scan(state, zeroFile(dir, size, false), size);
}
BENCHMARK(BM_RiffScanWritten)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadRiffInfoSparse(benchmark::State &state) {
    QTemporaryDir dir;
    const std::int64_t size = state.range(0) << 30;
    const QString path = zeroFile(dir, size, true, "RMP3");
    for (auto _ : state) {
        Tags tags;
        readRiffInfo(path, tags);
        benchmark::DoNotOptimize(tags);
    }
}
BENCHMARK(BM_ReadRiffInfoSparse)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
