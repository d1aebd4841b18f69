// Any bytes through the reader of the tags files carry (TagLib's ID3v2, APE and ASF readers, the
// RIFF INFO lists and the undeclared-text rule), from memory and, for some inputs, from a file.

#include "fuzz_check.h"
#include "media/carried_tags.h"
#include "media/undeclared_text.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

namespace {

QString scratchPath() {
    // /dev/shm keeps the per-input file in memory where there is one.
    const QString dir =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return dir + QStringLiteral("/fuzz_carried_tags_%1").arg(::getpid());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // A character takes at least one byte of the text.
    check(quillbox::undeclaredTagText(bytes).size() <= bytes.size());

    // No bound on the texts: TagLib inflates compressed ID3v2 frames.
    quillbox::Tags fromMemory;
    quillbox::readCarriedTagsInBytes(bytes, fromMemory);

    // Writing a file per input costs more than the reading, so one input in eight (chosen by its
    // size) also goes the file's road, which must agree with the bytes' road.
    if (size % 8 != 0)
        return 0;
    static const QString path = scratchPath();
    static const QByteArray nativePath = QFile::encodeName(path);
    std::FILE *out = std::fopen(nativePath.constData(), "wb");
    check(out != nullptr);
    check(std::fwrite(data, 1, size, out) == size);
    std::fclose(out);
    quillbox::Tags fromFile;
    quillbox::readCarriedTags(path, fromFile);
    check(fromFile == fromMemory);
    return 0;
}
