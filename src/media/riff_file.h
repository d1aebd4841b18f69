#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <initializer_list>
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
// Every search, whatever it looks for, is the same walk from header to header: it reads headers
// through a window of the file held in memory, so a search through many small chunks costs
// memory bandwidth rather than a system call per header. A run of zero bytes reads as a run of
// empty chunks without an identifier, 8 bytes each; the walk passes such a run in one step, and
// passes the holes of a sparse file without reading them at all, so a file of gigabytes of
// zeros or holes costs a search milliseconds, not the tens of seconds of 8-byte steps. Zeros
// that must be read are read up to 64 MiB a file; past that, a run of them ends every search.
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
    // On success the record gets the chunk's header and the position is the start
    // of its data (past the type for RIFF and LIST chunks). On failure the position goes back
    // to where the search started and the record keeps its search key, with cksize 0 and
    // dwDataOffset at that position, so a read and an ascent on it do nothing.
    bool descend(ChunkInfo &chunk, const ChunkInfo *parent, RiffSearch search);

    // Searches as descend does with FindChunk, for the first chunk whose identifier is any of
    // `ids` (up to four, of four bytes each; others match nothing): a reader that wants the
    // chunks of a few kinds in the order they come walks the file once, and passes what lies
    // between them (zeros and holes included) the way every search does.
    bool descendToAnyOf(ChunkInfo &chunk, const ChunkInfo *parent,
                        std::initializer_list<QByteArrayView> ids);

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
    // The bytes the last search passed as runs of zeros (written or holes), found or not. A
    // well-made file has none between its chunks; a reader that walks them 8 bytes at a time
    // takes about a second for every hundred megabytes.
    std::int64_t zerosPassed() const { return zerosPassed_; }

private:
    struct Key; // what a search accepts

    // The one walk behind every search.
    bool find(ChunkInfo &chunk, const ChunkInfo *parent, const Key &key);
    bool adopt(std::unique_ptr<QIODevice> device);
    // Reads exactly `count` bytes at `offset` through the window, or fails.
    bool readAt(std::int64_t offset, char *buffer, std::int64_t count);
    // Makes the window start at `offset`; false when nothing could be read there.
    bool fillWindow(std::int64_t offset);
    // The first offset in [from, end) whose byte is not zero, or end (also once the file has
    // had its share of zeros read).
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
    std::int64_t zerosPassed_ = 0;
    std::int64_t zerosRead_ = 0; // bytes of zeros read (not skipped as holes) since opening
};

} // namespace quillbox
