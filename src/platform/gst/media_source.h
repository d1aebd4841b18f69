#pragma once

#include "platform/gst/media_sniffer.h"

#include <QByteArray>
#include <QTemporaryFile>
#include <memory>

namespace quillbox {

// What a device hands to playbin for a file: the file itself where GStreamer plays it right,
// or what it needs instead — a MIDI song rewritten to one tempo, the MPEG frames of a
// RIFF-wrapped MP3, and, when wavparse has failed on a WAVE file, its data behind a plain
// header.
class MediaSource {
public:
    // The source for the file at the path's bytes; null when it is not a regular file that can
    // be read, or holds a MIDI song that cannot be played.
    static std::unique_ptr<MediaSource> open(const QByteArray &path);

    MediaKind kind() const { return sniffed_.kind; }
    // What playbin plays.
    QByteArray uri() const;

    // After playbin has failed on the source: turns it into a second try where the file has one
    // (a WAVE file), and says whether it did.
    bool fallBack();

private:
    MediaSource() = default;

    QByteArray path_;
    RiffFile file_;
    SniffedMedia sniffed_;
    bool fellBack_ = false;
    std::unique_ptr<QTemporaryFile> copy_; // the rewritten song or the unwrapped frames
};

} // namespace quillbox
