#include "platform/gst/given_file_only.h"

#include "platform/gst/gst_log.h"
#include "platform/gst/gst_ptr.h"

#include <QByteArrayList>
#include <mutex>

namespace quillbox {
namespace {

// What a factory's class says of it: "Codec/Demuxer/Adaptive" for the adaptive-streaming
// demuxers; "Codec/Demuxer/Network/RTP" for one that turns a session description into network
// streams. The RTP depayloaders are network-classed too, but only unpack the bytes they are
// given.
bool reachesElsewhere(const char *klass) {
    const QByteArrayList parts = QByteArray(klass ? klass : "").split('/');
    const bool demuxer = parts.contains("Demuxer") || parts.contains("Demux");
    return parts.contains("Adaptive") || (demuxer && parts.contains("Network"));
}

struct KeptOut {
    std::once_flag done;
    GstCaps *documents = nullptr; // the sink types of the kept-out demuxers; never freed
};

KeptOut &keptOut() {
    static KeptOut instance;
    std::call_once(instance.done, [] {
        instance.documents = gst_caps_new_empty();
        GList *factories =
            gst_registry_get_feature_list(gst_registry_get(), GST_TYPE_ELEMENT_FACTORY);
        for (GList *item = factories; item; item = item->next) {
            auto *factory = GST_ELEMENT_FACTORY(item->data);
            if (!reachesElsewhere(
                    gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS)))
                continue;
            gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(factory), GST_RANK_NONE);
            for (const GList *t = gst_element_factory_get_static_pad_templates(factory); t;
                 t = t->next) {
                auto *pad = static_cast<GstStaticPadTemplate *>(t->data);
                if (pad->direction == GST_PAD_SINK)
                    instance.documents =
                        gst_caps_merge(instance.documents, gst_static_pad_template_get_caps(pad));
            }
        }
        gst_plugin_feature_list_free(factories);
    });
    return instance;
}

bool isSource(GstElement *element) {
    if (GST_IS_URI_HANDLER(element) &&
        gst_uri_handler_get_uri_type(GST_URI_HANDLER(element)) == GST_URI_SRC)
        return true;
    return !GST_IS_BIN(element) && GST_OBJECT_FLAG_IS_SET(element, GST_ELEMENT_FLAG_SOURCE);
}

const char *factoryName(GstElement *element) {
    GstElementFactory *factory = gst_element_get_factory(element);
    return factory ? gst_plugin_feature_get_name(factory) : "";
}

} // namespace

void keepOutDocumentDemuxers() {
    keptOut();
}

bool isKeptOutDocument(const GstCaps *caps) {
    return caps && gst_caps_can_intersect(caps, keptOut().documents);
}

void SourceGuard::watch(GstElement *pipeline, const QByteArray &uri) {
    const GCharPtr scheme(gst_uri_get_protocol(uri.constData()));
    scheme_ = scheme ? QByteArray(scheme.get()) : QByteArray();
    // A bin tells of every element added anywhere inside it, in the thread that adds it and
    // before the element's state follows its parent's.
    g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(elementAdded), this);
}

// The one source the pipeline may hold: the one its uridecodebin (playbin's, or the sound-only
// pipeline's) makes for the device's URI.
bool SourceGuard::isOwnSource(GstElement *pipeline, GstElement *element) const {
    const GstObjectPtr<GstObject> parent(gst_object_get_parent(GST_OBJECT(element)));
    if (!parent || !GST_IS_ELEMENT(parent.get()) ||
        g_strcmp0(factoryName(GST_ELEMENT(parent.get())), "uridecodebin") != 0 ||
        !gst_object_has_as_parent(parent.get(), GST_OBJECT(pipeline)))
        return false;
    if (!GST_IS_URI_HANDLER(element))
        return false;
    const GCharPtr uri(gst_uri_handler_get_uri(GST_URI_HANDLER(element)));
    const GCharPtr scheme(uri ? gst_uri_get_protocol(uri.get()) : nullptr);
    return scheme && !scheme_.isEmpty() && scheme_ == scheme.get();
}

void SourceGuard::elementAdded(GstBin *pipeline, GstBin *, GstElement *element, gpointer data) {
    auto *guard = static_cast<SourceGuard *>(data);
    if (!isSource(element) || guard->isOwnSource(GST_ELEMENT(pipeline), element))
        return;
    // Kept in its first state, whatever its parent goes to: it never opens what it was made
    // for. The error ends the pipeline.
    gst_element_set_locked_state(element, TRUE);
    guard->breached_ = true;
    GCharPtr uri;
    if (GST_IS_URI_HANDLER(element))
        uri.reset(gst_uri_handler_get_uri(GST_URI_HANDLER(element)));
    const QByteArray debug = QByteArray("a ") + factoryName(element) + " was made for " +
                             (uri ? uri.get() : "an unknown place");
    GError *error = g_error_new_literal(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NOT_AUTHORIZED,
                                        kNamesOtherPlaces);
    gst_element_post_message(element,
                             gst_message_new_error(GST_OBJECT(element), error, debug.constData()));
    g_error_free(error);
}

} // namespace quillbox
