#include "platform/desktop/command_line.h"

namespace quillbox {

QString commandLineText(const QStringList &arguments) {
    return arguments.mid(1).join(u' ');
}

} // namespace quillbox
