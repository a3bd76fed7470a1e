#pragma once

#include "engine/ui/sprite.h"

#include <string>

namespace Brindlewick::FakeLeaderboard::Src {

// One row of the simulated board: a flag, a name, and whether it is the player's row.
struct PlayerInfo {
    engine::Sprite Country;
    std::string Username;
    bool IsPlayer = false;
};

}  // namespace Brindlewick::FakeLeaderboard::Src
