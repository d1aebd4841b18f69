#include "lyrics/lyric_file.h"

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

void loadLyricFile(const QString &mediaPath, LyricTable &table) {
    const QString path = findLyricFile(mediaPath);
    if (path.isEmpty())
        return;

    // A lyric file that cannot be opened or read is no lyric file: the media must open and
    // play whatever happens to the text beside it.
    const std::unique_ptr<QFile> file = openOrdinaryFile(path);
    if (!file)
        return;
    // Read one byte past the limit rather than asking for the size: files under /proc and the
    // like report a size of 0 and still deliver data.
    const QByteArray bytes = file->read(kMaxLyricFileBytes + 1);
    if (file->error() != QFileDevice::NoError || bytes.size() > kMaxLyricFileBytes)
        return;

    addTimedItems(readDelimitedItems(decodeFileText(bytes)), table);
}

} // namespace quillbox
