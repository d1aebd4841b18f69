#pragma once

#include "player/player.h"

namespace quillbox {

// Tests start the player from a given state without playing their way there; the program has
// no such door: only the Player's commands change its state.
struct PlayerStateAccess {
    static PlayerState &of(Player &player) { return player.state_; }
};

} // namespace quillbox
