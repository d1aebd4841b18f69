#pragma once

#include <QByteArray>
#include <cstdint>

namespace quillbox {

// The media service: the one call through which the player drives playback. A command is a
// text such as `play "/music/a.mp3"` or `status "/music/a.mp3" position`, in the file system's
// encoding. The service writes its reply into the caller's area as a NUL-terminated text of at
// most replyLength - 1 bytes; a rejected command leaves the reply empty (a NUL at the start).
class MediaService {
public:
    // Result codes; the player never examines them, tests and tools do.
    enum Result : std::uint32_t {
        Ok = 0,
        UnknownCommand = 1,
        BadKeyword = 2,
        NoSuchDevice = 3,
        CannotOpen = 4,
        BadNumber = 5,
        DeviceAlreadyOpen = 6,
    };

    virtual ~MediaService() = default;

    virtual std::uint32_t sendString(const QByteArray &command, char *reply, int replyLength) = 0;
};

} // namespace quillbox
