#pragma once

#include "fuzz_check.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

// Writing a file per input costs more than reading the bytes, so a target sends one input in
// eight (chosen by its size) down the file's road as well, and checks that both roads agree.
inline bool takesTheFileRoad(std::size_t size) {
    return size % 8 == 0;
}

// Writes the input to this process's scratch file, named `stem` plus the pid, and returns its
// path. /dev/shm keeps it in memory where there is one.
inline const QString &writeScratchFile(const char *stem, const std::uint8_t *data,
                                       std::size_t size) {
    static const QString path =
        (QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                   : QDir::tempPath()) +
        QStringLiteral("/%1_%2").arg(QLatin1String(stem)).arg(::getpid());
    static const QByteArray nativePath = QFile::encodeName(path);
    std::FILE *out = std::fopen(nativePath.constData(), "wb");
    check(out != nullptr);
    check(std::fwrite(data, 1, size, out) == size);
    std::fclose(out);
    return path;
}
