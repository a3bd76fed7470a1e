#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// The top-level state of the game; exactly one at a time.
enum class GameState : std::int32_t {
    None = 0,
    Home = 1,
    InGame = 2,
    EndWin = 3,
    EndLose = 4,
};

std::string_view GameStateName(GameState state);

}  // namespace game
