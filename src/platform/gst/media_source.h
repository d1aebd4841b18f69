#pragma once

#include "platform/gst/media_sniffer.h"
#include "platform/gst/played_bytes_source.h"

#include <QByteArray>
#include <gst/gst.h>
#include <memory>

namespace quillbox {

class FluidMidiRenderer;

// What a device hands to playbin for a file: the file itself where GStreamer plays it right,
// or what it needs instead — a MIDI song's sound, synthesised from the song rewritten to one
// tempo, the MPEG frames of a RIFF-wrapped MP3, and, when wavparse has failed on a WAVE file,
// its data behind a plain header. These are made in memory and read from ranges of the file
// itself: nothing is written anywhere, and opening reads no more of a file than its headers
// (and a MIDI song whole).
class MediaSource {
public:
    // The source for the file at the path's bytes; null when it is not a regular file that can
    // be read, or holds a MIDI song that cannot be played, with the reason in `refusal`.
    static std::unique_ptr<MediaSource> open(const QByteArray &path, QByteArray &refusal);

    MediaKind kind() const { return sniffed_.kind; }
    // MPEG audio of the low sample rates (see SniffedMedia).
    bool lowRateMpegAudio() const { return sniffed_.lowRateMpegAudio; }
    // What playbin plays.
    QByteArray uri() const;
    // Sets up the source element playbin made for uri(), where the URI alone does not say what
    // to play (a MIDI song's synthesiser behind "appsrc://").
    void setUpElement(GstElement *element) const;

    // After playbin has failed on the source: turns it into a second try where the file has one
    // (a WAVE file), and says whether it did.
    bool fallBack();

private:
    MediaSource() = default;
    bool play(std::shared_ptr<PlayedBytes> bytes);
    // Plays a WAVE file's data behind a plain header (MPEG data as its bare frames).
    bool playPlainWave();

    QByteArray path_;
    int fd_ = -1; // the file's descriptor, owned by file_
    RiffFile file_;
    SniffedMedia sniffed_;
    bool fellBack_ = false;
    std::unique_ptr<PlayedBytesSource> played_; // when playbin plays other bytes than the file
    std::shared_ptr<FluidMidiRenderer> midi_;   // when it plays a MIDI song's sound
};

} // namespace quillbox
