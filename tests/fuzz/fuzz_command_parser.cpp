// Any bytes as a command to the media service: the parser must keep every view inside the
// text, and a command it accepts must come back the same when composed from its parts.

#include "fuzz_check.h"
#include "media/command_vocabulary.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    const quillbox::ParsedCommand parsed = quillbox::parseMediaCommand(text);
    if (parsed.result != quillbox::MediaService::Ok)
        return 0;

    const quillbox::MediaCommand &c = parsed.command;
    check(!c.device.isEmpty());
    check(c.device.data() >= text.data() &&
          c.device.data() + c.device.size() <= text.data() + text.size());
    using Action = quillbox::MediaCommand::Action;
    check(c.action != Action::SetVolume); // the service does not understand it
    if (c.action == Action::WindowHandle)
        check(c.number >= 0);

    // The player names a device by its quoted path; a name holding no quote, sent that way,
    // must come back as the same command. Paths are UTF-8, so only such names can be sent.
    if (c.device.contains('"') || !c.device.isValidUtf8())
        return 0;
    const QString device = quillbox::deviceNameFor(QString::fromUtf8(c.device));
    const QByteArray again = quillbox::composeMediaCommand(c.action, device, c.number).toUtf8();
    const quillbox::ParsedCommand reparsed = quillbox::parseMediaCommand(again);
    check(reparsed.result == quillbox::MediaService::Ok);
    check(reparsed.command.action == c.action);
    check(reparsed.command.device == c.device);
    check(reparsed.command.number == c.number);
    return 0;
}
