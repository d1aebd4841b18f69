#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

namespace quillbox {

// Paths here are file names as text (text/file_names.h): they reach the file system as the
// bytes they were made from, so a name that is not valid UTF-8 still leads to its file.

// True when `path` names an existing ordinary file the player may open. Directories count as
// absent, and so do hidden files (on Linux: names that start with a dot). The path is taken
// literally: wildcard characters are ordinary characters of a file name here.
bool isOrdinaryFile(const QString &path);

// The ordinary file at `path` (hidden or not) open for reading, or null when it is no ordinary
// file or cannot be opened. Only ordinary files: a directory would open for reading without
// complaint, and a named pipe would wait for a writer that never comes.
std::unique_ptr<QFile> openOrdinaryFile(const QString &path);

// The same for a path given as the file system's bytes.
std::unique_ptr<QFile> openRegularFile(const QByteArray &name);

} // namespace quillbox
