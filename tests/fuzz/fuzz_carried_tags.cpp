// Any bytes through the reader of the tags files carry (TagLib's ID3v2, APE and ASF readers, the
// RIFF INFO lists and the undeclared-text rule), from memory and, for some inputs, from a file.

#include "fuzz_scratch_file.h"
#include "media/carried_tags.h"
#include "media/undeclared_text.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // A character takes at least one byte of the text.
    check(quillbox::undeclaredTagText(bytes).size() <= bytes.size());

    // No bound on the texts: TagLib inflates compressed ID3v2 frames.
    quillbox::Tags fromMemory;
    quillbox::readCarriedTagsInBytes(bytes, fromMemory);

    if (!takesTheFileRoad(size))
        return 0;
    quillbox::Tags fromFile;
    quillbox::readCarriedTags(writeScratchFile("fuzz_carried_tags", data, size), fromFile);
    check(fromFile == fromMemory);
    return 0;
}
