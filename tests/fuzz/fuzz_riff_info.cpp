// Any bytes through the RIFF chunk reader: a full walk of the chunk tree in memory, and the
// INFO reader on the same bytes written to a file, the road opening a file takes.

#include "fuzz_scratch_file.h"
#include "media/open_file_error.h"
#include "media/riff_file.h"
#include "media/riff_info.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

using quillbox::ChunkInfo;
using quillbox::RiffFile;
using quillbox::RiffSearch;

// Descends into every chunk at every level, reads its data and ascends, checking that the
// reader never reports more than the file holds.
void walk(RiffFile &file, const ChunkInfo *parent, int depth) {
    ChunkInfo chunk;
    for (int rounds = 0; rounds < 4096 && file.descend(chunk, parent, RiffSearch::AtPosition);
         ++rounds) {
        check(chunk.ckid.size() == 4 && chunk.fccType.size() == 4);
        check(file.position() <= file.size());
        const bool container =
            chunk.ckid == QLatin1String("RIFF") || chunk.ckid == QLatin1String("LIST");
        if (container && depth < 32) {
            walk(file, &chunk, depth + 1);
        } else {
            char buffer[256];
            const std::int64_t before = file.position();
            const std::int64_t got = file.read(buffer, std::min<std::int64_t>(chunk.cksize, 256));
            check(got >= 0 && got <= 256 && before + got <= file.size());
        }
        const std::int64_t dataStart = chunk.dwDataOffset;
        file.ascend(chunk);
        check(file.position() >= dataStart); // every ascent moves forward
    }
}

// The searches the INFO reader makes, keyed by the input's first bytes so that every kind of
// search meets every layout.
void search(RiffFile &file, const std::uint8_t *data, std::size_t size) {
    if (size < 4)
        return;
    ChunkInfo outer, inner;
    outer.fccType = QString::fromLatin1(reinterpret_cast<const char *>(data), 4);
    file.seek(0);
    if (!file.descend(outer, nullptr, RiffSearch::FindRiff) &&
        !file.descend(outer, nullptr, RiffSearch::FindList))
        return;
    inner.ckid = outer.fccType;
    const std::int64_t before = file.position();
    if (!file.descend(inner, &outer, RiffSearch::FindChunk)) {
        check(file.position() == before && inner.cksize == 0);
        return;
    }
    check(inner.dwDataOffset >= outer.dwDataOffset);
}

// The INFO reader's result: the slots, and whether it ended with the overflow error.
struct InfoResult {
    quillbox::Tags tags;
    bool overflow = false;
    bool operator==(const InfoResult &) const = default;
};

template <typename Source> InfoResult readInfo(Source &&source) {
    InfoResult result;
    try {
        quillbox::readRiffInfo(source, result.tags);
    } catch (const quillbox::OpenFileError &) {
        result.overflow = true; // a sub-chunk too large for a 16-bit count
    }
    const quillbox::Tags &tags = result.tags;
    for (const QString *slot : {&tags.title, &tags.artist, &tags.album, &tags.year, &tags.comment})
        check(slot->size() <= 32767);
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    RiffFile memory;
    check(memory.openBytes(bytes));
    walk(memory, nullptr, 0);
    search(memory, data, size);
    memory.seek(0);
    const InfoResult fromMemory = readInfo(memory);

    if (!takesTheFileRoad(size))
        return 0;
    check(readInfo(writeScratchFile("fuzz_riff_info", data, size)) == fromMemory);
    return 0;
}
