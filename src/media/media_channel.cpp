#include "media_channel.h"

#include "platform/numbers.h"

#include <QFile>

namespace quillbox {

MediaChannel::MediaChannel(MediaService &service)
    : ReplyBuffer(kReplyLength, QChar(0)), service_(service) {}

void MediaChannel::PlayMedia() {
    send(QStringLiteral("play ") + MediaAlias);
}

void MediaChannel::PauseMedia() {
    send(QStringLiteral("pause ") + MediaAlias);
}

void MediaChannel::CloseMedia() {
    if (MediaAlias.isEmpty())
        return;
    send(QStringLiteral("close ") + MediaAlias);
    MediaAlias.clear();
}

void MediaChannel::SeekMedia(std::int32_t ms) {
    send(QStringLiteral("seek ") + MediaAlias + QStringLiteral(" to ") + QString::number(ms));
}

void MediaChannel::SetMediaVolume(std::int16_t level) {
    send(QStringLiteral("set ") + MediaAlias + QStringLiteral(" volume ") + QString::number(level));
}

std::int32_t MediaChannel::MediaLength() {
    return queryNumber(QStringLiteral("status ") + MediaAlias + QStringLiteral(" length"));
}

std::int32_t MediaChannel::MediaPosition() {
    return queryNumber(QStringLiteral("status ") + MediaAlias + QStringLiteral(" position"));
}

void MediaChannel::send(const QString &command) {
    // Paths are never pushed through a narrower code page: encodeName gives the bytes the file
    // system uses, so every file that exists can be named.
    QByteArray area = QFile::encodeName(ReplyBuffer);
    area.resize(std::max<qsizetype>(area.size(), kReplyLength + 1), '\0');
    service_.sendString(QFile::encodeName(command), area.data(), kReplyLength);

    QString back = QFile::decodeName(QByteArray(area.constData(), kReplyLength));
    back.truncate(kReplyLength);
    ReplyBuffer = back.leftJustified(kReplyLength, QLatin1Char(' '));
}

QString MediaChannel::reply() const {
    const qsizetype end = ReplyBuffer.indexOf(QChar(0));
    return end < 0 ? ReplyBuffer : ReplyBuffer.left(end);
}

std::int32_t MediaChannel::queryNumber(const QString &command) {
    send(command);
    return wholeNumber(parseLeadingNumber(ReplyBuffer));
}

} // namespace quillbox
