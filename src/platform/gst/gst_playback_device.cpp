#include "platform/gst/gst_playback_device.h"

#include "platform/gst/decoder_ranks.h"
#include "platform/gst/gst_log.h"
#include "platform/gst/sound_only_pipeline.h"

#include <QCoreApplication>
#include <QFile>
#include <atomic>
#include <gst/pbutils/pbutils.h>

namespace quillbox {
namespace {

// Preroll is a matter of milliseconds (a soundfont load at most); a file that takes longer is
// stuck, and the open fails rather than hang the player.
constexpr GstClockTime kPrerollTimeout = 15 * GST_SECOND;
// How long one position sample answers further queries: well inside the display's 70 ms tick,
// far below what a time display of hundredths shows at 70 ms a step.
constexpr auto kPositionSampleLife = std::chrono::milliseconds(20);
constexpr guint kPlayFlagText = 1u << 2;
// playbin's software volume: GStreamer 1.22's playsink never releases the volume element it
// makes for it, ~3 kB lost with every device closed. The player sets no volume, so none is
// made.
constexpr guint kPlayFlagSoftVolume = 1u << 4;
// Pictures go to our video sink as decoded: playbin's own converters would scale them to the
// window first (the sink asks for the window's size), so that our colour conversion, meant to
// run at the decoded size, ran on four times the pixels in full screen. Our sink converts,
// deinterlaces and scales itself. With it, no software colour balance: the player sets none.
constexpr guint kPlayFlagNativeVideo = 1u << 6;
constexpr guint kPlayFlagSoftColorBalance = 1u << 10;

// A missing plugin for a playlist or manifest: its demuxer is kept out on purpose.
bool namesOtherPlaces(GstMessage *missingPlugin) {
    const GstStructure *details = gst_message_get_structure(missingPlugin);
    const GValue *detail = details ? gst_structure_get_value(details, "detail") : nullptr;
    return detail && GST_VALUE_HOLDS_CAPS(detail) && isKeptOutDocument(gst_value_get_caps(detail));
}

// GStreamer's own account of an error (which element, and its debug text, often the reason
// in full) for whoever turns on the category's debug messages.
void logErrorDetails(const QByteArray &path, GstMessage *message) {
    if (!lcMedia().isDebugEnabled())
        return;
    GError *error = nullptr;
    gchar *debugText = nullptr;
    gst_message_parse_error(message, &error, &debugText);
    const GCharPtr debug(debugText);
    const GCharPtr element(gst_object_get_path_string(GST_MESSAGE_SRC(message)));
    qCDebug(lcMedia, "GStreamer error on \"%s\" from %s: %s (%s)", path.constData(),
            element ? element.get() : "an unknown element", error ? error->message : "no message",
            debug ? debug.get() : "no details");
    g_clear_error(&error);
}

// The graph of a pipeline that refused its file, where GStreamer's own dumps go when asked
// for: GST_DEBUG_DUMP_DOT_DIR, read now rather than at gst_init so that it works however the
// service was started.
void dumpRefusedPipeline(const QByteArray &path, GstElement *pipeline) {
    const QByteArray folder = qgetenv("GST_DEBUG_DUMP_DOT_DIR");
    if (folder.isEmpty())
        return;
    static std::atomic<int> dumps{0};
    const QByteArray name = folder + "/quillbox-refused-" +
                            QByteArray::number(QCoreApplication::applicationPid()) + '-' +
                            QByteArray::number(++dumps) + ".dot";
    const GCharPtr dot(gst_debug_bin_to_dot_data(GST_BIN(pipeline), GST_DEBUG_GRAPH_SHOW_ALL));
    QFile file(QFile::decodeName(name));
    if (!dot || !file.open(QIODevice::WriteOnly) || file.write(dot.get()) < 0) {
        qCDebug(lcMedia, "the pipeline graph of \"%s\" could not be written to %s",
                path.constData(), name.constData());
        return;
    }
    qCDebug(lcMedia, "the pipeline graph of \"%s\" is in %s", path.constData(), name.constData());
}

std::int64_t toMs(std::int64_t ns) {
    return ns / 1000000;
}

} // namespace

std::unique_ptr<GstPlaybackDevice> GstPlaybackDevice::open(const QByteArray &path,
                                                           const PlaybackOptions &options,
                                                           MediaService::Result &result) {
    result = MediaService::CannotOpen;
    QByteArray reason;
    std::unique_ptr<MediaSource> source = MediaSource::open(path, reason);
    if (!source) {
        qCWarning(lcMedia, "cannot play \"%s\": %s", path.constData(), reason.constData());
        return nullptr;
    }
    // Each try plays on a pipeline of its own: one that has failed is not reused. A missing
    // plugin is the most useful reason any try gives; otherwise the last try's reason is told.
    // A sound output that has gone away since it was last used fails the try that uses it: the
    // file is tried once more, on the silent output where the sound output is still away.
    reason.clear();
    bool soundRetried = false;
    for (;;) {
        std::unique_ptr<GstPlaybackDevice> device(
            new GstPlaybackDevice(path, source->kind(), options));
        preferMpg123(!source->lowRateMpegAudio());
        if (!device->pipeline_) {
            device->refusal_ = "GStreamer's playbin, uridecodebin, audioconvert or audioresample "
                               "element is missing";
        } else if (device->preroll(*source)) {
            device->source_ = std::move(source);
            result = MediaService::Ok;
            return device;
        } else if (device->guard_.breached()) {
            device->refusal_ = kNamesOtherPlaces; // whichever error its fall posted first
        }
        if (device->pipeline_)
            dumpRefusedPipeline(path, device->pipeline_.get());
        if (!reason.startsWith(kMissingPlugin))
            reason = device->refusal_;
        if (device->soundOutputFailed_ && !soundRetried) {
            qCWarning(lcMedia, "the sound output failed while \"%s\" was opened: %s",
                      path.constData(), device->refusal_.constData());
            soundOutputLost();
            soundRetried = true;
            continue;
        }
        if (!source->fallBack())
            break;
    }
    qCWarning(lcMedia, "cannot play \"%s\": %s", path.constData(), reason.constData());
    return nullptr;
}

GstPlaybackDevice::GstPlaybackDevice(const QByteArray &name, MediaKind kind,
                                     const PlaybackOptions &options)
    : name_(name), kind_(kind), soundOnly_(!mayHavePictures(kind)),
      picture_(options.videoWindows && !soundOnly_) {
    soundSink_ = makeAudioSink(options.silentAudio);
    if (soundOnly_) {
        pipeline_.reset(makeSoundOnlyPipeline(soundSink_));
        if (pipeline_) {
            gst_object_ref_sink(pipeline_.get());
            bus_.reset(gst_element_get_bus(pipeline_.get()));
        }
        return;
    }
    pipeline_.reset(gst_element_factory_make("playbin", nullptr));
    if (!pipeline_) {
        gst_object_unref(gst_object_ref_sink(soundSink_));
        soundSink_ = nullptr;
        return;
    }
    gst_object_ref_sink(pipeline_.get());
    bus_.reset(gst_element_get_bus(pipeline_.get()));
    guint flags = 0;
    g_object_get(pipeline_.get(), "flags", &flags, nullptr);
    flags = (flags | kPlayFlagNativeVideo) &
            ~(kPlayFlagText | kPlayFlagSoftVolume | kPlayFlagSoftColorBalance);
    g_object_set(pipeline_.get(), "audio-sink", soundSink_, "video-sink", picture_.sink(), "flags",
                 flags, nullptr);
}

bool GstPlaybackDevice::preroll(const MediaSource &source) {
    const QByteArray uri = source.uri();
    if (uri.isEmpty())
        return false;
    uri_ = uri;
    // The element that takes the URI: playbin, or the sound-only pipeline's decoder.
    GstElement *uriElement = soundOnly_ ? soundOnlyDecoder(pipeline_.get()) : pipeline_.get();
    // The source outlives the pipeline: the device owns both and stops the pipeline first.
    g_signal_connect(uriElement, "source-setup",
                     G_CALLBACK(+[](GstElement *, GstElement *element, gpointer data) {
                         static_cast<const MediaSource *>(data)->setUpElement(element);
                     }),
                     const_cast<MediaSource *>(&source));
    guard_.watch(pipeline_.get(), uri);
    g_object_set(uriElement, "uri", uri.constData(), nullptr);
    if (gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        // The error that made the change fail is on the bus already.
        refusal_ = "it could not be started";
        readRefusal(0);
        return false;
    }
    if (!readRefusal(kPrerollTimeout))
        return false;

    gint audioStreams = 0;
    gint videoStreams = 0;
    if (soundOnly_)
        audioStreams = soundOnlyHasSound(pipeline_.get()) ? 1 : 0;
    else
        g_object_get(pipeline_.get(), "n-audio", &audioStreams, "n-video", &videoStreams, nullptr);
    gint64 duration = 0;
    if (audioStreams + videoStreams == 0) {
        refusal_ = "it holds no sound or picture";
        return false;
    }
    picture_.prerolled(pipeline_.get(), videoStreams > 0);
    if (!gst_element_query_duration(pipeline_.get(), GST_FORMAT_TIME, &duration) || duration <= 0)
        duration = discoveredDuration();
    if (duration <= 0) {
        refusal_ = "its length cannot be found";
        return false;
    }
    durationNs_ = duration;

    if (kind_ == MediaKind::MpegProgram) {
        gint64 start = 0;
        if (gst_element_query_position(pipeline_.get(), GST_FORMAT_TIME, &start) && start > 0)
            startOffsetNs_ = start;
    }
    return true;
}

// Waits up to `timeout` for the preroll to finish. False when it failed, with the reason in
// refusal_: the missing plugins the pipeline asked for, else GStreamer's error, else the wait
// that ran out.
bool GstPlaybackDevice::readRefusal(GstClockTime timeout) {
    const GstClockTime deadline = gst_util_get_timestamp() + timeout;
    QByteArray missing;
    for (;;) {
        const GstClockTime now = gst_util_get_timestamp();
        const GstMessagePtr message(gst_bus_timed_pop_filtered(
            bus_.get(), now < deadline ? deadline - now : 0,
            GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ELEMENT)));
        if (!message) {
            if (timeout > 0)
                refusal_ = "it did not open within " +
                           QByteArray::number(qint64(timeout / GST_SECOND)) + " s";
            break;
        }
        if (GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_ASYNC_DONE)
            return true;
        if (GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_ELEMENT) {
            // Posted before the error it leads to; its description names the plugin's job.
            if (gst_is_missing_plugin_message(message.get())) {
                if (namesOtherPlaces(message.get())) {
                    refusal_ = kNamesOtherPlaces;
                    return false;
                }
                const GCharPtr description(
                    gst_missing_plugin_message_get_description(message.get()));
                if (!missing.isEmpty())
                    missing += ", ";
                missing += description.get();
            }
            continue;
        }
        logErrorDetails(name_, message.get());
        GError *error = nullptr;
        gst_message_parse_error(message.get(), &error, nullptr);
        refusal_ = error ? QByteArray(error->message) : QByteArray("GStreamer reported an error");
        g_clear_error(&error);
        soundOutputFailed_ = fromSoundOutput(message.get());
        break;
    }
    if (!missing.isEmpty())
        refusal_ = kMissingPlugin + missing;
    return false;
}

