/*
 * Splits a text into items with a single left-to-right scan. Each pass skips leading blanks, takes
 * either a quoted item or an unquoted one, then consumes one delimiter. For example, a,"b,c"x CR
 * LF d gives a, then b,c, then d.
 */
#include "lyrics/delimited_items.h"

namespace quillbox {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

bool endsItem(QChar c) {
    return c == u',' || c == u'\r' || c == u'\n';
}

QStringView withoutTrailing(QStringView item, bool (*drop)(QChar)) {
    while (!item.isEmpty() && drop(item.back()))
        item.chop(1);
    return item;
}

bool isBlankOrLineEnd(QChar c) {
    return isBlank(c) || c == u'\r' || c == u'\n';
}

} // namespace

QStringList readDelimitedItems(QStringView text) {
    QStringList items;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        while (pos < n && isBlank(text[pos]))
            ++pos;
        // Blanks alone at the end give no item.
        if (pos == n)
            break;

        if (text[pos] == u'"') {
            // A quote with no closing partner takes the rest of the text as one item and ends the
            // scan.
            const qsizetype close = text.indexOf(u'"', pos + 1);
            if (close < 0) {
                items.append(withoutTrailing(text.sliced(pos + 1), isBlankOrLineEnd).toString());
                break;
            }
            items.append(text.sliced(pos + 1, close - pos - 1).toString());
            pos = close + 1;
            // Whatever follows the closing quote up to the delimiter is discarded, such as the x
            // in "b,c"x.
            while (pos < n && !endsItem(text[pos]))
                ++pos;
        } else {
            const qsizetype start = pos;
            while (pos < n && !endsItem(text[pos]))
                ++pos;
            // A delimiter right at pos gives an empty item, which is how an empty line yields "".
            items.append(withoutTrailing(text.sliced(start, pos - start), isBlank).toString());
        }

        // Consume the delimiter; CR LF counts as one line end, not as an empty line after it.
        if (pos < n) {
            if (text[pos] == u'\r' && pos + 1 < n && text[pos + 1] == u'\n')
                ++pos;
            ++pos;
        }
    }
    return items;
}

} // namespace quillbox
