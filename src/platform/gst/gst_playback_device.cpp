#include "platform/gst/gst_playback_device.h"

#include "platform/gst/gst_x11_windows.h"
#include "platform/gst/midi_tempo_rewrite.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <fcntl.h>
#include <gst/pbutils/pbutils.h>
#include <gst/video/video.h>
#include <gst/video/videooverlay.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillbox {
namespace {

// A standard MIDI file is read whole; nothing that size is a song.
constexpr qint64 kMaxMidiBytes = 16 * 1024 * 1024;
// Preroll is a matter of milliseconds (a soundfont load at most); a file that takes longer is
// stuck, and the open fails rather than hang the player.
constexpr GstClockTime kPrerollTimeout = 15 * GST_SECOND;
constexpr guint kPlayFlagText = 1u << 2;

std::unique_ptr<QTemporaryFile> writeCopy(QByteArrayView bytes, const char *suffix) {
    auto copy = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/quillbox-XXXXXX" +
                                                 QLatin1String(suffix));
    if (!copy->open() || copy->write(bytes.data(), bytes.size()) != bytes.size() || !copy->flush())
        return nullptr;
    return copy;
}

// The bytes of the range, or nothing when the file cannot give them all.
std::optional<QByteArray> readRange(QFile &file, qint64 offset, qint64 size) {
    if (size > kMaxMidiBytes || !file.seek(offset))
        return std::nullopt;
    QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        return std::nullopt;
    return bytes;
}

// A header, then a range of the file: the MPEG frames of an "RMP3" form without the RIFF
// headers before them and the INFO list after them (which a decoder would otherwise scan for
// frames, noise, and count into the length it estimates from the file size); or a WAVE file's
// data behind a plain header.
std::unique_ptr<QTemporaryFile> copyRange(QFile &file, const QByteArray &header, qint64 offset,
                                          qint64 size, const char *suffix) {
    auto copy = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/quillbox-XXXXXX" +
                                                 QLatin1String(suffix));
    if (!copy->open() || copy->write(header) != header.size() || !file.seek(offset))
        return nullptr;
    QByteArray block;
    while (size > 0) {
        block = file.read(std::min<qint64>(size, 1 << 16));
        if (block.isEmpty() || copy->write(block) != block.size())
            return nullptr;
        size -= block.size();
    }
    return copy->flush() ? std::move(copy) : nullptr;
}

std::int64_t toMs(std::int64_t ns) {
    return ns / 1000000;
}

} // namespace

std::unique_ptr<GstPlaybackDevice> GstPlaybackDevice::open(const QByteArray &path, bool silentAudio,
                                                           bool videoWindows,
                                                           MediaService::Result &result) {
    result = MediaService::CannotOpen;
    // The path's bytes go to the system as they are: no decoding can alter a name that exists.
    struct stat info {};
    if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }

    std::unique_ptr<GstPlaybackDevice> device(new GstPlaybackDevice);
    device->name_ = path;
    const SniffedMedia sniffed = sniffMedia(file);
    device->kind_ = sniffed.kind;

    switch (sniffed.kind) {
    case MediaKind::Midi:
    case MediaKind::RiffMidi: {
        const bool wrapped = sniffed.kind == MediaKind::RiffMidi;
        const std::optional<QByteArray> smf = readRange(file, wrapped ? sniffed.dataOffset : 0,
                                                        wrapped ? sniffed.dataSize : file.size());
        const std::optional<ConstantTempoSong> song =
            smf ? rewriteToConstantTempo(*smf) : std::nullopt;
        if (!song || song->lengthMs <= 0)
            return nullptr;
        device->copy_ = writeCopy(song->smf, ".mid");
        break;
    }
    case MediaKind::RiffMp3:
        device->copy_ = copyRange(file, {}, sniffed.dataOffset, sniffed.dataSize, ".mp3");
        break;
    default:
        break;
    }
    const bool needsCopy = sniffed.kind == MediaKind::Midi || sniffed.kind == MediaKind::RiffMidi ||
                           sniffed.kind == MediaKind::RiffMp3;
    if (needsCopy && !device->copy_)
        return nullptr;

    auto play = [&](const QByteArray &source) {
        gchar *uri = gst_filename_to_uri(source.constData(), nullptr);
        const bool built = uri && device->build(uri, silentAudio, videoWindows);
        g_free(uri);
        return built && device->preroll();
    };
    if (play(needsCopy ? QFile::encodeName(device->copy_->fileName()) : path)) {
        result = MediaService::Ok;
        return device;
    }
    // A WAVE file that wavparse cannot read whole gets a second chance as a plain copy; one
    // holding MPEG audio (format 0x50 or 0x55), for which wavparse leaves the length to the
    // MPEG parser, as its bare frames.
    const QByteArray waveHeader =
        sniffed.kind == MediaKind::Wave ? plainWaveHeader(sniffed) : QByteArray();
    if (waveHeader.isEmpty())
        return nullptr;
    const quint16 formatTag = qFromLittleEndian<quint16>(sniffed.waveFormat.constData());
    const bool mpeg = formatTag == 0x50 || formatTag == 0x55;
    device->release();
    device->copy_ = copyRange(file, mpeg ? QByteArray() : waveHeader, sniffed.dataOffset,
                              sniffed.dataSize, mpeg ? ".mp3" : ".wav");
    if (!device->copy_ || !play(QFile::encodeName(device->copy_->fileName())))
        return nullptr;
    result = MediaService::Ok;
    return device;
}

