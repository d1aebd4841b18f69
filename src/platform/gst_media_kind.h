#pragma once

#include <QByteArray>
#include <cstdint>

class QFile;

namespace quillbox {

// What the first bytes of a file say it is, where that changes how the service plays it.
enum class MediaKind {
    Other,       // left to GStreamer's own type detection
    Midi,        // a standard MIDI file ("MThd")
    RiffMidi,    // a RIFF "RMID" form (.rmi) whose "data" chunk is a standard MIDI file
    RiffMp3,     // a RIFF "RMP3" form whose "data" chunk holds MPEG audio frames
    Au,          // a Sun/NeXT audio file (".snd")
    MpegProgram, // an MPEG program stream (pack start code 00 00 01 BA)
};

struct SniffedMedia {
    MediaKind kind = MediaKind::Other;
    // For the RIFF forms: where the "data" chunk's bytes lie, cut at the end of the file.
    std::int64_t dataOffset = 0;
    std::int64_t dataSize = 0;
};

// Reads only the headers it needs; any bytes are safe (sizes past the end, odd sizes, a RIFF
// form without a "data" chunk, which is then Other).
SniffedMedia sniffMedia(QFile &file);

} // namespace quillbox
