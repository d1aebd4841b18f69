#pragma once

#include <QString>

namespace quillbox {

// A file:// URI read as a file manager reads it: "file:///p" and "file://localhost/p" name the
// local path p; percent-encoded bytes are the file name's own bytes, UTF-8 or not (caf%E9.mp3
// is the Latin-1 name), kept as file-name text (text/file_names.h).
struct LocalFile {
    // Empty when the URI names no local file; `why` then says what is wrong with it.
    QString path;
    QString why;
};

// Refuses other schemes, other hosts, an empty path and a path with a NUL byte in it (%00): a
// name cannot hold one, and cutting the name there would open another file.
LocalFile localFileOfUri(const QString &uri);

// The file:// URI of a path given as file-name text, absolute: a relative path is taken from
// the working folder. Every byte of the name that is not plain ASCII is percent-encoded.
QString fileUriOf(const QString &path);

} // namespace quillbox
