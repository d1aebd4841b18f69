#include "media/riff_info.h"

#include "media/bytes_to_text.h"
#include "media/open_file_error.h"
#include "media/riff_file.h"

#include <QByteArray>
#include <array>
#include <limits>

namespace quillbox {

namespace {

struct InfoRow {
    const char16_t *ckid;
    QString Tags::*field;
};

// The order of the searches matters: each starts where the previous one found its chunk, so a
// sub-chunk stored before one of the rows above it is missed.
constexpr std::array<InfoRow, 5> kInfoRows = {{
    {u"INAM", &Tags::title},   // name (title)
    {u"IART", &Tags::artist},  // artist
    {u"IPRD", &Tags::album},   // product (album)
    {u"ICMT", &Tags::comment}, // comment
    {u"ICRD", &Tags::year},    // creation date (year)
}};

// The results of the descent, read and ascent are not examined: a search that finds nothing
// leaves the record with size 0 at the current position, so the text is empty and the
// position stays put for the next search.
QString readInfoChunk(RiffFile &file, const ChunkInfo &list, ChunkInfo &chunk) {
    file.descend(chunk, &list, RiffSearch::FindChunk);

    // The size goes to bytesToText as a 16-bit count. It is checked before the buffer is
    // made, so a wild size from the file never becomes a wild allocation.
    if (chunk.cksize > std::uint32_t(std::numeric_limits<std::int16_t>::max()))
        throw OpenFileError("INFO sub-chunk too large for a 16-bit count");
    const auto size = std::int16_t(chunk.cksize);

    // One zero byte more than the data: a two-byte code that starts at the last data byte
    // pairs with it, never with the pad byte or whatever else follows in the file.
    QByteArray bytes(size + 1, '\0');
    file.read(bytes.data(), size);
    const QString text = bytesToText(bytes, 0, size);

    file.ascend(chunk);
    return text;
}

} // namespace

void readRiffInfo(const QString &path, Tags &tags) {
    // Closed by its destructor on every road out, the overflow error included.
    RiffFile file;
    if (file.open(path))
        readRiffInfo(file, tags);
}

void readRiffInfo(RiffFile &file, Tags &tags) {
    ChunkInfo riff;
    riff.fccType = QStringLiteral("RMP3");
    if (!file.descend(riff, nullptr, RiffSearch::FindRiff))
        return;

    // Searched with no parent, from just inside the RIFF chunk.
    ChunkInfo list;
    list.fccType = QStringLiteral("INFO");
    if (!file.descend(list, nullptr, RiffSearch::FindList))
        return;

    ChunkInfo chunk;
    for (const InfoRow &row : kInfoRows) {
        chunk.ckid = QString::fromUtf16(row.ckid);
        tags.*row.field = readInfoChunk(file, list, chunk);
    }
    file.ascend(list);
}

} // namespace quillbox
