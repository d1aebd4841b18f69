/*
 * Parses each command string and carries it out on the devices it holds, one per opened path. An
 * open first asks for the early-opened device, and opens on the spot only when none matches. Every
 * other command finds its device by name and calls it. A close destroys the device and hands spare
 * heap back to the system. Construction calls finishGstWarmUp, and destruction drops any early
 * open left untaken.
 */
#include "platform/gst/gst_media_service.h"

#include "media/command_vocabulary.h"
#include "platform/gst/early_open.h"
#include "platform/gst/gst_log.h"
#include "platform/gst/gst_playback_device.h"
#include "platform/gst/gst_warm_up.h"

#include <charconv>
#include <gst/gst.h>
#include <malloc.h>

namespace quillbox {
namespace {

// Writes the number in decimal, truncated to fit with its NUL: replyLength 4 and 123456 give
// "123". 24 chars hold any int64.
void writeReply(char *reply, int replyLength, std::int64_t number) {
    if (!reply || replyLength <= 0)
        return;
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
    const int n = std::min<int>(int(end - digits), replyLength - 1);
    std::copy(digits, digits + n, reply);
    reply[n] = '\0';
}

void clearReply(char *reply, int replyLength) {
    if (reply && replyLength > 0)
        reply[0] = '\0';
}

} // namespace

GstMediaService::GstMediaService() : GstMediaService(Options{}) {}

GstMediaService::GstMediaService(Options options) : options_(options) {
    finishGstWarmUp();
}

GstMediaService::~GstMediaService() {
    // Called here so that no pipeline opened early outlives the service.
    dropEarlyOpen();
}

// A linear search by exact name. Open refuses a name already held, so at most one device matches.
GstPlaybackDevice *GstMediaService::find(QByteArrayView name) const {
    for (const auto &device : devices_) {
        if (device->name() == name)
            return device.get();
    }
    return nullptr;
}

std::uint32_t GstMediaService::sendString(const QByteArray &command, char *reply, int replyLength) {
    const std::uint32_t result = run(command, reply, replyLength);
    if (result != Ok) {
        // Bounded: a command carries a path of any length.
        constexpr qsizetype kShown = 1024;
        qCDebug(lcMedia, "rejected with result %u: %s%s", unsigned(result),
                command.left(kShown).constData(), command.size() > kShown ? "..." : "");
    }
    return result;
}

std::uint32_t GstMediaService::run(const QByteArray &command, char *reply, int replyLength) {
    // Cleared first, so that every rejected command, and every one that answers nothing, leaves
    // the reply empty.
    clearReply(reply, replyLength);
    const ParsedCommand parsed = parseMediaCommand(command);
    if (parsed.result != Ok)
        return parsed.result;
    const MediaCommand &c = parsed.command;
    using Action = MediaCommand::Action;

    if (c.action == Action::Open) {
        if (find(c.device))
            return DeviceAlreadyOpen;
        Result result = CannotOpen;
        const QByteArray path = c.device.toByteArray();
        std::unique_ptr<GstPlaybackDevice> device;
        // A false return means no early open was taken for this path and these options, so the
        // file is opened now.
        if (!takeEarlyOpen(path, options_, device, result))
            device = GstPlaybackDevice::open(path, options_, result);
        // A failed open keeps nothing, so the same path may be opened again later.
        if (device)
            devices_.push_back(std::move(device));
        return result;
    }

    GstPlaybackDevice *device = find(c.device);
    if (!device)
        return NoSuchDevice;
    switch (c.action) {
    case Action::Open:
        break;
    case Action::Close:
        // Erasing destroys the device: `device` dangles from here on and must not be used.
        std::erase_if(devices_, [device](const auto &d) { return d.get() == device; });
        // A closed pipeline frees its buffers, pools and queues at once, mostly from the middle
        // of the heap, which free() never hands back to the system: kept, that spare grew the
        // resident size a little with every file (1-2 MB a thousand). Handing it back takes
        // about 0.1 ms (1.5 ms at worst).
        malloc_trim(0);
        break;
    case Action::Play:
        device->play();
        break;
    case Action::Pause:
        device->pause();
        break;
    case Action::Seek:
        device->seek(c.number);
        break;
    case Action::StatusLength:
        writeReply(reply, replyLength, device->lengthMs());
        break;
    case Action::StatusPosition:
        writeReply(reply, replyLength, device->positionMs());
        break;
    // Nothing to do, since milliseconds are already the only time format.
    case Action::SetMilliseconds:
        break;
    case Action::WindowHandle:
        device->bindWindow(std::uint64_t(c.number));
        break;
    case Action::PutDestination:
        device->fillWindow();
        break;
    case Action::SetVolume: // never parsed: the service has no volume
        return BadKeyword;
    }
    // Only the status commands write a reply; every command reaching here succeeded.
    return Ok;
}

} // namespace quillbox
