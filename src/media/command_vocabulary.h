#pragma once

#include "media/media_service.h"

#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>

namespace quillbox {

// One command of the media service's vocabulary, taken apart. The views point into the
// command text, so parsing a status query allocates nothing.
struct MediaCommand {
    enum class Action {
        Open,
        Close,
        Play,
        Pause,
        Seek,
        StatusLength,
        StatusPosition,
        SetMilliseconds,
        WindowHandle,
        PutDestination,
        // Sent by the player, unknown to the service: it answers BadKeyword.
        SetVolume,
    };

    Action action = Action::Open;
    // The device name: for a quoted name, the bytes between the first double quote after the
    // verb and the last double quote of the command, so a quote, a blank or any other byte
    // inside a path is part of the name and never a keyword.
    QByteArrayView device;
    // The N of seek (milliseconds, may be negative) and of window (a native window id).
    std::int64_t number = 0;
};

// What follows the keywords of a command.
enum class CommandArgument {
    None,
    Number,       // a whole decimal number, maybe negative
    WindowNumber, // a whole decimal number, not negative
};

// One row of the vocabulary: "<verb> <device> <keywords…> [<argument>]".
struct CommandRow {
    MediaCommand::Action action;
    const char *verb;
    std::array<const char *, 3> keywords; // null after the last
    CommandArgument argument;
    // False for a command the player sends and the service does not know.
    bool understood;
};

// The device name under which a file is opened: its path in double quotes.
QString deviceNameFor(const QString &path);

// The text of a command on the device (a name from deviceNameFor, or empty when nothing is
// open); `number` only for actions that take one.
QString composeMediaCommand(MediaCommand::Action action, const QString &device,
                            std::int64_t number = 0);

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