// Through the decoder, the pipeline knows no duration for some MP3 files without a VBR header
// (mpegaudioparse has not yet estimated one); the parsers alone, as the discoverer runs them,
// do. Asked only when the pipeline does not know.
std::int64_t GstPlaybackDevice::discoveredDuration() const {
    const std::unique_ptr<GstDiscoverer, GstUnref<g_object_unref>> discoverer(
        gst_discoverer_new(5 * GST_SECOND, nullptr));
    const std::unique_ptr<GstDiscovererInfo, GstUnref<g_object_unref>> info(
        discoverer ? gst_discoverer_discover_uri(discoverer.get(), uri_.constData(), nullptr)
                   : nullptr);
    return info && gst_discoverer_info_get_result(info.get()) == GST_DISCOVERER_OK
               ? std::int64_t(gst_discoverer_info_get_duration(info.get()))
               : 0;
}

void GstPlaybackDevice::poll() {
    while (const GstMessagePtr message{gst_bus_pop(bus_.get())}) {
        switch (GST_MESSAGE_TYPE(message.get())) {
        case GST_MESSAGE_ERROR:
            logErrorDetails(name_, message.get());
            if (lostSoundSink_ && gst_object_has_as_ancestor(GST_MESSAGE_SRC(message.get()),
                                                             GST_OBJECT(lostSoundSink_.get())))
                break; // more of what the lost sound output had to say
            if (fromSoundOutput(message.get())) {
                playOnWithoutSound(message.get());
                break;
            }
            // After any other error playback cannot go on: the device stands at the end.
            [[fallthrough]];
        case GST_MESSAGE_EOS:
            atEnd_ = true;
            seekHeld_ = seekPending_ = false;
            break;
        case GST_MESSAGE_ASYNC_DONE:
            seekPending_ = false; // the sought position has prerolled
            break;
        case GST_MESSAGE_DURATION_CHANGED: {
            gint64 duration = 0;
            if (gst_element_query_duration(pipeline_.get(), GST_FORMAT_TIME, &duration) &&
                duration > 0)
                durationNs_ = duration;
            break;
        }
        default:
            break;
        }
    }
    picture_.poll();
}

