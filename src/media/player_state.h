#pragma once

#include "media/tags.h"

#include <cstdint>

namespace quillbox {

// Whether something is loaded and whether it runs:
//
//   NoMedia --open-file--> Playing <--Space--> Paused
//      ^                      |  \--stop (F2)--> Paused
//      +----Esc on a video----+
enum class PlayState : std::uint8_t { NoMedia, Playing, Paused };

// The state both windows and the media engine share. One instance lives as long as the
// player; the windows, the tick and the open-file command read and write it on the one
// user-interface thread.
struct PlayerState {
    PlayState playState = PlayState::NoMedia;
    // The current file is a video shown in the video window.
    bool videoMode = false;
    // The control window's remembered top-left, in twips.
    std::int32_t homeLeft = 0;
    std::int32_t homeTop = 0;
    // The tags of the current file, for the information box.
    Tags tags;
    // Ticks since the last key or seek-bar use, counted while the control window is shown
    // over a playing video.
    std::int16_t idleTicks = 0;
};

} // namespace quillbox
