#pragma once

#include "media/media_service.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <cstring>
#include <functional>

namespace quillbox::testing {

// A scripted media service: records every command text and answers from a table of replies
// (exact command text -> reply), or through a function for replies that change over time.
// Commands without a scripted reply get an empty one.
class FakeMediaService : public MediaService {
public:
    QList<QByteArray> commands;
    QMap<QByteArray, QByteArray> replies;
    std::function<bool(const QByteArray &command, QByteArray &reply)> responder;

    std::uint32_t sendString(const QByteArray &command, char *reply, int replyLength) override {
        commands.append(command);
        QByteArray answer;
        if (!(responder && responder(command, answer)))
            answer = replies.value(command);
        if (replyLength > 0) {
            const int n = std::min<int>(answer.size(), replyLength - 1);
            std::memcpy(reply, answer.constData(), n);
            reply[n] = '\0';
        }
        return Ok;
    }
};

} // namespace quillbox::testing
