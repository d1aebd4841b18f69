#include "platform/gst/early_open.h"

#include "media/file_lookup.h"
#include "platform/gst/gst_playback_device.h"
#include "platform/gst/gst_warm_up.h"

#include <thread>

namespace quillbox {
namespace {

// Written by the early threads alone, read after they have been joined.
struct EarlyOpen {
    std::thread opening;
    std::thread decoderLoad;
    QByteArray path;
    std::unique_ptr<GstPlaybackDevice> device;
    MediaService::Result result = MediaService::CannotOpen;
};

// Never destroyed: an end of the program that finds a thread still running must not abort.
EarlyOpen &early = *new EarlyOpen;

// ASF (WMA, WMV) and AVI files decode through the FFmpeg plugin, whose load (the FFmpeg
// libraries and an element type for each of their codecs) is 60-150 ms. The open would load it
// only once the demuxer has found the streams; loaded beside the open from the start, it
// overlaps finding the type, the demuxer and the toolkit's start. Any other file pays nothing
// for it, in time or memory.
bool decodesThroughFfmpeg(const QByteArray &path) {
    static constexpr char kAsf[] = "\x30\x26\xb2\x75\x8e\x66\xcf\x11";
    const std::unique_ptr<QFile> file = openRegularFile(path);
    if (!file)
        return false;
    const QByteArray head = file->read(12);
    return head.startsWith(QByteArray(kAsf, 8)) ||
           (head.startsWith("RIFF") && head.mid(8, 4) == "AVI ");
}

void joinEarlyThreads() {
    for (std::thread *thread : {&early.opening, &early.decoderLoad}) {
        if (thread->joinable())
            thread->join();
    }
}

} // namespace

void startEarlyOpen(const QByteArray &path) {
    if (path.isEmpty() || early.opening.joinable())
        return;
    early.path = path;
    if (decodesThroughFfmpeg(path))
        early.decoderLoad = std::thread(loadPluginOf, "avdec_wmav2");
    early.opening = std::thread([] {
        early.device = GstPlaybackDevice::open(early.path, PlaybackOptions{}, early.result);
    });
}

bool takeEarlyOpen(const QByteArray &path, const PlaybackOptions &options,
                   std::unique_ptr<GstPlaybackDevice> &device, MediaService::Result &result) {
    if (!early.opening.joinable())
        return false;
    joinEarlyThreads();
    const bool same = path == early.path && options == PlaybackOptions{};
    std::unique_ptr<GstPlaybackDevice> prepared = std::move(early.device);
    if (!same)
        return false; // the prepared device closes here, before the other file opens
    device = std::move(prepared);
    result = early.result;
    return true;
}

void dropEarlyOpen() {
    if (early.opening.joinable()) {
        joinEarlyThreads();
        early.device.reset();
    }
}

} // namespace quillbox
