/*
 * Tells a file's kind from its first twelve bytes. For the RIFF forms RMID and RMP3, it then walks
 * the chunks for the data chunk's offset and size, and the form is reported only when that chunk
 * holds bytes.
 */
#include "gst_media_kind.h"

#include <QFile>
#include <QtEndian>

namespace quillbox {
namespace {

// Walks the chunks of a RIFF form for its "data" chunk. Every step moves forward by at least
// eight bytes, so the walk ends on any file.
bool findDataChunk(QFile &file, SniffedMedia &out) {
    const std::int64_t fileSize = file.size();
    // Chunks begin after the 12-byte RIFF header.
    std::int64_t pos = 12;
    while (pos + 8 <= fileSize) {
        if (!file.seek(pos))
            return false;
        const QByteArray header = file.read(8);
        if (header.size() != 8)
            return false;
        const std::int64_t size = qFromLittleEndian<quint32>(header.constData() + 4);
        if (header.startsWith("data")) {
            out.dataOffset = pos + 8;
            out.dataSize = std::min(size, fileSize - out.dataOffset);
            return out.dataSize > 0;
        }
        // Chunks are padded to an even length: a 5-byte chunk at 12 puts the next one at 12 + 8 +
        // 5 + 1 = 26.
        pos += 8 + size + (size & 1);
    }
    return false;
}

} // namespace

SniffedMedia sniffMedia(QFile &file) {
    SniffedMedia out;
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
                                                : MediaKind::Other;
        if (kind != MediaKind::Other && findDataChunk(file, out))
            out.kind = kind;
    }
    return out;
}

} // namespace quillbox
