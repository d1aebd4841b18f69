/*
 * Replaces each CR LF pair with LF; a lone CR is left as it is.
 */
#include "platform/desktop/line_breaks.h"

namespace quillbox {

QString withLineFeedBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

} // namespace quillbox
