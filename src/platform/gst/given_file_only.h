#pragma once

#include <QByteArray>
#include <atomic>
#include <gst/gst.h>

namespace quillbox {

// A device plays the bytes of the file it was given and nothing else. A playlist or stream
// manifest under a media file's name (an HLS playlist called song.mp3, or one inside an RMP3's
// data) would otherwise have GStreamer read the other files it names or fetch its addresses: a
// song that calls home. Two fences keep every pipeline to its file:
// - the demuxers that fetch what a document names (the adaptive-streaming ones: HLS, DASH,
//   Smooth Streaming, in both their generations; session descriptions that open network
//   streams) are never plugged: their rank is lowered to none for the whole process, so
//   decodebin, the discoverer and every later pipeline pass them by, found by their class
//   rather than their names, whichever versions are installed. Some of them fetch inside
//   themselves, without any element a pipeline could see, so this fence must hold alone.
// - a guard on every pipeline refuses any source element other than the one its uridecodebin
//   made for the device's own URI: whatever a demuxer of any name creates to read a sub-URI is
//   locked out of every state change (it never opens its file or connection) and fails the
//   pipeline.
// Such a file is then refused as any file without sound or picture is.

// The reason told for a refused document of this kind.
inline constexpr const char *kNamesOtherPlaces =
    "it names other files or addresses to play (a playlist or stream manifest); only the file "
    "itself is played";

// Once per process, after gst_init and before the first pipeline.
void keepOutDocumentDemuxers();

// True for the type of a document only a kept-out demuxer reads (application/x-hls, ...): a
// missing plugin for it is that document refused.
bool isKeptOutDocument(const GstCaps *caps);

// Watches one pipeline for sources. Lives as long as the pipeline's elements may be created
// (declared before the pipeline it watches).
class SourceGuard {
public:
    SourceGuard() = default;
    SourceGuard(const SourceGuard &) = delete;
    SourceGuard &operator=(const SourceGuard &) = delete;

    // From now on every element added inside the pipeline is checked against the one source
    // it may hold, for a URI of `uri`'s scheme.
    void watch(GstElement *pipeline, const QByteArray &uri);
    // A source other than its own was made (and kept from starting) since watch.
    bool breached() const { return breached_; }

private:
    static void elementAdded(GstBin *pipeline, GstBin *bin, GstElement *element, gpointer guard);
    bool isOwnSource(GstElement *pipeline, GstElement *element) const;

    QByteArray scheme_;
    std::atomic<bool> breached_{false};
};

} // namespace quillbox
