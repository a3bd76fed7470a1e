/*
 * Names four corners, numbered without gaps because EnumTraits<Corner> counts from 0 to
 * BottomRight.
 */
#pragma once

namespace game {

enum class Corner : int {
    TopLeft = 0,
    TopRight = 1,
    BottomLeft = 2,
    BottomRight = 3,
};

}  // namespace game
