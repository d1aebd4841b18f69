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

// The playing state the Player owns: what is loaded, whether it runs, and what the file says of
// itself. The fronts read it through the Player; only the Player's commands change it.
struct PlayerState {
    PlayState playState = PlayState::NoMedia;
    // Paused by a stop (F2, C) and not played since: the desktop calls this stopped.
    bool stoppedAtStart = false;
    // The current file is a video shown in the video window.
    bool videoMode = false;
    // The tags of the current file, for the information box and the desktop's media controls.
    Tags tags;
};

} // namespace quillbox
