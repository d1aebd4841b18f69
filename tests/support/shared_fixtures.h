#pragma once

#include <QDir>
#include <QString>
#include <cstdlib>

namespace quillbox::testing {

// The folder of real-world files made by others, beside the clone; empty when it is absent
// (tests that need it skip with a message).
inline QString sharedFixturesDir() {
    const char *dir = std::getenv("QUILLBOX_SHARED_FIXTURES");
    if (!dir || !QDir(QString::fromLocal8Bit(dir)).exists())
        return {};
    return QDir(QString::fromLocal8Bit(dir)).absolutePath();
}

// The project's own committed fixtures (tests/fixtures).
inline QString fixturesDir() {
    const char *dir = std::getenv("QUILLBOX_FIXTURES");
    return dir ? QString::fromLocal8Bit(dir) : QString();
}

} // namespace quillbox::testing
