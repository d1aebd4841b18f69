#include "media/file_lookup.h"

#include "text/file_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillbox {

namespace {

bool isRegularFile(const QByteArray &name) {
    struct stat info {};
    return !name.isEmpty() && ::stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

bool isOrdinaryFile(const QString &path) {
    const QStringView fileName = QStringView(path).sliced(path.lastIndexOf(u'/') + 1);
    return !fileName.startsWith(u'.') && isRegularFile(fileNameBytes(path));
}

std::unique_ptr<QFile> openOrdinaryFile(const QString &path) {
    return openRegularFile(fileNameBytes(path));
}

std::unique_ptr<QFile> openRegularFile(const QByteArray &name) {
    if (!isRegularFile(name))
        return nullptr;
    // Non-blocking for the open alone: a file swapped for a pipe after the check must not hang
    // the player. Reads of an ordinary file never block on it anyway.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

} // namespace quillbox
