#include "platform/gst/media_sniffer.h"

#include <QtEndian>
#include <algorithm>

namespace quillbox {
namespace {

// Walks the chunks of a RIFF form for its "data" chunk, keeping the "fmt " and "fact" chunks
// met before it and whether the walk passed runs of zeros (or holes) on the way.
bool findDataChunk(RiffFile &file, SniffedMedia &out, bool emptyDataRunsToEnd) {
    file.seek(12);
    ChunkInfo chunk;
    bool zeros = false;
    while (file.descendToAnyOf(chunk, nullptr, {"fmt ", "fact", "data"})) {
        zeros = zeros || file.zerosPassed() > 0;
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
            const std::int64_t rest = file.size() - out.dataOffset;
            // A WAVE data chunk of size 0 is one whose writer never came back to fill the
            // size in (a recording cut short): GStreamer's WAVE parser plays it to the end of
            // the file, and so does everything here.
            out.dataSize = size == 0 && emptyDataRunsToEnd ? rest : std::min(size, rest);
            out.dataBehindZeros = zeros;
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

// A frame header of MPEG audio: eleven sync bits, then a version and a layer that exist.
bool isMpegAudioFrame(QByteArrayView bytes) {
    if (bytes.size() < 2 || std::uint8_t(bytes[0]) != 0xFF)
        return false;
    const std::uint8_t b = std::uint8_t(bytes[1]);
    return (b & 0xE0) == 0xE0 && (b & 0x18) != 0x08 && (b & 0x06) != 0;
}

// A frame of MPEG-2 or MPEG-2.5 audio, not MPEG-1.
bool isLowRate(QByteArrayView frame) {
    return (std::uint8_t(frame[1]) & 0x18) != 0x18;
}

// Where the audio after an ID3v2 tag starts: its ten-byte header, the size (four 7-bit bytes)
// and a footer when the flags announce one.
std::int64_t afterId3v2(QByteArrayView head) {
    std::int64_t size = 0;
    for (int i = 6; i < 10; ++i) {
        const std::uint8_t b = std::uint8_t(head[i]);
        if (b & 0x80)
            return -1;
        size = size << 7 | b;
    }
    const bool footer = std::uint8_t(head[5]) & 0x10;
    return 10 + size + (footer ? 10 : 0);
}

} // namespace

bool mayHavePictures(MediaKind kind) {
    switch (kind) {
    case MediaKind::Other:
    case MediaKind::MpegProgram:
        return true;
    case MediaKind::Midi:
    case MediaKind::RiffMidi:
    case MediaKind::RiffMp3:
    case MediaKind::Wave:
    case MediaKind::Au:
    case MediaKind::MpegAudio:
        break;
    }
    return false;
}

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
        if (kind != MediaKind::Other && findDataChunk(file, out, kind == MediaKind::Wave))
            out.kind = kind;
        else
            out.waveWithoutData = kind == MediaKind::Wave;
    } else if (isMpegAudioFrame(head)) {
        out.kind = MediaKind::MpegAudio;
        out.lowRateMpegAudio = isLowRate(head);
    } else if (head.size() == 12 && head.startsWith("ID3")) {
        char frame[2] = {};
        const std::int64_t audio = afterId3v2(head);
        const QByteArrayView found(frame, audio > 0 && file.seek(audio) ? file.read(frame, 2) : 0);
        if (isMpegAudioFrame(found)) {
            out.kind = MediaKind::MpegAudio;
            out.lowRateMpegAudio = isLowRate(found);
        }
    }
    if (out.kind == MediaKind::RiffMp3) {
        char frame[2] = {};
        const QByteArrayView found(frame, file.seek(out.dataOffset) ? file.read(frame, 2) : 0);
        out.lowRateMpegAudio = isMpegAudioFrame(found) && isLowRate(found);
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
