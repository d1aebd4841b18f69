#include "platform/gst/decoder_ranks.h"

#include <gst/gst.h>
#include <initializer_list>

namespace quillbox {
namespace {

// Just above the primary FFmpeg decoders, so nothing else that ranks itself lower moves.
constexpr guint kPreferred = GST_RANK_PRIMARY + 1;

void setRank(const char *name, guint rank) {
    GstPluginFeature *feature = gst_registry_lookup_feature(gst_registry_get(), name);
    if (!feature)
        return;
    gst_plugin_feature_set_rank(feature, rank);
    gst_object_unref(feature);
}

} // namespace

void preferLightDecoders() {
    // mpg123 decodes MPEG audio layers 1, 2 and 3; libmpeg2 MPEG-1 and MPEG-2 video.
    setRank("mpg123audiodec", kPreferred);
    setRank("mpeg2dec", kPreferred);
}

void preferMpg123(bool preferred) {
    // Below the FFmpeg decoder's marginal rank when not preferred, so the name decides nothing.
    setRank("mpg123audiodec", preferred ? kPreferred : GST_RANK_MARGINAL - 1);
}

} // namespace quillbox
