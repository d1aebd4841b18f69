#pragma once

#include <QString>
#include <array>

namespace quillbox {

// 0 title, 1 artist, 2 album, 3 year, 4 comment.
using TagSlotArray = std::array<QString, 5>;

} // namespace quillbox
