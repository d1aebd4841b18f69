#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace quillbox {

// The bytes a device plays when they are not simply its file: pieces laid end to end, each held
// in memory (a WAVE header) or read on demand from a range of the original file (the frames of
// a RIFF-wrapped MP3, a WAVE file's data). Nothing is copied to disk, and a range costs nothing
// until it is read.
//
// Read from GStreamer's streaming threads: read() changes nothing and reads the file with
// pread, so any number of readers may use one object at once.
class PlayedBytes {
public:
    PlayedBytes() = default;
    ~PlayedBytes();
    PlayedBytes(const PlayedBytes &) = delete;
    PlayedBytes &operator=(const PlayedBytes &) = delete;

    void appendBytes(const QByteArray &bytes);
    // A range of the open file fd (which this object duplicates, so the caller keeps its own).
    // False when the descriptor cannot be duplicated.
    bool appendFileRange(int fd, std::int64_t offset, std::int64_t size);

    std::int64_t size() const { return size_; }
    // Copies up to count bytes from offset into out: fewer at the end, and -1 when the file
    // cannot be read (it shrank under us, or a read error).
    std::int64_t read(std::int64_t offset, char *out, std::int64_t count) const;

private:
    struct Piece {
        std::int64_t start = 0; // where the piece begins in the played bytes
        std::int64_t size = 0;
        bool inFile = false;
        QByteArray bytes;            // the piece itself, or
        std::int64_t fileOffset = 0; // where it begins in the file
    };
    std::vector<Piece> pieces_;
    std::int64_t size_ = 0;
    int fd_ = -1;
};

} // namespace quillbox
