#include "media/file_lookup.h"

#include <QFileInfo>

namespace quillbox {

bool isOrdinaryFile(const QString &path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && !info.fileName().startsWith(QLatin1Char('.'));
}

} // namespace quillbox
