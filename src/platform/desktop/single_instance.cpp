/*
 * Holds an exclusive non-blocking flock on one file through an open descriptor, fd_, which is -1
 * while unheld; anotherInstanceRunning opens and locks, release unlocks and closes, and the
 * destructor calls release.
 */
#include "platform/desktop/single_instance.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quillbox {

QString SingleInstanceLock::defaultPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/quillbox.lock");
}

SingleInstanceLock::SingleInstanceLock(QString path) : path_(std::move(path)) {}

SingleInstanceLock::~SingleInstanceLock() {
    release();
}

bool SingleInstanceLock::anotherInstanceRunning() {
    // This object already holds the lock, so no other instance does; the file is not reopened.
    if (fd_ >= 0)
        return false;
    const QByteArray name = QFile::encodeName(path_);
    // Close-on-exec: a helper process the media framework starts must not inherit the lock
    // and keep it after the player has gone.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Only EWOULDBLOCK means another holder; any other flock error counts as no other
        // instance.
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held;
    }
    fd_ = fd;
    return false;
}

void SingleInstanceLock::release() {
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

} // namespace quillbox
