// Any bytes as the contents of a lyric file: decoding (UTF-8 or CP932), the delimited items and
// the time stamps of the timed ones, the road loadLyricFile takes after reading the file.

#include "fuzz_check.h"
#include "lyrics/delimited_items.h"
#include "lyrics/lyric_file.h"
#include "lyrics/lyric_table.h"
#include "text/code_page.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

namespace {

// A stamp has three fields of two characters, each at most 99 and at least -9 ("-9"), so a
// time outside these bounds means a field was read past its two characters.
constexpr std::int32_t kLatestStamp = 99 * 60000 + 99 * 1000 + 99 * 10;
constexpr std::int32_t kEarliestStamp = -9 * 60000 - 9 * 1000 - 9 * 10;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // Every byte gives at most one UTF-16 unit: a CP932 pair gives one, four UTF-8 bytes two.
    const QString text = quillbox::decodeFileText(bytes);
    check(text.size() <= bytes.size());

    const QStringList items = quillbox::readDelimitedItems(text);
    qsizetype itemChars = 0;
    for (const QString &item : items)
        itemChars += item.size();
    check(itemChars <= text.size());
    check(items.size() <= text.size() + 1);

    // A table that already holds lines, as after an earlier file: loading goes on after them.
    quillbox::LyricTable table;
    table.count = 3;
    quillbox::addTimedItems(items, table);
    qsizetype timed = 0;
    for (const QString &item : items) {
        if (item.indexOf(u']') != 9)
            continue;
        const quillbox::LyricLine &line = table.lines[std::size_t(3 + timed)];
        check(line.text == QStringView(item).sliced(10));
        check(line.time >= kEarliestStamp && line.time <= kLatestStamp);
        ++timed;
    }
    check(table.count == 3 + timed);
    check(table.lines.size() >= std::size_t(table.count));
    return 0;
}