bool GstPlaybackDevice::build(const QByteArray &uri, bool silentAudio, bool videoWindows) {
    playbin_ = gst_element_factory_make("playbin", nullptr);
    if (!playbin_)
        return false;
    gst_object_ref_sink(playbin_);
    bus_ = gst_element_get_bus(playbin_);

    videoKind_ = videoOutputKind(!videoWindows);
    GstElement *videoSink = makeVideoSink(videoKind_);
    if (videoKind_ == VideoOutputKind::Software) {
        picture_ = gst_bin_get_by_name(GST_BIN(videoSink), "picture");
        fill_ = gst_bin_get_by_name(GST_BIN(videoSink), "fill");
    } else if (videoKind_ == VideoOutputKind::Scaled) {
        picture_ = GST_ELEMENT(gst_object_ref(videoSink));
    }
    if (X11Windows *x = X11Windows::instance(); x && picture_) {
        ownWindow_ = x->createHidden();
        gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(picture_), guintptr(ownWindow_));
    }
    guint flags = 0;
    g_object_get(playbin_, "flags", &flags, nullptr);
    g_object_set(playbin_, "uri", uri.constData(), "audio-sink", makeAudioSink(silentAudio),
                 "video-sink", videoSink, "flags", flags & ~kPlayFlagText, nullptr);
    return true;
}

