#include "media/media_channel.h"

#include "text/numbers.h"

#include <QFile>

namespace quillbox {

MediaChannel::MediaChannel(MediaService &service)
    : replyArea(kReplyLength, QChar(0)), service_(service) {}

void MediaChannel::play() {
    send(QStringLiteral("play ") + deviceName);
}

void MediaChannel::pause() {
    send(QStringLiteral("pause ") + deviceName);
}

void MediaChannel::close() {
    if (deviceName.isEmpty())
        return;
    send(QStringLiteral("close ") + deviceName);
    deviceName.clear();
}

void MediaChannel::seek(std::int32_t ms) {
    send(QStringLiteral("seek ") + deviceName + QStringLiteral(" to ") + QString::number(ms));
}

void MediaChannel::setVolume(std::int16_t level) {
    send(QStringLiteral("set ") + deviceName + QStringLiteral(" volume ") + QString::number(level));
}

std::int32_t MediaChannel::length() {
    return queryNumber(QStringLiteral("status ") + deviceName + QStringLiteral(" length"));
}

std::int32_t MediaChannel::position() {
    return queryNumber(QStringLiteral("status ") + deviceName + QStringLiteral(" position"));
}

void MediaChannel::send(const QString &command) {
    // Paths are never pushed through a narrower code page: encodeName gives the bytes the file
    // system uses, so every file that exists can be named.
    QByteArray area = QFile::encodeName(replyArea);
    area.resize(std::max<qsizetype>(area.size(), kReplyLength + 1), '\0');
    service_.sendString(QFile::encodeName(command), area.data(), kReplyLength);

    QString back = QFile::decodeName(QByteArray(area.constData(), kReplyLength));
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
