#pragma once

#include "platform/gst/played_bytes.h"

#include <QByteArray>
#include <cstdint>
#include <memory>

namespace quillbox {

// Makes PlayedBytes playable by URI ("quillbox-bytes://N"), so playbin and the discoverer
// open them as they open a file: through a small seekable source element of our own that
// reads them on demand, in push or pull mode. The URI names the bytes as long as this object
// lives; a pipeline that has started keeps them alive until it stops.
class PlayedBytesSource {
public:
    explicit PlayedBytesSource(std::shared_ptr<const PlayedBytes> bytes);
    ~PlayedBytesSource();
    PlayedBytesSource(const PlayedBytesSource &) = delete;
    PlayedBytesSource &operator=(const PlayedBytesSource &) = delete;

    const QByteArray &uri() const { return uri_; }

private:
    std::uint64_t id_ = 0;
    QByteArray uri_;
};

} // namespace quillbox
