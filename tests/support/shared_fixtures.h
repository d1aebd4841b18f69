#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// The build compiles the two folders in (tests/CMakeLists.txt); a variable of the same name in
// the environment wins, so the tests can run on fixtures elsewhere.
#ifndef QUILLBOX_FIXTURES_DIR
#error "QUILLBOX_FIXTURES_DIR must be defined by the build"
#endif
#ifndef QUILLBOX_SHARED_FIXTURES_DIR
#error "QUILLBOX_SHARED_FIXTURES_DIR must be defined by the build"
#endif

namespace quillbox::testing {

inline QString folderFromEnvironment(const char *variable, const char *builtIn) {
    const QByteArray set = qgetenv(variable);
    return QFile::decodeName(set.isEmpty() ? QByteArray(builtIn) : set);
}

// The project's own committed fixtures (tests/fixtures).
inline QString fixturesDir() {
    return folderFromEnvironment("QUILLBOX_FIXTURES", QUILLBOX_FIXTURES_DIR);
}

// The folder of real-world files made by others, beside the clone; empty when it is absent
// (tests that need it skip with a message).
inline QString sharedFixturesDir() {
    const QDir dir(folderFromEnvironment("QUILLBOX_SHARED_FIXTURES", QUILLBOX_SHARED_FIXTURES_DIR));
    return dir.exists() ? dir.absolutePath() : QString();
}

} // namespace quillbox::testing
