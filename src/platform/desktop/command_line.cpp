/*
 * Joins argv[1] to argv[argc-1] with single blanks as raw bytes, then turns the bytes into text
 * once through fileNameText.
 */
#include "platform/desktop/command_line.h"

#include "text/file_names.h"

#include <QByteArray>

namespace quillbox {

QString commandLineText(int argc, const char *const *argv) {
    QByteArray joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            joined += ' ';
        joined += argv[i];
    }
    return fileNameText(joined);
}

} // namespace quillbox
