/*
 * Defines a GStreamer source element for the quillbox-bytes scheme and a process-wide table from
 * numeric ids to shared PlayedBytes. A PlayedBytesSource enters its bytes under a new id and
 * removes them when destroyed. The element looks its URI up in that table in start, holds the
 * shared pointer until stop, and serves get_size and fill from it, so every seek is a byte offset
 * into the played bytes.
 */
#include "platform/gst/played_bytes_source.h"

#include <QHash>
#include <gst/base/gstbasesrc.h>
#include <gst/gst.h>
#include <mutex>

namespace quillbox {
namespace {

constexpr char kProtocol[] = "quillbox-bytes";

// The bytes each live URI names. Streaming threads of any pipeline look them up when their
// source starts.
struct Registry {
    // Guards lastId and entries: sources look entries up from streaming threads while owners add
    // and remove them.
    std::mutex mutex;
    // Each id is one more than the last, so the first URI ends in 1.
    std::uint64_t lastId = 0;
    QHash<std::uint64_t, std::shared_ptr<const PlayedBytes>> entries;
};

Registry &registry() {
    // A function-local static is built on first use, and C++ makes that initialisation
    // thread-safe.
    static Registry instance;
    return instance;
}

std::shared_ptr<const PlayedBytes> lookUp(const gchar *uri) {
    if (!uri)
        return nullptr;
    const QByteArray text(uri);
    const QByteArray prefix = QByteArray(kProtocol) + "://";
    if (!text.startsWith(prefix))
        return nullptr;
    bool ok = false;
    const std::uint64_t id = text.mid(prefix.size()).toULongLong(&ok);
    Registry &r = registry();
    const std::lock_guard lock(r.mutex);
    // The shared pointer is copied while the lock is held, so the bytes stay alive even if the
    // entry is removed right after.
    return ok ? r.entries.value(id) : nullptr;
}

} // namespace
} // namespace quillbox

// The element, in GObject's C conventions.
extern "C" {

struct QuillboxBytesSrc {
    GstBaseSrc parent;
    gchar *uri;
    // Set between start and stop; placement-constructed in init, destroyed in finalize.
    std::shared_ptr<const quillbox::PlayedBytes> bytes;
};

struct QuillboxBytesSrcClass {
    GstBaseSrcClass parent_class;
};

static void quillbox_bytes_src_uri_handler_init(gpointer iface, gpointer data);

G_DEFINE_TYPE_WITH_CODE(QuillboxBytesSrc, quillbox_bytes_src, GST_TYPE_BASE_SRC,
                        G_IMPLEMENT_INTERFACE(GST_TYPE_URI_HANDLER,
                                              quillbox_bytes_src_uri_handler_init))

static GstStaticPadTemplate srcTemplate =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS_ANY);

static void quillbox_bytes_src_init(QuillboxBytesSrc *self) {
    // GObject zero-fills instance memory and runs no C++ constructors, so the shared_ptr is
    // constructed in place here and destroyed by hand in finalize.
    new (&self->bytes) std::shared_ptr<const quillbox::PlayedBytes>();
    self->uri = nullptr;
    // In byte format, basesrc gives fill and get_size byte offsets and sizes, which match
    // PlayedBytes directly.
    gst_base_src_set_format(GST_BASE_SRC(self), GST_FORMAT_BYTES);
    gst_base_src_set_blocksize(GST_BASE_SRC(self), 64 * 1024);
}

static void quillbox_bytes_src_finalize(GObject *object) {
    auto *self = reinterpret_cast<QuillboxBytesSrc *>(object);
    // This must run before chaining up, which frees the instance memory.
    self->bytes.~shared_ptr();
    g_free(self->uri);
    G_OBJECT_CLASS(quillbox_bytes_src_parent_class)->finalize(object);
}

static gboolean quillbox_bytes_src_start(GstBaseSrc *src) {
    auto *self = reinterpret_cast<QuillboxBytesSrc *>(src);
    GST_OBJECT_LOCK(self);
    // The registry mutex is taken while the object lock is held, so the lock order is object
    // first, then registry.
    self->bytes = quillbox::lookUp(self->uri);
    const bool found = self->bytes != nullptr;
    GST_OBJECT_UNLOCK(self);
    if (!found)
        GST_ELEMENT_ERROR(self, RESOURCE, NOT_FOUND, (nullptr), ("no bytes under this URI"));
    return found;
}

static gboolean quillbox_bytes_src_stop(GstBaseSrc *src) {
    auto *self = reinterpret_cast<QuillboxBytesSrc *>(src);
    GST_OBJECT_LOCK(self);
    // Drops this pipeline's reference. The bytes are freed once the PlayedBytesSource has also
    // removed its entry.
    self->bytes.reset();
    GST_OBJECT_UNLOCK(self);
    return TRUE;
}

static gboolean quillbox_bytes_src_is_seekable(GstBaseSrc *) {
    return TRUE;
}