bool GstPlaybackDevice::preroll() {
    if (gst_element_set_state(playbin_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        return false;
    const GstClockTime deadline = gst_util_get_timestamp() + kPrerollTimeout;
    for (;;) {
        const GstClockTime now = gst_util_get_timestamp();
        if (now >= deadline)
            return false;
        GstMessage *message = gst_bus_timed_pop_filtered(
            bus_, deadline - now, GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE));
        if (!message)
            return false;
        const bool failed = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR;
        gst_message_unref(message);
        if (failed)
            return false;
        break;
    }

    gint audioStreams = 0;
    gint videoStreams = 0;
    g_object_get(playbin_, "n-audio", &audioStreams, "n-video", &videoStreams, nullptr);
    gint64 duration = 0;
    if (audioStreams + videoStreams == 0)
        return false;
    if (videoStreams == 0 && ownWindow_) { // sound only: no window to keep, no events to read
        X11Windows::instance()->destroy(ownWindow_);
        ownWindow_ = 0;
    }
    if (!gst_element_query_duration(playbin_, GST_FORMAT_TIME, &duration) || duration <= 0)
        duration = discoveredDuration();
    if (duration <= 0)
        return false;
    durationNs_ = duration;

    measurePicture();
    if (kind_ == MediaKind::MpegProgram) {
        gint64 start = 0;
        if (gst_element_query_position(playbin_, GST_FORMAT_TIME, &start) && start > 0)
            startOffsetNs_ = start;
    }
    return true;
}

// Through the decoder, playbin knows no duration for some MP3 files without a VBR header
// (mpegaudioparse has not yet estimated one); the parsers alone, as the discoverer runs them,
// do. Asked only when playbin does not know.
std::int64_t GstPlaybackDevice::discoveredDuration() const {
    gchar *uri = nullptr;
    g_object_get(playbin_, "current-uri", &uri, nullptr);
    GstDiscoverer *discoverer = uri ? gst_discoverer_new(5 * GST_SECOND, nullptr) : nullptr;
    GstDiscovererInfo *info =
        discoverer ? gst_discoverer_discover_uri(discoverer, uri, nullptr) : nullptr;
    const std::int64_t duration = info && gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK
                                      ? std::int64_t(gst_discoverer_info_get_duration(info))
                                      : 0;
    if (info)
        g_object_unref(info);
    if (discoverer)
        g_object_unref(discoverer);
    g_free(uri);
    return duration;
}

GstPlaybackDevice::~GstPlaybackDevice() {
    release();
}

void GstPlaybackDevice::release() {
    if (playbin_) {
        gst_element_set_state(playbin_, GST_STATE_NULL);
        gst_object_unref(playbin_);
    }
    if (ownWindow_)
        X11Windows::instance()->destroy(ownWindow_);
    if (bus_)
        gst_object_unref(bus_);
    if (picture_)
        gst_object_unref(picture_);
    if (fill_)
        gst_object_unref(fill_);
    if (window_ && X11Windows::instance())
        X11Windows::instance()->forget(window_);
    playbin_ = picture_ = fill_ = nullptr;
    bus_ = nullptr;
    ownWindow_ = window_ = 0;
}

void GstPlaybackDevice::poll() {
    while (GstMessage *message = gst_bus_pop(bus_)) {
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_EOS:
        case GST_MESSAGE_ERROR:
            // After an error playback cannot go on: the device stands at the end.
            atEnd_ = true;
            seekHeld_ = seekPending_ = false;
            break;
        case GST_MESSAGE_ASYNC_DONE:
            seekPending_ = false; // the sought position has prerolled
            break;
        case GST_MESSAGE_DURATION_CHANGED: {
            gint64 duration = 0;
            if (gst_element_query_duration(playbin_, GST_FORMAT_TIME, &duration) && duration > 0)
                durationNs_ = duration;
            break;
        }
        default:
            break;
        }
        gst_message_unref(message);
    }
    if (window_ || ownWindow_) {
        X11Windows::Size size;
        if (X11Windows *x = X11Windows::instance();
            x && x->resized(window_, size) && filling_ && fill_)
            applyWindowSize();
    }
}

void GstPlaybackDevice::play() {
    poll();
    if (atEnd_)
        return;
    seekHeld_ = false;
    settleSeek();
    gst_element_set_state(playbin_, GST_STATE_PLAYING);
    if (ownWindow_ && !ownWindowShown_)
        showOwnWindow();
}

void GstPlaybackDevice::pause() {
    poll();
    settleSeek();
    gst_element_set_state(playbin_, GST_STATE_PAUSED);
}

void GstPlaybackDevice::settleSeek() {
    // Once the sought position has prerolled, a later state change must not be taken for it.
    if (seekPending_ &&
        gst_element_get_state(playbin_, nullptr, nullptr, 0) != GST_STATE_CHANGE_ASYNC)
        seekPending_ = false;
}

