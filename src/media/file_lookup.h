#pragma once

#include <QString>

namespace quillbox {

// True when `path` names an existing ordinary file the player may open. Directories count as
// absent, and so do hidden files (on Linux: names that start with a dot). The path is taken
// literally: wildcard characters are ordinary characters of a file name here.
bool isOrdinaryFile(const QString &path);

} // namespace quillbox
