/*
 * Tests SingleInstanceLock on one lock file path. A second holder on the path sees another
 * instance while the first lives, and a release frees the path. An uncreatable path does not block
 * the start, and a flock held by another process counts as a running instance until that process
 * is killed.
 */
#include "platform/desktop/single_instance.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillbox {
namespace {

TEST(SingleInstanceLock, SecondHolderSeesTheFirstUntilItGoes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("quillbox.lock");
    SingleInstanceLock first(path);
    EXPECT_FALSE(first.anotherInstanceRunning());
    {
        SingleInstanceLock second(path);
        EXPECT_TRUE(second.anotherInstanceRunning());
    }
    EXPECT_FALSE(first.anotherInstanceRunning()) << "asking again keeps the lock it holds";
    // After release the path is free again, so a third holder on it finds nobody.
    first.release();
    SingleInstanceLock third(path);
    EXPECT_FALSE(third.anotherInstanceRunning());
}

TEST(SingleInstanceLock, UncreatableLockFileDoesNotStopTheStart) {
    // No lock file can be made in a folder that does not exist, and the answer is then false
    // rather than a refusal to start.
    SingleInstanceLock lock("/nonexistent-folder-of-quillbox/quillbox.lock");
    EXPECT_FALSE(lock.anotherInstanceRunning());
}

// A holder killed outright leaves its lock file behind; the next start must still run.
TEST(SingleInstanceLock, KilledHolderDoesNotBlockTheNextStart) {
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is needed to hold the lock from another process";
    QTemporaryDir dir;
    const QString path = dir.filePath("quillbox.lock");
    QProcess holder;
    holder.start(python, {"-c",
                          "import fcntl, sys, time\n"
                          "f = open(sys.argv[1], 'w')\n"
                          "fcntl.flock(f, fcntl.LOCK_EX)\n"
                          "print('held', flush=True)\n"
                          "time.sleep(60)\n",
                          path});
    // Python prints its line only after flock returns, so waiting for that output makes sure the
    // lock is held before it is checked.
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    {
        SingleInstanceLock lock(path);
        EXPECT_TRUE(lock.anotherInstanceRunning());
    }
    // Killing the process drops its flock but leaves the file, and the next lock on the path must
    // accept that leftover file.
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(10000));
    SingleInstanceLock lock(path);
    EXPECT_FALSE(lock.anotherInstanceRunning());
}

} // namespace
} // namespace quillbox