void GstPlaybackDevice::seek(std::int64_t ms) {
    poll();
    const std::int64_t target = std::clamp<std::int64_t>(ms, 0, toMs(durationNs_)) * GST_MSECOND;
    gst_element_set_state(playbin_, GST_STATE_PAUSED);
    if (target >= durationNs_ - GST_MSECOND) {
        atEnd_ = true;
        seekHeld_ = seekPending_ = false;
        return;
    }
    atEnd_ = false;
    // auparse turns a seek without a stop into an immediate end of stream.
    const bool explicitStop = kind_ == MediaKind::Au;
    GstEvent *event = gst_event_new_seek(
        1.0, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
        GST_SEEK_TYPE_SET, target + startOffsetNs_,
        explicitStop ? GST_SEEK_TYPE_SET : GST_SEEK_TYPE_NONE,
        explicitStop ? durationNs_ + startOffsetNs_ : gint64(GST_CLOCK_TIME_NONE));
    seekPending_ = gst_element_send_event(playbin_, event);
    seekHeld_ = seekPending_;
    seekTargetNs_ = target;
    lastPositionNs_ = target;
}

std::int64_t GstPlaybackDevice::lengthMs() {
    poll();
    return toMs(durationNs_);
}

std::int64_t GstPlaybackDevice::positionMs() {
    poll();
    if (atEnd_)
        return toMs(durationNs_);
    // Until it plays again, a sought device stands exactly where it was asked to, though some
    // demuxers land a few milliseconds before (auparse).
    if (seekHeld_)
        return toMs(seekTargetNs_);
    if (seekPending_) {
        // A flushing seek makes the pipeline lose its state until the new position has
        // prerolled: till then the sinks know no position, and the target is the answer.
        if (gst_element_get_state(playbin_, nullptr, nullptr, 0) == GST_STATE_CHANGE_ASYNC)
            return toMs(seekTargetNs_);
        seekPending_ = false;
    }
    gint64 position = 0;
    if (gst_element_query_position(playbin_, GST_FORMAT_TIME, &position))
        lastPositionNs_ = std::clamp<std::int64_t>(position - startOffsetNs_, 0, durationNs_);
    return toMs(lastPositionNs_);
}

void GstPlaybackDevice::bindWindow(std::uint64_t handle) {
    poll();
    window_ = handle;
    if (picture_)
        gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(picture_), guintptr(handle));
    if (ownWindow_) { // the sink has let go of it
        X11Windows::instance()->destroy(ownWindow_);
        ownWindow_ = 0;
    }
    if (filling_)
        applyWindowSize();
}

void GstPlaybackDevice::measurePicture() {
    // The decoded picture's size, widened or narrowed by its pixel shape. Not the sink's:
    // ximagesink asks upstream for the size of the window it holds (our hidden one, 1 x 1).
    GstPad *pad = nullptr;
    g_signal_emit_by_name(playbin_, "get-video-pad", 0, &pad);
    GstCaps *caps = pad ? gst_pad_get_current_caps(pad) : nullptr;
    if (pad)
        gst_object_unref(pad);
    GstVideoInfo info;
    if (caps && gst_video_info_from_caps(&info, caps)) {
        const int width = info.par_d > 0 ? info.width * info.par_n / info.par_d : info.width;
        pictureSize_ = {width, info.height};
    }
    if (caps)
        gst_caps_unref(caps);
}

void GstPlaybackDevice::showOwnWindow() {
    if (pictureSize_.width <= 0 || pictureSize_.height <= 0)
        return; // no picture (an audio file): nothing to show
    const QByteArray title = name_.mid(name_.lastIndexOf('/') + 1);
    scaleTo(pictureSize_);
    X11Windows::instance()->show(ownWindow_, pictureSize_, title);
    ownWindowShown_ = true;
}

void GstPlaybackDevice::fillWindow() {
    poll();
    filling_ = true;
    applyWindowSize();
}

void GstPlaybackDevice::applyWindowSize() {
    X11Windows *x = X11Windows::instance();
    X11Windows::Size size;
    if (window_ && x && x->size(window_, size))
        scaleTo(size);
    if (picture_)
        gst_video_overlay_expose(GST_VIDEO_OVERLAY(picture_));
}

void GstPlaybackDevice::scaleTo(X11Windows::Size size) {
    if (!fill_)
        return;
    GstCaps *caps =
        gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, size.width, "height", G_TYPE_INT,
                            size.height, "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
    g_object_set(fill_, "caps", caps, nullptr);
    gst_caps_unref(caps);
}

} // namespace quillbox
