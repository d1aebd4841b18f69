#include "platform/gst/media_sniffer.h"

#include <QtEndian>
#include <algorithm>

namespace quillbox {
namespace {

// Walks the chunks of a RIFF form for its "data" chunk, keeping the "fmt " and "fact" chunks
// met before it.
bool findDataChunk(RiffFile &file, SniffedMedia &out) {
    file.seek(12);
    ChunkInfo chunk;
    while (file.descend(chunk, nullptr, RiffSearch::AtPosition)) {
        const std::int64_t size = chunk.cksize;
        if (chunk.ckid == u"fmt " && size >= 16 && size <= 4096) {
            out.waveFormat = QByteArray(size, '\0');
            if (file.read(out.waveFormat.data(), size) != size)
                out.waveFormat.clear();
        } else if (chunk.ckid == u"fact" && size >= 4) {
            char samples[4];
            if (file.read(samples, 4) == 4)
                out.factSamples = qFromLittleEndian<quint32>(samples);
        } else if (chunk.ckid == u"data") {
            out.dataOffset = chunk.dwDataOffset;
            out.dataSize = std::min(size, file.size() - out.dataOffset);
            return out.dataSize > 0;
        }
        file.ascend(chunk);
    }
    return false;
}

// The little-endian number of `width` bytes at `offset`; 0 when the bytes end sooner.
std::uint32_t littleEndianAt(QByteArrayView bytes, qsizetype offset, int width) {
    if (offset < 0 || bytes.size() - offset < width)
        return 0;
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | std::uint8_t(bytes[offset + i]);
    return value;
}

} // namespace

SniffedMedia sniffMedia(RiffFile &file) {
    SniffedMedia out;
    char bytes[12] = {};
    if (!file.seek(0))
        return out;
    const QByteArrayView head(bytes, file.read(bytes, sizeof bytes));
    if (head.startsWith("MThd")) {
        out.kind = MediaKind::Midi;
    } else if (head.startsWith(".snd")) {
        out.kind = MediaKind::Au;
    } else if (head.startsWith(QByteArrayView("\0\0\1\xBA", 4))) {
        out.kind = MediaKind::MpegProgram;
    } else if (head.size() == 12 && head.startsWith("RIFF")) {
        const QByteArrayView form = head.sliced(8, 4);
        const MediaKind kind = form == QByteArrayView("RMID")   ? MediaKind::RiffMidi
                               : form == QByteArrayView("RMP3") ? MediaKind::RiffMp3
                               : form == QByteArrayView("WAVE") ? MediaKind::Wave
                                                                : MediaKind::Other;
        if (kind != MediaKind::Other && findDataChunk(file, out))
            out.kind = kind;
    }
    return out;
}

quint16 waveFormatTag(const SniffedMedia &wave) {
    return quint16(littleEndianAt(wave.waveFormat, 0, 2));
}

QByteArray plainWaveHeader(const SniffedMedia &wave) {
    if (wave.waveFormat.size() < 16 || wave.dataSize <= 0 || wave.dataSize > 0xFFFFFF00)
        return {};
    QByteArray format = wave.waveFormat;
    const std::uint64_t sampleRate = littleEndianAt(format, 4, 4);
    if (littleEndianAt(format, 8, 4) == 0 && wave.factSamples > 0 && sampleRate > 0) {
        // Both factors are below 2^32, so the product cannot overflow 64 bits; the quotient may
        // still exceed 32 (a large file with few samples) and is then held at the greatest.
        const std::uint64_t bytesPerSecond =
            std::uint64_t(wave.dataSize) * sampleRate / std::uint64_t(wave.factSamples);
        char bytes[4];
        qToLittleEndian<quint32>(quint32(std::clamp<std::uint64_t>(bytesPerSecond, 1, UINT32_MAX)),
                                 bytes);
        format.replace(8, 4, bytes, 4);
    }
    if (format.size() & 1)
        format.append('\0');

    QByteArray out;
    auto chunkHeader = [&out](const char *id, quint32 size) {
        out.append(id, 4);
        char bytes[4];
        qToLittleEndian<quint32>(size, bytes);
        out.append(bytes, 4);
    };
    const bool hasFact = wave.factSamples >= 0;
    const quint32 total =
        4 + 8 + quint32(format.size()) + (hasFact ? 12 : 0) + 8 + quint32(wave.dataSize);
    chunkHeader("RIFF", total);
    out.append("WAVE", 4);
    chunkHeader("fmt ", quint32(wave.waveFormat.size()));
    out.append(format);
    if (hasFact) {
        chunkHeader("fact", 4);
        char samples[4];
        qToLittleEndian<quint32>(quint32(wave.factSamples), samples);
        out.append(samples, 4);
    }
    chunkHeader("data", quint32(wave.dataSize));
    return out;
}

} // namespace quillbox