bool GstPlaybackDevice::fromSoundOutput(GstMessage *message) const {
    return isSoundOutput(soundSink_) &&
           gst_object_has_as_ancestor(GST_MESSAGE_SRC(message), GST_OBJECT(soundSink_));
}

// The sound server went away (or the sound device was unplugged): the song goes on from where
// it stood, on the silent sink that keeps time, and later devices ask for the sound output anew.
void GstPlaybackDevice::playOnWithoutSound(GstMessage *error) {
    GError *gerror = nullptr;
    gst_message_parse_error(error, &gerror, nullptr);
    qCWarning(lcMedia,
              "the sound output went away while \"%s\" played (%s): playing on without "
              "sound; the next file opened tries the sound output again",
              name_.constData(), gerror ? gerror->message : "no reason given");
    g_clear_error(&gerror);
    soundOutputLost();

    untouched_ = false;
    const std::int64_t keptNs = currentPositionNs();
    const bool wasPlaying = GST_STATE_TARGET(pipeline_.get()) == GST_STATE_PLAYING;
    lostSoundSink_.reset(GST_ELEMENT(gst_object_ref(soundSink_)));
    gst_element_set_state(pipeline_.get(), GST_STATE_READY);
    soundSink_ = makeAudioSink(true);
    if (soundOnly_)
        replaceSoundOnlySink(pipeline_.get(), soundSink_);
    else
        g_object_set(pipeline_.get(), "audio-sink", soundSink_, nullptr);
    gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED);
    if (gst_element_get_state(pipeline_.get(), nullptr, nullptr, kPrerollTimeout) ==
        GST_STATE_CHANGE_FAILURE) {
        atEnd_ = true;
        return;
    }
    if (keptNs > 0)
        sendSeek(keptNs);
    if (wasPlaying) {
        seekHeld_ = false;
        gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING);
    }
}

