#include "platform/gst/media_source.h"

#include "media/file_lookup.h"
#include "platform/gst/fluid_midi_renderer.h"
#include "platform/gst/gst_ptr.h"
#include "platform/gst/midi_audio_source.h"
#include "platform/gst/midi_tempo_rewrite.h"

#include <QFile>
#include <optional>

namespace quillbox {
namespace {

// A standard MIDI file is read whole, and FluidSynth's player holds every event of it in ~50
// bytes: a song this size, packed with notes, costs ~70 MB. Real songs stay far below (a long
// orchestral piece is a few hundred kilobytes).
constexpr qint64 kMaxMidiBytes = 4 * 1024 * 1024;

// The bytes of the range, or nothing when the file cannot give them all.
std::optional<QByteArray> readRange(RiffFile &file, qint64 offset, qint64 size) {
    if (size > kMaxMidiBytes || !file.seek(offset))
        return std::nullopt;
    QByteArray bytes(size, '\0');
    if (file.read(bytes.data(), size) != size)
        return std::nullopt;
    return bytes;
}

} // namespace

std::unique_ptr<MediaSource> MediaSource::open(const QByteArray &path, QByteArray &refusal) {
    refusal = "the file cannot be read";
    // The path's bytes go to the system as they are: no decoding can alter a name that exists.
    std::unique_ptr<QFile> file = openRegularFile(path);
    if (!file)
        return nullptr;

    std::unique_ptr<MediaSource> source(new MediaSource);
    source->path_ = path;
    source->fd_ = file->handle();
    if (!source->file_.openDevice(std::move(file)))
        return nullptr;
    const SniffedMedia &sniffed = source->sniffed_ = sniffMedia(source->file_);
    if (sniffed.waveWithoutData) {
        // Nothing could play it, and wavparse, looking for its data through gigabytes of zeros
        // or holes, would not even say so within the preroll's bound.
        refusal = "its WAVE form holds no sound data";
        return nullptr;
    }

    switch (sniffed.kind) {
    case MediaKind::Midi:
    case MediaKind::RiffMidi: {
        const bool wrapped = sniffed.kind == MediaKind::RiffMidi;
        const std::optional<QByteArray> smf =
            readRange(source->file_, wrapped ? sniffed.dataOffset : 0,
                      wrapped ? sniffed.dataSize : source->file_.size());
        const std::optional<ConstantTempoSong> song =
            smf ? rewriteToConstantTempo(*smf) : std::nullopt;
        if (!song || song->lengthMs <= 0) {
            refusal = "it holds no MIDI song that can be played";
            return nullptr;
        }
        const QByteArrayList soundfonts = systemSoundfonts();
        source->midi_ = FluidMidiRenderer::create(*song, soundfonts);
        if (!source->midi_)
            refusal =
                soundfonts.isEmpty()
                    ? "no General MIDI soundfont in /usr/share/sounds/sf2 (fluid-soundfont-gm)"
                    : "FluidSynth (libfluidsynth3) cannot play it";
        return source->midi_ ? std::move(source) : nullptr;
    }
    case MediaKind::RiffMp3: {
        // The MPEG frames of an "RMP3" form without the RIFF headers before them and the INFO
        // list after them, which a decoder would otherwise scan for frames, noise, and count
        // into the length it estimates from the size.
        auto bytes = std::make_shared<PlayedBytes>();
        return bytes->appendFileRange(source->fd_, sniffed.dataOffset, sniffed.dataSize) &&
                       source->play(std::move(bytes))
                   ? std::move(source)
                   : nullptr;
    }
    case MediaKind::Wave:
        // Behind a hole of gigabytes, wavparse does not reach the data before the preroll gives
        // up: it gets the data behind a plain header instead. A well-made file has no run of
        // zeros between its chunks and plays as it is.
        if (sniffed.dataBehindZeros) {
            source->fellBack_ = true;
            refusal = "its WAVE data has no format chunk before it";
            return source->playPlainWave() ? std::move(source) : nullptr;
        }
        return source;
    default:
        return source;
    }
}

bool MediaSource::play(std::shared_ptr<PlayedBytes> bytes) {
    played_ = std::make_unique<PlayedBytesSource>(std::move(bytes));
    return !played_->uri().isEmpty();
}

QByteArray MediaSource::uri() const {
    if (midi_)
        return "appsrc://";
    if (played_)
        return played_->uri();
    const GCharPtr uri(gst_filename_to_uri(path_.constData(), nullptr));
    return uri ? QByteArray(uri.get()) : QByteArray();
}

void MediaSource::setUpElement(GstElement *element) const {
    if (midi_)
        feedFromRenderer(element, midi_);
}

bool MediaSource::fallBack() {
    // A WAVE file that wavparse cannot read whole gets a second chance as its data behind a
    // plain header; one holding MPEG audio (format 0x50 or 0x55), for which wavparse leaves the
    // length to the MPEG parser, as its bare frames.
    if (fellBack_ || sniffed_.kind != MediaKind::Wave)
        return false;
    fellBack_ = true;
    return playPlainWave();
}

bool MediaSource::playPlainWave() {
    const QByteArray waveHeader = plainWaveHeader(sniffed_);
    if (waveHeader.isEmpty())
        return false;
    const quint16 formatTag = waveFormatTag(sniffed_);
    auto bytes = std::make_shared<PlayedBytes>();
    if (formatTag != 0x50 && formatTag != 0x55)
        bytes->appendBytes(waveHeader);
    return bytes->appendFileRange(fd_, sniffed_.dataOffset, sniffed_.dataSize) &&
           play(std::move(bytes));
}

} // namespace quillbox
