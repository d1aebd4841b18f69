#include "platform/gst/gst_warm_up.h"

#include "media/file_lookup.h"
#include "platform/gst/decoder_ranks.h"
#include "platform/gst/given_file_only.h"
#include "platform/gst/gst_outputs.h"

#include <gst/gst.h>
#include <initializer_list>
#include <mutex>
#include <thread>

namespace quillbox {
namespace {

std::once_flag initialised;
std::thread warmUp;

void initialise() {
    std::call_once(initialised, [] {
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
        preferLightDecoders();
        keepOutDocumentDemuxers();
    });
}

void load(const char *name) {
    GstPluginFeature *feature = gst_registry_lookup_feature(gst_registry_get(), name);
    if (!feature)
        return;
    if (GstPluginFeature *loaded = gst_plugin_feature_load(feature))
        gst_object_unref(loaded);
    gst_object_unref(feature);
}

// ASF (WMA, WMV) and AVI files decode through the FFmpeg plugin, whose load (the FFmpeg
// libraries and an element type for each of their codecs) is 60-150 ms of the open. Loaded here
// for the file the player starts with, it overlaps the toolkit's start instead; any other file
// pays nothing for it, in time or memory.
bool decodesThroughFfmpeg(const QByteArray &path) {
    static constexpr char kAsf[] = "\x30\x26\xb2\x75\x8e\x66\xcf\x11";
    const std::unique_ptr<QFile> file = path.isEmpty() ? nullptr : openRegularFile(path);
    if (!file)
        return false;
    const QByteArray head = file->read(12);
    return head.startsWith(QByteArray(kAsf, 8)) ||
           (head.startsWith("RIFF") && head.mid(8, 4) == "AVI ");
}

} // namespace

void startGstWarmUp(const QByteArray &firstFile) {
    if (warmUp.joinable())
        return;
    warmUp = std::thread([firstFile] {
        initialise();
        // Loads the plugins every file needs, so the first open maps no libraries.
        for (const char *name : {"playbin", "typefind", "mpg123audiodec", "audioconvert"})
            load(name);
        probeAudioSink();
        if (decodesThroughFfmpeg(firstFile))
            load("avdec_wmav2");
    });
}

void finishGstWarmUp() {
    if (warmUp.joinable())
        warmUp.join();
    initialise();
}

} // namespace quillbox
