#include "media/media_channel.h"

#include "media/command_vocabulary.h"
#include "text/file_names.h"
#include "text/numbers.h"

#include <QFile>

namespace quillbox {

using Action = MediaCommand::Action;

MediaChannel::MediaChannel(MediaService &service)
    : replyArea(kReplyLength, QChar(0)), service_(service) {}

void MediaChannel::open(const QString &path) {
    deviceName = deviceNameFor(path);
    send(composeMediaCommand(Action::Open, deviceName));
}

void MediaChannel::close() {
    if (deviceName.isEmpty())
        return;
    send(composeMediaCommand(Action::Close, deviceName));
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
    return queryNumber(composeMediaCommand(Action::StatusLength, deviceName));
}

std::int32_t MediaChannel::position() {
    return queryNumber(composeMediaCommand(Action::StatusPosition, deviceName));
}

void MediaChannel::send(const QString &command) {
    // Paths are never pushed through a narrower code page: they go as the bytes the file
    // system uses (file_names.h), so every file that exists can be named.
    QByteArray area = fileNameBytes(replyArea);
    area.resize(std::max<qsizetype>(area.size(), kReplyLength + 1), '\0');
    service_.sendString(fileNameBytes(command), area.data(), kReplyLength);

    QString back = fileNameText(QByteArrayView(area.constData(), kReplyLength));
    back.truncate(kReplyLength);
    replyArea = back.leftJustified(kReplyLength, QLatin1Char(' '));
}

QString MediaChannel::reply() const {
    const qsizetype end = replyArea.indexOf(QChar(0));
    return end < 0 ? replyArea : replyArea.left(end);
}

std::int32_t MediaChannel::queryNumber(const QString &command) {
    send(command);
    return wholeNumber(parseLeadingNumber(replyArea));
}

} // namespace quillbox
