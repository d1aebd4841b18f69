#include "platform/gst/gst_warm_up.h"

#include "platform/gst/decoder_ranks.h"
#include "platform/gst/early_open.h"
#include "platform/gst/given_file_only.h"
#include "platform/gst/gst_outputs.h"

#include <cstdlib>
#include <cstring>
#include <gst/gst.h>
#include <initializer_list>
#include <malloc.h>
#include <mutex>
#include <thread>

namespace quillbox {
namespace {

std::once_flag initialised;
std::thread warmUp;

// glibc gives each thread that allocates an arena of its own, up to eight per core, and hands
// the arena of a thread that ended to the next one started. The streaming threads and the sound
// server's come and go with every file, and what each leaves allocated for longer lands
// scattered through arenas that are then never given back whole: 2-5 MB more resident memory
// for every thousand videos opened and closed, with nothing held. One arena for the process
// keeps the growth to what is held; the threads seldom allocate at the same moment, and small
// blocks come from each thread's own cache without the arena's lock. Set before the process's
// second thread allocates (the limit is read once); an arena limit the user gave is kept.
void useOneAllocatorArena() {
    const char *tunables = std::getenv("GLIBC_TUNABLES");
    if (std::getenv("MALLOC_ARENA_MAX") || (tunables && std::strstr(tunables, "arena_max")))
        return;
    mallopt(M_ARENA_MAX, 1);
}

void initialise() {
    std::call_once(initialised, [] {
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
        preferLightDecoders();
        keepOutDocumentDemuxers();
    });
}

} // namespace

void startGstWarmUp(const QByteArray &firstFile) {
    if (warmUp.joinable())
        return;
    useOneAllocatorArena();
    warmUp = std::thread([firstFile] {
        initialise();
        startEarlyOpen(firstFile);
        // Loads the plugins every file needs, so that a later open maps no libraries.
        for (const char *name : {"playbin", "typefind", "mpg123audiodec", "audioconvert"})
            loadPluginOf(name);
        probeAudioSink();
    });
}

void loadPluginOf(const char *name) {
    GstPluginFeature *feature = gst_registry_lookup_feature(gst_registry_get(), name);
    if (!feature)
        return;
    if (GstPluginFeature *loaded = gst_plugin_feature_load(feature))
        gst_object_unref(loaded);
    gst_object_unref(feature);
}

void finishGstWarmUp() {
    if (warmUp.joinable())
        warmUp.join();
    else
        useOneAllocatorArena();
    initialise();
}

} // namespace quillbox
