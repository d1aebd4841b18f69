#pragma once

#include "media/media_service.h"

#include <QByteArrayView>
#include <cstdint>

namespace quillbox {

// One command of the media service's vocabulary, taken apart. The views point into the
// command text, so parsing a status query allocates nothing.
struct MediaCommand {
    enum class Action {
        Open,            // open "path"
        Close,           // close "path"
        Play,            // play "path"
        Pause,           // pause "path"
        Seek,            // seek "path" to N
        StatusLength,    // status "path" length
        StatusPosition,  // status "path" position
        SetMilliseconds, // set "path" time format milliseconds (or ms)
        WindowHandle,    // window "path" handle N
        PutDestination,  // put "path" destination
    };

    Action action = Action::Open;
    // The device name: for a quoted name, the bytes between the first double quote after the
    // verb and the last double quote of the command, so a quote, a blank or any other byte
    // inside a path is part of the name and never a keyword.
    QByteArrayView device;
    // The N of seek (milliseconds, may be negative) and of window (a native window id).
    std::int64_t number = 0;
};

struct ParsedCommand {
    MediaService::Result result = MediaService::Ok;
    MediaCommand command;
};

// Verbs and keywords are matched without regard to case; blanks and tabs separate them.
// An unknown verb gives UnknownCommand; an unknown, missing or extra keyword (such as the
// volume of "set … volume 0") gives BadKeyword; a number that is not a whole decimal number
// gives BadNumber; a command without a device name gives NoSuchDevice.
ParsedCommand parseMediaCommand(QByteArrayView text);

} // namespace quillbox
