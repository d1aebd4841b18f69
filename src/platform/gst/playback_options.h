#pragma once

namespace quillbox {

// How the service's devices play, the same for every device of one service.
struct PlaybackOptions {
    // Play into a sink that keeps the clock but makes no sound (tests, tools).
    bool silentAudio = false;
    // False: pictures go to a sink that keeps the clock and opens no window.
    bool videoWindows = true;

    bool operator==(const PlaybackOptions &) const = default;
};

} // namespace quillbox
