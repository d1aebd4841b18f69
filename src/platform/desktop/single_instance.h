#pragma once

#include <QString>

namespace quillbox {

// One running player per user. The lock is an advisory lock (flock) on a file in the user's
// runtime folder: the kernel drops it when its holder ends in any way, so a player that was
// killed or crashed never blocks the next start, and there is no stale file to judge.
class SingleInstanceLock {
public:
    // The lock file in the user's runtime folder ($XDG_RUNTIME_DIR, or the toolkit's private
    // fallback folder when that is unset).
    static QString defaultPath();

    explicit SingleInstanceLock(QString path = defaultPath());
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

    // Takes the lock when it is free. True when another process (or another lock object) holds
    // it. A lock file that cannot be created at all counts as no other instance: a read-only
    // runtime folder must not stop the player.
    bool anotherInstanceRunning();
    // Gives the lock up (also done by the destructor and, by the kernel, at any exit).
    void release();

private:
    QString path_;
    int fd_ = -1;
};

} // namespace quillbox
