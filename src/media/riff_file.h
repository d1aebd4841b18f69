#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <memory>

namespace quillbox {

// The record a descent fills and an ascent uses. The two four-character fields are texts of
// exactly four characters, one per byte of the file (a fresh record holds four NULs in each).
struct ChunkInfo {
    QString ckid = QString(4, QChar(0));
    std::uint32_t cksize = 0;
    // The form type of a RIFF chunk or the list type of a LIST chunk; four NULs for others.
    QString fccType = QString(4, QChar(0));
    // File offset of the data; for RIFF and LIST chunks that is the offset of their type.
    std::uint32_t dwDataOffset = 0;
    std::uint32_t dwFlags = 0;
};

// How a descent picks its chunk.
enum class RiffSearch {
    AtPosition, // the chunk whose header starts at the current position
    FindChunk,  // the first chunk whose identifier is the record's ckid
    FindRiff,   // the first "RIFF" chunk whose form type is the record's fccType
    FindList,   // the first "LIST" chunk whose list type is the record's fccType
};

// Reads files laid out in the RIFF chunk format: a four-character identifier, a 32-bit
// little-endian size, the data and a pad byte after odd-sized data; RIFF and LIST chunks start
// their data with a four-character type.
//
// Sizes come straight from the file and are never trusted: every search steps forward by at
// least a header, positions are 64-bit so no size wraps them, a search stops at the end of the
// file (or of the parent's data), and reads stop at the end of the file. The file itself is
// never loaded whole, so an INFO list behind megabytes of audio costs a few small reads.
//
// Searches read headers through a window of the file held in memory, so a search through
// many small chunks costs memory bandwidth rather than a system call per header. A run of zero
// bytes reads as a run of empty chunks without an identifier, 8 bytes each; the search passes
// such a run in one step, and passes the holes of a sparse file without reading them at all.
class RiffFile {
public:
    RiffFile() = default;
    ~RiffFile();
    RiffFile(const RiffFile &) = delete;
    RiffFile &operator=(const RiffFile &) = delete;

    // Opens a file for reading; false (and nothing open) when it cannot be read.
    bool open(const QString &path);
    // Reads the given bytes as if they were a file.
    bool openBytes(const QByteArray &bytes);
    // Reads a device already open for reading (a file opened by its bytes' path, say).
    bool openDevice(std::unique_ptr<QIODevice> device);
    bool isOpen() const { return device_ != nullptr; }
    void close();

    // Searches from the current position for the chunk `search` asks for; with a parent, only
    // inside the parent's data, and nothing is found when the current position is outside it.
    // On success the record gets the chunk's header (dwFlags 0) and the position is the start
    // of its data (past the type for RIFF and LIST chunks). On failure the position goes back
    // to where the search started and the record keeps its search key, with cksize 0 and
    // dwDataOffset at that position, so a read and an ascent on it do nothing.
    bool descend(ChunkInfo &chunk, const ChunkInfo *parent, RiffSearch search);

    // Moves the current position (a position past the end of the file is allowed).
    bool seek(std::int64_t offset);

    // Reads up to `count` bytes from the current position; fewer at the end of the file.
    // Returns the number read.
    std::int64_t read(char *buffer, std::int64_t count);

    // Moves to the first byte after the chunk's data and its pad byte (a position past the
    // end of the file is allowed; reads there give nothing).
    bool ascend(const ChunkInfo &chunk);

    std::int64_t position() const { return position_; }
    std::int64_t size() const { return size_; }

private:
    bool adopt(std::unique_ptr<QIODevice> device);
    // Reads exactly `count` bytes at `offset` through the window, or fails.
    bool readAt(std::int64_t offset, char *buffer, std::int64_t count);
    // Makes the window start at `offset`; false when nothing could be read there.
    bool fillWindow(std::int64_t offset);
    // The first offset in [from, end) whose byte is not zero, or end.
    std::int64_t firstNonZero(std::int64_t from, std::int64_t end);
    // The first offset at or after `from` that is not in a hole of the file (end when the
    // rest of the file is a hole); `from` itself when that cannot be told.
    std::int64_t skipHole(std::int64_t from, std::int64_t end) const;

    std::unique_ptr<QIODevice> device_;
    // The file descriptor under a file device, for finding holes; -1 for other devices.
    int fd_ = -1;
    QByteArray window_;
    std::int64_t windowStart_ = 0;
    QByteArray bytes_; // what a QBuffer opened by openBytes reads from
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
};

} // namespace quillbox
