#include "player/open_media.h"

#include "media/carried_tags.h"
#include "media/file_lookup.h"
#include "media/id3v1_tag.h"
#include "media/open_file_error.h"
#include "media/riff_info.h"

#include <QFile>

namespace quillbox {

namespace {

QByteArray readTail(const QString &path) {
    const std::unique_ptr<QFile> file = openOrdinaryFile(path);
    if (!file)
        throw OpenFileError("cannot read the file");
    if (file->size() < kId3v1TailSize || !file->seek(file->size() - kId3v1TailSize))
        throw OpenFileError("file shorter than its tag tail");
    const QByteArray tail = file->read(kId3v1TailSize);
    if (tail.size() != kId3v1TailSize)
        throw OpenFileError("tag tail cut short");
    return tail;
}

} // namespace

bool openMedia(const QString &path, MediaChannel &channel, PlayerState &state,
               OpenMediaHost &host) {
    // The previous file's tags go first: a file that is refused, missing or cut short must not
    // show an earlier song's title under its own path.
    state.tags = Tags{};
    if (!isOrdinaryFile(path))
        return false;

    channel.open(path);

    // The length is asked before the time format is set, in the device's default format:
    // only its sign matters here.
    if (channel.length() <= 0) {
        host.showPlainMessage(QStringLiteral("It's not MediaFile"));
        channel.close();
        return false;
    }

    channel.setMillisecondsFormat();

    // Without a video window (handle 0) the device shows the picture in a window of its own.
    const std::uint64_t handle = state.videoMode ? host.showVideoWindow() : 0;
    if (handle != 0) {
        channel.bindWindow(handle);
        channel.putDestination();
    }

    channel.seek(0);
    channel.play();

    readId3v1Tail(readTail(path), state.tags);
    readRiffInfo(path, state.tags);
    readCarriedTags(path, state.tags);
    return true;
}

} // namespace quillbox
