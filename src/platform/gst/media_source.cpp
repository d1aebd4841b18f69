#include "platform/gst/media_source.h"

#include "platform/gst/gst_ptr.h"
#include "platform/gst/midi_tempo_rewrite.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace quillbox {
namespace {

// A standard MIDI file is read whole; nothing that size is a song.
constexpr qint64 kMaxMidiBytes = 16 * 1024 * 1024;

std::unique_ptr<QTemporaryFile> newCopy(const char *suffix) {
    return std::make_unique<QTemporaryFile>(QDir::tempPath() + "/quillbox-XXXXXX" +
                                            QLatin1String(suffix));
}

std::unique_ptr<QTemporaryFile> writeCopy(QByteArrayView bytes, const char *suffix) {
    auto copy = newCopy(suffix);
    if (!copy->open() || copy->write(bytes.data(), bytes.size()) != bytes.size() || !copy->flush())
        return nullptr;
    return copy;
}

// The bytes of the range, or nothing when the file cannot give them all.
std::optional<QByteArray> readRange(RiffFile &file, qint64 offset, qint64 size) {
    if (size > kMaxMidiBytes || !file.seek(offset))
        return std::nullopt;
    QByteArray bytes(size, '\0');
    if (file.read(bytes.data(), size) != size)
        return std::nullopt;
    return bytes;
}

// A header, then a range of the file: the MPEG frames of an "RMP3" form without the RIFF
// headers before them and the INFO list after them (which a decoder would otherwise scan for
// frames, noise, and count into the length it estimates from the file size); or a WAVE file's
// data behind a plain header.
std::unique_ptr<QTemporaryFile> copyRange(RiffFile &file, const QByteArray &header, qint64 offset,
                                          qint64 size, const char *suffix) {
    auto copy = newCopy(suffix);
    if (!copy->open() || copy->write(header) != header.size() || !file.seek(offset))
        return nullptr;
    QByteArray block(1 << 16, '\0');
    while (size > 0) {
        const qint64 got = file.read(block.data(), std::min<qint64>(size, block.size()));
        if (got <= 0 || copy->write(block.constData(), got) != got)
            return nullptr;
        size -= got;
    }
    return copy->flush() ? std::move(copy) : nullptr;
}

} // namespace

std::unique_ptr<MediaSource> MediaSource::open(const QByteArray &path) {
    // The path's bytes go to the system as they are: no decoding can alter a name that exists.
    struct stat info {};
    if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }

    std::unique_ptr<MediaSource> source(new MediaSource);
    source->path_ = path;
    if (!source->file_.openDevice(std::move(file)))
        return nullptr;
    const SniffedMedia &sniffed = source->sniffed_ = sniffMedia(source->file_);

    switch (sniffed.kind) {
    case MediaKind::Midi:
    case MediaKind::RiffMidi: {
        const bool wrapped = sniffed.kind == MediaKind::RiffMidi;
        const std::optional<QByteArray> smf =
            readRange(source->file_, wrapped ? sniffed.dataOffset : 0,
                      wrapped ? sniffed.dataSize : source->file_.size());
        const std::optional<ConstantTempoSong> song =
            smf ? rewriteToConstantTempo(*smf) : std::nullopt;
        if (!song || song->lengthMs <= 0)
            return nullptr;
        source->copy_ = writeCopy(song->smf, ".mid");
        return source->copy_ ? std::move(source) : nullptr;
    }
    case MediaKind::RiffMp3:
        source->copy_ = copyRange(source->file_, {}, sniffed.dataOffset, sniffed.dataSize, ".mp3");
        return source->copy_ ? std::move(source) : nullptr;
    default:
        return source;
    }
}

QByteArray MediaSource::uri() const {
    const QByteArray played = copy_ ? QFile::encodeName(copy_->fileName()) : path_;
    const GCharPtr uri(gst_filename_to_uri(played.constData(), nullptr));
    return uri ? QByteArray(uri.get()) : QByteArray();
}

bool MediaSource::fallBack() {
    // A WAVE file that wavparse cannot read whole gets a second chance as a plain copy; one
    // holding MPEG audio (format 0x50 or 0x55), for which wavparse leaves the length to the
    // MPEG parser, as its bare frames.
    if (fellBack_ || sniffed_.kind != MediaKind::Wave)
        return false;
    fellBack_ = true;
    const QByteArray waveHeader = plainWaveHeader(sniffed_);
    if (waveHeader.isEmpty())
        return false;
    const quint16 formatTag = waveFormatTag(sniffed_);
    const bool mpeg = formatTag == 0x50 || formatTag == 0x55;
    copy_ = copyRange(file_, mpeg ? QByteArray() : waveHeader, sniffed_.dataOffset,
                      sniffed_.dataSize, mpeg ? ".mp3" : ".wav");
    return copy_ != nullptr;
}

} // namespace quillbox
