#include "media/riff_file.h"

#include "media/file_lookup.h"

#include <QBuffer>
#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quillbox {

namespace {

using FourCc = std::array<char, 4>;

constexpr FourCc kRiffId = {'R', 'I', 'F', 'F'};
constexpr FourCc kListId = {'L', 'I', 'S', 'T'};
constexpr std::int64_t kHeaderSize = 8; // identifier and size
constexpr std::int64_t kTypeSize = 4;
// Large enough that a search through small chunks rarely refills it, small enough to stay in
// the cache.
constexpr std::int64_t kWindowSize = 64 * 1024;
// Zeros that are written, not a hole, must be read to be passed: ~0.2 s a gigabyte from the
// page cache, far more from a disk, a network or a file system that shows no holes. No writer
// pads between chunks with more than a few kilobytes of them, so once a file has cost this much
// its searches take the rest of any run of zeros for the end of the file.
constexpr std::int64_t kZerosReadPerFile = 64 * 1024 * 1024;

// A character above 0xFF has no single byte; it becomes '?', which no chunk written by a
// RIFF writer uses as an identifier byte, so such a key simply finds nothing.
FourCc toFourCc(const QString &text) {
    FourCc code{};
    for (int i = 0; i < 4 && i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        code[i] = c <= 0xFF ? char(c) : '?';
    }
    return code;
}

// Written in place: a record reused for search after search keeps its own four characters
// instead of allocating new texts each time.
void setText(QString &text, const FourCc &code) {
    text.resize(4);
    QChar *chars = text.data();
    for (int i = 0; i < 4; ++i)
        chars[i] = QChar(std::uint8_t(code[i]));
}

std::uint32_t littleEndian32(const char *p) {
    return std::uint32_t(std::uint8_t(p[0])) | std::uint32_t(std::uint8_t(p[1])) << 8 |
           std::uint32_t(std::uint8_t(p[2])) << 16 | std::uint32_t(std::uint8_t(p[3])) << 24;
}

bool isRiffOrList(const FourCc &id) {
    return id == kRiffId || id == kListId;
}

// The index of the first byte that is not zero, or `length`. Eight bytes a step: zeros are
// what a search passes most of.
std::int64_t firstNonZeroByte(const char *bytes, std::int64_t length) {
    std::int64_t i = 0;
    for (; i + 32 <= length; i += 32) {
        std::uint64_t words[4];
        std::memcpy(words, bytes + i, sizeof words);
        if ((words[0] | words[1] | words[2] | words[3]) != 0)
            break;
    }
    while (i < length && bytes[i] == 0)
        ++i;
    return i;
}

} // namespace

RiffFile::~RiffFile() {
    close();
}

bool RiffFile::open(const QString &path) {
    close();
    std::unique_ptr<QFile> file = openOrdinaryFile(path);
    return file && adopt(std::move(file));
}

bool RiffFile::openBytes(const QByteArray &bytes) {
    close();
    bytes_ = bytes;
    auto buffer = std::make_unique<QBuffer>(&bytes_);
    if (!buffer->open(QIODevice::ReadOnly))
        return false;
    return adopt(std::move(buffer));
}

bool RiffFile::openDevice(std::unique_ptr<QIODevice> device) {
    close();
    return adopt(std::move(device));
}

bool RiffFile::adopt(std::unique_ptr<QIODevice> device) {
    if (!device || !device->isReadable() || device->isSequential())
        return false;
    size_ = device->size();
    position_ = 0;
    const auto *file = qobject_cast<const QFileDevice *>(device.get());
    fd_ = file ? file->handle() : -1;
    window_.clear();
    windowStart_ = 0;
    zerosRead_ = 0;
    device_ = std::move(device);
    return true;
}

void RiffFile::close() {
    if (device_)
        device_->close();
    device_.reset();
    fd_ = -1;
    window_.clear();
    windowStart_ = 0;
    bytes_.clear();
    size_ = 0;
    position_ = 0;
    zerosPassed_ = 0;
    zerosRead_ = 0;
}

bool RiffFile::fillWindow(std::int64_t offset) {
    window_.resize(qsizetype(std::min(kWindowSize, size_ - offset)));
    windowStart_ = offset;
    const std::int64_t got =
        device_->seek(offset) ? device_->read(window_.data(), window_.size()) : -1;
    window_.resize(qsizetype(std::max<std::int64_t>(got, 0)));
    return !window_.isEmpty();
}

bool RiffFile::readAt(std::int64_t offset, char *buffer, std::int64_t count) {
    if (!device_ || offset < 0 || count > size_ - offset || count > kWindowSize)
        return false;
    const auto inWindow = [&] {
        return offset >= windowStart_ && offset + count <= windowStart_ + window_.size();
    };
    if (!inWindow() && (!fillWindow(offset) || !inWindow()))
        return false;
    std::memcpy(buffer, window_.constData() + (offset - windowStart_), std::size_t(count));
    return true;
}

std::int64_t RiffFile::skipHole(std::int64_t from, std::int64_t end) const {
    if (fd_ < 0)
        return from;
    // The device keeps its own idea of the file offset and seeks before every read, but put
    // the descriptor's offset back all the same.
    const off_t saved = ::lseek(fd_, 0, SEEK_CUR);
    errno = 0;
    const off_t data = ::lseek(fd_, off_t(from), SEEK_DATA);
    const int error = errno;
    if (saved >= 0)
        ::lseek(fd_, saved, SEEK_SET);
    if (data < 0)
        return error == ENXIO ? end : from; // ENXIO: nothing but hole up to the end
    return std::clamp<std::int64_t>(data, from, end);
}