void GstPlaybackDevice::play() {
    poll();
    if (atEnd_)
        return;
    untouched_ = false;
    seekHeld_ = false;
    positionSampledAt_.reset();
    settleSeek();
    gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING);
    picture_.playing(name_);
}

void GstPlaybackDevice::pause() {
    poll();
    positionSampledAt_.reset();
    settleSeek();
    gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED);
}

void GstPlaybackDevice::settleSeek() {
    // Once the sought position has prerolled, a later state change must not be taken for it.
    if (seekPending_ &&
        gst_element_get_state(pipeline_.get(), nullptr, nullptr, 0) != GST_STATE_CHANGE_ASYNC)
        seekPending_ = false;
}

void GstPlaybackDevice::seek(std::int64_t ms) {
    poll();
    const std::int64_t target = std::clamp<std::int64_t>(ms, 0, toMs(durationNs_)) * GST_MSECOND;
    // Every open is followed by a seek to the start before it plays. The device prerolled
    // there: flushing and prerolling the same start again would only put off the first sound
    // and picture (by a tenth of a second on a video, more on a song's soundfont).
    if (untouched_ && target == 0 && !atEnd_) {
        seekHeld_ = true;
        seekTargetNs_ = lastPositionNs_ = 0;
        positionSampledAt_.reset();
        return;
    }
    untouched_ = false;
    gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED);
    if (target >= durationNs_ - GST_MSECOND) {
        atEnd_ = true;
        seekHeld_ = seekPending_ = false;
        return;
    }
    atEnd_ = false;
    sendSeek(target);
}