static gboolean quillbox_bytes_src_get_size(GstBaseSrc *src, guint64 *size) {
    auto *self = reinterpret_cast<QuillboxBytesSrc *>(src);
    // Before start or after stop there is no size to report.
    if (!self->bytes)
        return FALSE;
    *size = guint64(self->bytes->size());
    return TRUE;
}

static GstFlowReturn quillbox_bytes_src_fill(GstBaseSrc *src, guint64 offset, guint length,
                                             GstBuffer *buffer) {
    auto *self = reinterpret_cast<QuillboxBytesSrc *>(src);
    // An offset at or past the end is reported as end of stream.
    if (!self->bytes || offset >= guint64(self->bytes->size()))
        return GST_FLOW_EOS;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_WRITE))
        return GST_FLOW_ERROR;
    // Near the end, read returns fewer bytes than asked: with 100 bytes, offset 90 and length
    // 65536 it gives 10.
    const std::int64_t got =
        self->bytes->read(std::int64_t(offset), reinterpret_cast<char *>(map.data), length);
    gst_buffer_unmap(buffer, &map);
    if (got < 0) {
        GST_ELEMENT_ERROR(self, RESOURCE, READ, (nullptr), ("the file cannot be read"));
        return GST_FLOW_ERROR;
    }
    if (got == 0)
        return GST_FLOW_EOS;
    // The buffer is cut to the bytes actually written, so nothing unwritten follows them
    // downstream.
    gst_buffer_set_size(buffer, got);
    GST_BUFFER_OFFSET(buffer) = offset;
    GST_BUFFER_OFFSET_END(buffer) = offset + guint64(got);
    return GST_FLOW_OK;
}

static void quillbox_bytes_src_class_init(QuillboxBytesSrcClass *klass) {
    G_OBJECT_CLASS(klass)->finalize = quillbox_bytes_src_finalize;
    GstElementClass *element = GST_ELEMENT_CLASS(klass);
    gst_element_class_add_static_pad_template(element, &srcTemplate);
    gst_element_class_set_static_metadata(element, "Quillbox played bytes", "Source/File",
                                          "Reads bytes held in memory or in a range of a file",
                                          "Quillbox");
    // Seekable with a known size, basesrc can also work in pull mode, calling fill at any offset.
    GstBaseSrcClass *base = GST_BASE_SRC_CLASS(klass);
    base->start = quillbox_bytes_src_start;
    base->stop = quillbox_bytes_src_stop;
    base->is_seekable = quillbox_bytes_src_is_seekable;
    base->get_size = quillbox_bytes_src_get_size;
    base->fill = quillbox_bytes_src_fill;
}

static GstURIType quillbox_bytes_src_uri_type(GType) {
    return GST_URI_SRC;
}

static const gchar *const *quillbox_bytes_src_protocols(GType) {
    // The list ends with a null entry, as GStreamer expects.
    static const gchar *const protocols[] = {quillbox::kProtocol, nullptr};
    return protocols;
}

static gchar *quillbox_bytes_src_get_uri(GstURIHandler *handler) {
    auto *self = reinterpret_cast<QuillboxBytesSrc *>(handler);
    GST_OBJECT_LOCK(self);
    gchar *uri = g_strdup(self->uri);
    GST_OBJECT_UNLOCK(self);
    return uri;
}

static gboolean quillbox_bytes_src_set_uri(GstURIHandler *handler, const gchar *uri, GError **) {
    auto *self = reinterpret_cast<QuillboxBytesSrc *>(handler);
    GST_OBJECT_LOCK(self);
    g_free(self->uri);
    // The new URI is used at the next start; a started source keeps the bytes it already looked
    // up.
    self->uri = g_strdup(uri);
    GST_OBJECT_UNLOCK(self);
    return TRUE;
}

static void quillbox_bytes_src_uri_handler_init(gpointer iface, gpointer) {
    auto *handler = static_cast<GstURIHandlerInterface *>(iface);
    handler->get_type = quillbox_bytes_src_uri_type;
    handler->get_protocols = quillbox_bytes_src_protocols;
    handler->get_uri = quillbox_bytes_src_get_uri;
    handler->set_uri = quillbox_bytes_src_set_uri;
}

} // extern "C"

namespace quillbox {

PlayedBytesSource::PlayedBytesSource(std::shared_ptr<const PlayedBytes> bytes) {
    // The element is registered once per process, on the first construction. When that fails, the
    // URI stays empty, though the bytes are still entered.
    static const bool registered = gst_element_register(
        nullptr, "quillboxbytessrc", GST_RANK_PRIMARY, quillbox_bytes_src_get_type());
    Registry &r = registry();
    const std::lock_guard lock(r.mutex);
    id_ = ++r.lastId;
    r.entries.insert(id_, std::move(bytes));
    if (registered)
        uri_ = QByteArray(kProtocol) + "://" + QByteArray::number(id_);
}

PlayedBytesSource::~PlayedBytesSource() {
    Registry &r = registry();
    const std::lock_guard lock(r.mutex);
    // Only the table's reference goes; a started source keeps its own until stop.
    r.entries.remove(id_);
}

} // namespace quillbox