std::int64_t RiffFile::firstNonZero(std::int64_t from, std::int64_t end) {
    std::int64_t at = from;
    while (at < end) {
        at = skipHole(at, end);
        if (at >= end || zerosRead_ >= kZerosReadPerFile)
            return end;
        if (!fillWindow(at))
            return at;
        const std::int64_t length = std::min<std::int64_t>(window_.size(), end - at);
        const std::int64_t found = firstNonZeroByte(window_.constData(), length);
        zerosRead_ += found;
        if (found < length)
            return at + found;
        at += length;
    }
    return end;
}

struct RiffFile::Key {
    // AtPosition: the first header met, eight zero bytes included.
    bool any = false;
    // Otherwise a chunk with one of these identifiers...
    std::array<FourCc, 4> ids{};
    std::size_t idCount = 0;
    // ...and, for RIFF and LIST searches, of this form or list type.
    bool matchType = false;
    FourCc type{};

    bool accepts(const FourCc &id, const FourCc &chunkType) const {
        if (any)
            return true;
        if (std::find(ids.begin(), ids.begin() + idCount, id) == ids.begin() + idCount)
            return false;
        return !matchType || chunkType == type;
    }
};

bool RiffFile::descend(ChunkInfo &chunk, const ChunkInfo *parent, RiffSearch search) {
    Key key;
    switch (search) {
    case RiffSearch::AtPosition:
        key.any = true;
        break;
    case RiffSearch::FindChunk:
        key.ids[key.idCount++] = toFourCc(chunk.ckid);
        break;
    case RiffSearch::FindRiff:
    case RiffSearch::FindList:
        key.ids[key.idCount++] = search == RiffSearch::FindRiff ? kRiffId : kListId;
        key.matchType = true;
        key.type = toFourCc(chunk.fccType);
        break;
    }
    return find(chunk, parent, key);
}

bool RiffFile::descendToAnyOf(ChunkInfo &chunk, const ChunkInfo *parent,
                              std::initializer_list<QByteArrayView> ids) {
    Key key;
    for (QByteArrayView id : ids) {
        if (id.size() == 4 && key.idCount < key.ids.size())
            key.ids[key.idCount++] = {id[0], id[1], id[2], id[3]};
    }
    return find(chunk, parent, key);
}

bool RiffFile::find(ChunkInfo &chunk, const ChunkInfo *parent, const Key &key) {
    if (!device_)
        return false;
    const std::int64_t start = position_;
    zerosPassed_ = 0;
    auto notFound = [&] {
        position_ = start;
        chunk.cksize = 0;
        chunk.dwDataOffset = std::uint32_t(std::clamp<std::int64_t>(start, 0, UINT32_MAX));
        return false;
    };

    // The parent's data ends where its size says, or at the end of the file if sooner.
    std::int64_t end = size_;
    if (parent) {
        const std::int64_t parentEnd = std::int64_t(parent->dwDataOffset) + parent->cksize;
        if (start < std::int64_t(parent->dwDataOffset) || start >= parentEnd)
            return notFound();
        end = std::min(end, parentEnd);
    }

    // Each round moves on by at least one header, so the loop ends within size / 8 rounds
    // whatever the sizes say; a size past the end simply ends the search. Offsets in the record
    // are 32-bit, so nothing is found past 4 GiB (the format cannot address it).
    end = std::min<std::int64_t>(end, UINT32_MAX);
    std::int64_t at = start;
    while (at + kHeaderSize <= end) {
        char header[kHeaderSize];
        if (!readAt(at, header, kHeaderSize))
            break;
        const FourCc id = {header[0], header[1], header[2], header[3]};
        const std::uint32_t size = littleEndian32(header + 4);
        const std::int64_t dataOffset = at + kHeaderSize;

        FourCc type{};
        const bool typed = isRiffOrList(id);
        if (typed && (dataOffset + kTypeSize > end || !readAt(dataOffset, type.data(), kTypeSize)))
            break; // a RIFF or LIST header cut off before its type

        if (key.accepts(id, type)) {
            setText(chunk.ckid, id);
            chunk.cksize = size;
            setText(chunk.fccType, type);
            chunk.dwDataOffset = std::uint32_t(dataOffset);
            position_ = typed ? dataOffset + kTypeSize : dataOffset;
            return true;
        }
        if (id == FourCc{} && size == 0) {
            // Eight zero bytes that are not what the search wants: so is every header up to the
            // first byte that is not zero. Go straight to the header that holds that byte.
            const std::int64_t nonZero = firstNonZero(dataOffset, end);
            const std::int64_t passed =
                kHeaderSize * std::max<std::int64_t>(1, (nonZero - at) / kHeaderSize);
            zerosPassed_ += passed;
            at += passed;
            continue;
        }
        at = dataOffset + std::int64_t(size) + (size & 1);
    }

    return notFound();
}

bool RiffFile::seek(std::int64_t offset) {
    if (!device_ || offset < 0)
        return false;
    position_ = offset;
    return true;
}

std::int64_t RiffFile::read(char *buffer, std::int64_t count) {
    if (!device_ || count <= 0 || position_ >= size_)
        return 0;
    const std::int64_t wanted = std::min(count, size_ - position_);
    if (!device_->seek(position_))
        return 0;
    const std::int64_t got = device_->read(buffer, wanted);
    if (got <= 0)
        return 0;
    position_ += got;
    return got;
}

bool RiffFile::ascend(const ChunkInfo &chunk) {
    if (!device_)
        return false;
    position_ = std::int64_t(chunk.dwDataOffset) + chunk.cksize + (chunk.cksize & 1);
    return true;
}

} // namespace quillbox
