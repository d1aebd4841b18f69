#pragma once

#include "media/tag_slots.h"

#include <cstdint>

namespace quillbox {

// The state both windows and the media engine share. One instance lives as long as the
// player; the windows, the tick and the open-file command read and write it on the one
// user-interface thread.
struct PlayerState {
    // 0 no media, 1 playing, 2 paused or stopped.
    std::uint8_t PlayState = 0;
    // The current file is a video shown in the video window.
    bool VideoMode = false;
    // The control window's remembered top-left, in twips.
    std::int32_t HomeLeft = 0;
    std::int32_t HomeTop = 0;
    // 0 title, 1 artist, 2 album, 3 year, 4 comment.
    TagSlotArray TagSlots;
    // Ticks since the last key or seek-bar use, counted while the control window is shown
    // over a playing video.
    std::int16_t IdleTicks = 0;
};

} // namespace quillbox
