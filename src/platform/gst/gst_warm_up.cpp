#include "platform/gst/gst_warm_up.h"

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

} // namespace

void startGstWarmUp() {
    if (warmUp.joinable())
        return;
    warmUp = std::thread([] {
        initialise();
        // Loads the plugins every file needs, so the first open maps no libraries.
        for (const char *name : {"playbin", "typefind", "mpg123audiodec", "audioconvert"}) {
            GstPluginFeature *feature = gst_registry_lookup_feature(gst_registry_get(), name);
            if (!feature)
                continue;
            if (GstPluginFeature *loaded = gst_plugin_feature_load(feature))
                gst_object_unref(loaded);
            gst_object_unref(feature);
        }
        probeAudioSink();
    });
}

void finishGstWarmUp() {
    if (warmUp.joinable())
        warmUp.join();
    initialise();
}

} // namespace quillbox
