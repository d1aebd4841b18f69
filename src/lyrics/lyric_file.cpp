#include "lyrics/lyric_file.h"

#include "lyrics/bounded_read.h"
#include "lyrics/delimited_items.h"
#include "media/file_lookup.h"
#include "media/time_codes.h"
#include "text/code_page.h"

#include <QFile>

namespace quillbox {

QStringList lyricFileCandidates(const QString &mediaPath) {
    const QString base = mediaPath.left(mediaPath.lastIndexOf(u'.') + 1);
    return {base + QStringLiteral("lrc"), base + QStringLiteral("txt")};
}

QString findLyricFile(const QString &mediaPath) {
    for (const QString &candidate : lyricFileCandidates(mediaPath))
        if (isOrdinaryFile(candidate))
            return candidate;
    return {};
}

void addTimedItems(const QStringList &items, LyricTable &table) {
    for (const QString &item : items) {
        if (item.indexOf(u']') != 9)
            continue;
        const auto slot = std::size_t(table.count);
        if (slot == table.lines.size())
            table.lines.emplace_back();
        table.lines[slot] = {lyricTimeToMs(QStringView(item).sliced(1, 8)), item.sliced(10)};
        ++table.count;
    }
}

std::optional<QByteArray> readLyricFile(const QString &mediaPath) {
    const QString path = findLyricFile(mediaPath);
    if (path.isEmpty())
        return std::nullopt;

    // A lyric file that cannot be opened or read is no lyric file: the media must open and
    // play whatever happens to the text beside it.
    const std::unique_ptr<QFile> file = openOrdinaryFile(path);
    if (!file)
        return std::nullopt;
    // Read one byte past the limit rather than asking for the size: files under /proc and the
    // like report a size of 0 and still deliver data.
    QByteArray bytes = file->read(kMaxLyricFileBytes + 1);
    if (file->error() != QFileDevice::NoError || bytes.size() > kMaxLyricFileBytes)
        return std::nullopt;
    return bytes;
}

void loadLyricFile(const QString &mediaPath, LyricTable &table) {
    loadLyricFile(mediaPath, table, readLyricFile);
}

void loadLyricFile(const QString &mediaPath, LyricTable &table, const LyricFileRead &read) {
    // Even finding the file may block (a stat on a dead network share), so the whole read goes
    // to the other thread, with its own copy of the path.
    const std::optional<QByteArray> bytes =
        readWithin([read, mediaPath] { return read(mediaPath); }, kLyricReadBound);
    if (!bytes)
        return;
    addTimedItems(readDelimitedItems(decodeFileText(*bytes)), table);
}

} // namespace quillbox
