/*
 * Recognises a file's media kind from its first bytes and, for the RIFF forms, walks the chunks to
 * record the wave format, the fact sample count and where the data chunk lies. sniffMedia gives a
 * RIFF kind only when findDataChunk finds non-empty data, so a RIFF file without it keeps the
 * default kind. plainWaveHeader turns what a sniff of a wave file recorded into a RIFF/WAVE header
 * (format, optional fact, then the data chunk's header), which the data chunk's bytes then follow.
 */
#include "platform/gst/gst_media_kind.h"

#include <QFile>
#include <QtEndian>

namespace quillbox {
namespace {

// Walks the chunks of a RIFF form for its "data" chunk. Every step moves forward by at least
// eight bytes, so the walk ends on any file.
bool findDataChunk(QFile &file, SniffedMedia &out) {
    const std::int64_t fileSize = file.size();
    // The walk starts after the 12-byte "RIFF", size and form header.
    std::int64_t pos = 12;
    while (pos + 8 <= fileSize) {
        if (!file.seek(pos))
            return false;
        const QByteArray header = file.read(8);
        if (header.size() != 8)
            return false;
        const std::int64_t size = qFromLittleEndian<quint32>(header.constData() + 4);
        // A format chunk outside 16..4096 bytes is passed over rather than read; a short read
        // leaves waveFormat empty, which plainWaveHeader refuses.
        if (header.startsWith("fmt ") && size >= 16 && size <= 4096) {
            out.waveFormat = file.read(size);
            if (out.waveFormat.size() != size)
                out.waveFormat.clear();
        } else if (header.startsWith("fact") && size >= 4) {
            const QByteArray samples = file.read(4);
            if (samples.size() == 4)
                out.factSamples = qFromLittleEndian<quint32>(samples.constData());
        }
        if (header.startsWith("data")) {
            out.dataOffset = pos + 8;
            // Clamped to what the file holds: a data chunk declaring 1,000,000 bytes with only 500
            // left in the file gives dataSize 500.
            out.dataSize = std::min(size, fileSize - out.dataOffset);
            return out.dataSize > 0;
        }
        // RIFF pads odd-sized chunks to an even length: a 17-byte chunk moves pos by 8 + 17 + 1 =
        // 26.
        pos += 8 + size + (size & 1);
    }
    return false;
}

} // namespace

SniffedMedia sniffMedia(QFile &file) {
    SniffedMedia out;
    // A file that cannot be rewound comes back with the default kind.
    if (!file.seek(0))
        return out;
    const QByteArray head = file.read(12);
    if (head.startsWith("MThd")) {
        out.kind = MediaKind::Midi;
    } else if (head.startsWith(".snd")) {
        out.kind = MediaKind::Au;
    } else if (head.startsWith(QByteArrayView("\0\0\1\xBA", 4))) {
        out.kind = MediaKind::MpegProgram;
    } else if (head.size() == 12 && head.startsWith("RIFF")) {
        const QByteArrayView form = QByteArrayView(head).sliced(8, 4);
        const MediaKind kind = form == "RMID"   ? MediaKind::RiffMidi
                               : form == "RMP3" ? MediaKind::RiffMp3
                               : form == "WAVE" ? MediaKind::Wave
                                                : MediaKind::Other;
        // A RIFF form with no usable data chunk keeps the default kind.
        if (kind != MediaKind::Other && findDataChunk(file, out))
            out.kind = kind;
    }
    return out;
}

QByteArray plainWaveHeader(const SniffedMedia &wave) {
    if (wave.waveFormat.size() < 16 || wave.dataSize <= 0 || wave.dataSize > 0xFFFFFF00)
        return {};
    QByteArray format = wave.waveFormat;
    const quint32 rate = qFromLittleEndian<quint32>(format.constData() + 4);
    // The average bytes-per-second field at offset 8 is zero: it is derived from the data size,
    // the sample rate at offset 4 and the fact sample count. 88200 data bytes, 44100 Hz and 44100
    // samples give 88200, and at least 1.
    if (qFromLittleEndian<quint32>(format.constData() + 8) == 0 && wave.factSamples > 0 &&
        rate > 0) {
        const auto bytesPerSecond = quint32(wave.dataSize * rate / wave.factSamples);
        qToLittleEndian<quint32>(std::max<quint32>(bytesPerSecond, 1), format.data() + 8);
    }
    // The chunk body is padded to even length, but its header at 611 keeps the unpadded size, as
    // RIFF counts it.
    if (format.size() & 1)
        format.append('\0');

    QByteArray out;
    auto chunkHeader = [&out](const char *id, quint32 size) {
        out.append(id, 4);
        char bytes[4];
        qToLittleEndian<quint32>(size, bytes);
        out.append(bytes, 4);
    };
    // A negative factSamples means no fact chunk was found, so none is written.
    const bool hasFact = wave.factSamples >= 0;
    // 4 for "WAVE", 8 plus the padded format, 12 for fact, 8 plus the data: a 16-byte format with
    // fact and 1000 data bytes gives 1048.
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
