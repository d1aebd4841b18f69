#pragma once

#include "media/riff_file.h"

#include <QByteArray>
#include <cstdint>

namespace quillbox {

// What the first bytes of a file say it is, where that changes how the service plays it.
enum class MediaKind {
    Other,       // left to GStreamer's own type detection
    Midi,        // a standard MIDI file ("MThd")
    RiffMidi,    // a RIFF "RMID" form (.rmi) whose "data" chunk is a standard MIDI file
    RiffMp3,     // a RIFF "RMP3" form whose "data" chunk holds MPEG audio frames
    Wave,        // a RIFF "WAVE" form with a "data" chunk
    Au,          // a Sun/NeXT audio file (".snd")
    MpegProgram, // an MPEG program stream (pack start code 00 00 01 BA)
    MpegAudio,   // MPEG audio frames (an MP3), at the start or after an ID3v2 tag
};

// False for the kinds that hold sound only: their devices get no picture chain at all (no
// converter, scaler, video sink, X connection or hidden window).
bool mayHavePictures(MediaKind kind);

struct SniffedMedia {
    MediaKind kind = MediaKind::Other;
    // For the RIFF forms: where the "data" chunk's bytes lie, cut at the end of the file.
    std::int64_t dataOffset = 0;
    std::int64_t dataSize = 0;
    // The walk to the data chunk passed runs of zero bytes or holes (RiffFile::zerosPassed).
    bool dataBehindZeros = false;
    // A RIFF WAVE form in which no data chunk holds a byte: it has no sound for anyone.
    bool waveWithoutData = false;
    // For WAVE: the "fmt " chunk's bytes and the sample count of a "fact" chunk (or -1),
    // when they come before the data.
    QByteArray waveFormat;
    std::int64_t factSamples = -1;
    // MPEG audio (MpegAudio, RiffMp3) whose first frame is MPEG-2 or 2.5 (16-24 kHz, 8-12 kHz).
    bool lowRateMpegAudio = false;
};

// Reads only the headers it needs, through the same chunk walker as the tag reader (gigabytes
// of zeros or holes cost it milliseconds); any bytes are safe (sizes past the end, odd sizes, a
// RIFF form without a "data" chunk, which is then Other). A file or bytes alike
// (RiffFile::openBytes).
SniffedMedia sniffMedia(RiffFile &file);

// The format tag of the WAVE format chunk (1 for PCM, 0x55 for MP3, ...); 0 without one.
quint16 waveFormatTag(const SniffedMedia &wave);

// The header of a plain WAVE file for the sniffed one's data: its format chunk (the average
// byte rate filled in from the fact chunk where the file left it 0), its fact chunk, and a data
// chunk header of the true size. Followed by the data bytes, it makes a file that wavparse
// reads whole where it gives up on the original: GStreamer 1.22's wavparse ends the stream at
// once when a RIFF size runs past a last partial chunk header, and knows no length for
// compressed data whose byte rate is 0. Empty when there is no format chunk.
QByteArray plainWaveHeader(const SniffedMedia &wave);

} // namespace quillbox
