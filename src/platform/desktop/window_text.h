#pragma once

#include <QString>

namespace quillbox {

// Text handed to the window system (a window's caption, a label) cut to a length it takes
// whole: a caption travels to the X server as one property, and a path of megabytes (any bus
// client can hand the player one) would make the server drop the connection. Longer text keeps
// its beginning and ends in "…".
QString windowText(const QString &text);

} // namespace quillbox