// Seeks the paused pipeline to `target` (stream time from zero); the device then stands there
// until it plays.
void GstPlaybackDevice::sendSeek(std::int64_t target) {
    // auparse turns a seek without a stop into an immediate end of stream.
    const bool explicitStop = kind_ == MediaKind::Au;
    GstEvent *event = gst_event_new_seek(
        1.0, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
        GST_SEEK_TYPE_SET, target + startOffsetNs_,
        explicitStop ? GST_SEEK_TYPE_SET : GST_SEEK_TYPE_NONE,
        explicitStop ? durationNs_ + startOffsetNs_ : gint64(GST_CLOCK_TIME_NONE));
    seekPending_ = gst_element_send_event(pipeline_.get(), event);
    seekHeld_ = seekPending_;
    seekTargetNs_ = target;
    lastPositionNs_ = target;
    positionSampledAt_.reset();
}

std::int64_t GstPlaybackDevice::lengthMs() {
    poll();
    return toMs(durationNs_);
}

std::int64_t GstPlaybackDevice::positionMs() {
    poll();
    return toMs(currentPositionNs());
}

std::int64_t GstPlaybackDevice::currentPositionNs() {
    if (atEnd_)
        return durationNs_;
    // Until it plays again, a sought device stands exactly where it was asked to, though some
    // demuxers land a few milliseconds before (auparse).
    if (seekHeld_)
        return seekTargetNs_;
    if (seekPending_) {
        // A flushing seek makes the pipeline lose its state until the new position has
        // prerolled: till then the sinks know no position, and the target is the answer.
        if (gst_element_get_state(pipeline_.get(), nullptr, nullptr, 0) == GST_STATE_CHANGE_ASYNC)
            return seekTargetNs_;
        seekPending_ = false;
    }
    const auto now = std::chrono::steady_clock::now();
    if (positionSampledAt_ && now - *positionSampledAt_ < kPositionSampleLife)
        return lastPositionNs_;
    gint64 position = 0;
    if (gst_element_query_position(pipeline_.get(), GST_FORMAT_TIME, &position))
        lastPositionNs_ = std::clamp<std::int64_t>(position - startOffsetNs_, 0, durationNs_);
    positionSampledAt_ = now;
    return lastPositionNs_;
}

void GstPlaybackDevice::bindWindow(std::uint64_t handle) {
    poll();
    picture_.bind(handle);
}

void GstPlaybackDevice::fillWindow() {
    poll();
    picture_.fill();
}

} // namespace quillbox
