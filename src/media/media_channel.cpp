/*
 * Composes one command text per player operation, sends it with MediaService::sendString and
 * copies the reply into replyArea, dropping the result code. deviceName, set by open and cleared
 * by close, names the device in every command; status commands are cached per name.
 */
#include "media/media_channel.h"

#include "media/command_vocabulary.h"
#include "text/file_names.h"
#include "text/numbers.h"

#include <algorithm>

namespace quillbox {

using Action = MediaCommand::Action;

MediaChannel::MediaChannel(MediaService &service)
    : replyArea(kReplyLength, QChar(0)), service_(service), area_(kReplyLength + 1, '\0') {
    // Both names start empty, so only the emptiness test in statusCommand makes this call compose.
    statusCommand(Action::StatusLength); // the commands while nothing is open
}

void MediaChannel::open(const QString &path) {
    deviceName = deviceNameFor(path);
    send(composeMediaCommand(Action::Open, deviceName));
}

void MediaChannel::close() {
    if (deviceName.isEmpty())
        return;
    send(composeMediaCommand(Action::Close, deviceName));
    // Cleared only after sending, so the close command still names the device.
    deviceName.clear();
}

void MediaChannel::play() {
    send(composeMediaCommand(Action::Play, deviceName));
}

void MediaChannel::pause() {
    send(composeMediaCommand(Action::Pause, deviceName));
}

void MediaChannel::seek(std::int32_t ms) {
    send(composeMediaCommand(Action::Seek, deviceName, ms));
}

void MediaChannel::setVolume(std::int16_t level) {
    send(composeMediaCommand(Action::SetVolume, deviceName, level));
}

void MediaChannel::setMillisecondsFormat() {
    send(composeMediaCommand(Action::SetMilliseconds, deviceName));
}

void MediaChannel::bindWindow(std::uint64_t handle) {
    send(composeMediaCommand(Action::WindowHandle, deviceName, std::int64_t(handle)));
}

void MediaChannel::putDestination() {
    send(composeMediaCommand(Action::PutDestination, deviceName));
}

std::int32_t MediaChannel::length() {
    return queryNumber(statusCommand(Action::StatusLength));
}

std::int32_t MediaChannel::position() {
    return queryNumber(statusCommand(Action::StatusPosition));
}

const QByteArray &MediaChannel::statusCommand(Action action) {
    // After open of a new path statusDevice_ still holds the old name, so both commands are
    // rebuilt once, then reused.
    if (statusDevice_ != deviceName || lengthCommand_.isEmpty()) {
        statusDevice_ = deviceName;
        lengthCommand_ = fileNameBytes(composeMediaCommand(Action::StatusLength, deviceName));
        positionCommand_ = fileNameBytes(composeMediaCommand(Action::StatusPosition, deviceName));
    }
    return action == Action::StatusLength ? lengthCommand_ : positionCommand_;
}

void MediaChannel::send(const QString &command) {
    // Paths are never pushed through a narrower code page: they go as the bytes the file
    // system uses (file_names.h), so every file that exists can be named.
    send(fileNameBytes(command));
}

void MediaChannel::send(const QByteArray &command) {
    // Only kReplyLength of the kReplyLength + 1 bytes are offered, so the last one stays NUL.
    service_.sendString(command, area_.data(), kReplyLength);

    // Replies are digits, and what follows them in the area was there before: in place, one
    // character a byte, the hot path allocates nothing.
    const char *bytes = area_.constData();
    const bool ascii = std::all_of(bytes, bytes + kReplyLength, [](char b) { return b >= 0; });
    // The fast path overwrites every character, one per byte, NULs and stale bytes included.
    if (ascii && replyArea.size() == kReplyLength) {
        QChar *out = replyArea.data();
        for (int i = 0; i < kReplyLength; ++i)
            out[i] = QChar(uchar(bytes[i]));
        return;
    }
    // A byte above 0x7F may belong to a multi-byte name, so the area is decoded whole; truncating
    // and blank-padding keep exactly kReplyLength characters for the next fast path.
    QString back = fileNameText(QByteArrayView(bytes, kReplyLength));
    back.truncate(kReplyLength);
    replyArea = back.leftJustified(kReplyLength, QLatin1Char(' '));
}

QString MediaChannel::reply() const {
    const qsizetype end = replyArea.indexOf(QChar(0));
    return end < 0 ? replyArea : replyArea.left(end);
}

std::int32_t MediaChannel::queryNumber(const QByteArray &command) {
    send(command);
    // Reads from the start of the whole area, not reply(): bytes after the NUL are earlier text.
    return wholeNumber(parseLeadingNumber(replyArea));
}

} // namespace quillbox
