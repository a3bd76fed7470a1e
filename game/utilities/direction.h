#pragma once

namespace game {

// The direction of a belt, as seen on the board from above (+z is up).
enum class Direction : int {
    Up = 0,
    Right = 1,
    Down = 2,
    Left = 3,
};

}  // namespace game
