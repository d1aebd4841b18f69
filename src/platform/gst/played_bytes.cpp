/*
 * Keeps the played bytes as pieces in order, each with its start within the whole; appends only
 * add at the end, so starts stay sorted. read() finds the first piece by binary search, then
 * copies from one piece after another, from memory or by pread on the duplicated descriptor.
 */
#include "platform/gst/played_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quillbox {

PlayedBytes::~PlayedBytes() {
    if (fd_ >= 0)
        ::close(fd_);
}

void PlayedBytes::appendBytes(const QByteArray &bytes) {
    pieces_.push_back({size_, bytes.size(), false, bytes, 0});
    size_ += bytes.size();
}

bool PlayedBytes::appendFileRange(int fd, std::int64_t offset, std::int64_t size) {
    // Only the first call duplicates a descriptor, and every range is read through it; the fd
    // passed to a later call is not used. A failed duplicate is tried again on the next call.
    if (fd_ < 0)
        fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0 || offset < 0 || size < 0)
        return false;
    pieces_.push_back({size_, size, true, {}, offset});
    size_ += size;
    return true;
}

std::int64_t PlayedBytes::read(std::int64_t offset, char *out, std::int64_t count) const {
    if (offset < 0 || count <= 0 || offset >= size_)
        return 0;
    count = std::min(count, size_ - offset);
    // The first piece that ends after offset.
    auto piece =
        std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                         [](std::int64_t at, const Piece &p) { return at < p.start + p.size; });
    std::int64_t done = 0;
    for (; piece != pieces_.end() && done < count; ++piece) {
        // For example, with a 44-byte header and then a file range, read(40, out, 10) takes 4
        // header bytes, then within is 0 in the range and 6 bytes come from its fileOffset.
        const std::int64_t within = offset + done - piece->start;
        const std::int64_t n = std::min(count - done, piece->size - within);
        if (!piece->inFile) {
            std::memcpy(out + done, piece->bytes.constData() + within, size_t(n));
        } else {
            for (std::int64_t got = 0; got < n;) {
                const ssize_t r = ::pread(fd_, out + done + got, size_t(n - got),
                                          off_t(piece->fileOffset + within + got));
                if (r < 0 && errno == EINTR)
                    continue;
                // A zero return means the file ended before the range did, so the whole read fails
                // rather than returning a short count.
                if (r <= 0)
                    return -1;
                got += r;
            }
        }
        done += n;
    }
    return done;
}

} // namespace quillbox
