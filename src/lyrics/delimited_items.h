#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace quillbox {

// Splits a whole text into items as delimited text (comma-separated items), one item per pass
// of the reader. A comma inside an unquoted lyric line therefore splits it: the part after the
// comma has no time stamp of its own and is dropped; quoting a line keeps its commas.
//
// - A comma or a line end ends an item; the text after a comma is the next item.
// - A line ends at CR LF, at a lone LF (files saved on Linux) or at a lone CR (old Mac files).
// - Blanks and tabs before an item are skipped; blanks and tabs at the end of an unquoted item
//   are dropped (they would only push a centred line off-centre or become a split point).
//   Blanks and tabs inside an item stay, and so does a double quote that does not open it.
// - An item that opens with a double quote runs to the next double quote, across line ends if
//   need be; the quotes are not part of it and the rest up to the next comma or line end is
//   skipped. When no closing quote follows, the item is the rest of the text, without the
//   line ends and blanks that close it: a stray quote loses no lyric line and is no error.
// - An empty line gives an empty item; blanks alone at the very end give none.
QStringList readDelimitedItems(QStringView text);

} // namespace quillbox
