#include "platform/gst/early_open.h"

#include "platform/gst/gst_playback_device.h"

#include <thread>

namespace quillbox {
namespace {

// Written by the early thread alone, read after it has been joined.
struct EarlyOpen {
    std::thread thread;
    QByteArray path;
    std::unique_ptr<GstPlaybackDevice> device;
    MediaService::Result result = MediaService::CannotOpen;
};

// Never destroyed: an end of the program that finds the thread still running must not abort.
EarlyOpen &early = *new EarlyOpen;

} // namespace

void startEarlyOpen(const QByteArray &path) {
    if (path.isEmpty() || early.thread.joinable())
        return;
    early.path = path;
    early.thread = std::thread([] {
        early.device = GstPlaybackDevice::open(early.path, PlaybackOptions{}, early.result);
    });
}

bool takeEarlyOpen(const QByteArray &path, const PlaybackOptions &options,
                   std::unique_ptr<GstPlaybackDevice> &device, MediaService::Result &result) {
    if (!early.thread.joinable())
        return false;
    early.thread.join();
    const bool same = path == early.path && options == PlaybackOptions{};
    std::unique_ptr<GstPlaybackDevice> prepared = std::move(early.device);
    if (!same)
        return false; // the prepared device closes here, before the other file opens
    device = std::move(prepared);
    result = early.result;
    return true;
}

void dropEarlyOpen() {
    if (early.thread.joinable()) {
        early.thread.join();
        early.device.reset();
    }
}

} // namespace quillbox
