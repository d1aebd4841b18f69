#pragma once

#include "media/command_vocabulary.h"
#include "media/media_service.h"

#include <QString>
#include <cstdint>

namespace quillbox {

// The only way the player talks to the media service. Every operation composes one command
// text of the vocabulary (command_vocabulary.h) naming the open device by deviceName, sends it
// with the reply area replyArea, and ignores the result code. At most one device is open at a
// time.
class MediaChannel {
public:
    static constexpr int kReplyLength = 255;

    explicit MediaChannel(MediaService &service);

    // The full path of the open file in double quotes; empty while nothing is open.
    QString deviceName;
    // Exactly kReplyLength characters: the last reply, then a NUL, then what the area held
    // before, padded with blanks. NUL characters at start.
    QString replyArea;

    // Names the device after the path, then opens it.
    void open(const QString &path);
    // Sends nothing when nothing is open; afterwards deviceName is empty.
    void close();
    void play();
    void pause();
    // The target is sent as it is: neither checked nor clamped.
    void seek(std::int32_t ms);
    void setVolume(std::int16_t level);
    void setMillisecondsFormat();
    // Has a video device draw into a native window.
    void bindWindow(std::uint64_t handle);
    // Stretches the picture over the whole window it draws into.
    void putDestination();
    std::int32_t length();
    std::int32_t position();

    // The reply of the last exchange: replyArea up to its first NUL.
    QString reply() const;

private:
    // One exchange with the service: the command in the file system's encoding, the reply
    // area converted back and assigned at fixed length.
    void send(const QString &command);
    void send(const QByteArray &command);
    std::int32_t queryNumber(const QByteArray &command);
    // The status commands of the device now named, composed again only when the name changes:
    // the tick asks 5-11 of them every 70 ms.
    const QByteArray &statusCommand(MediaCommand::Action action);

    MediaService &service_;
    // The bytes the service writes into: kReplyLength of them and a NUL that stays.
    QByteArray area_;
    QString statusDevice_;
    QByteArray lengthCommand_;
    QByteArray positionCommand_;
};

} // namespace quillbox
