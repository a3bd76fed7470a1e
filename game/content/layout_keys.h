#pragma once

#include <string_view>

namespace game::content {

// The key characters (first character of a layout cell) of the shipped assets and the block
// each stands for. The scene maps exactly these in the board's charToLevelBlock.
struct LayoutKeys {
    static constexpr char kBelt = 'C';     // conveyor belt: C + direction [+ turn digit]
    static constexpr char kSpawner = 'S';  // spawner: S + direction of its own belt
    static constexpr char kBin = 'T';      // trash bin: T [+ direction, turns the model only]
    static constexpr char kFiller = 'E';   // empty filler block: E
    // The direction characters, in Direction order (Up, Right, Down, Left).
    static constexpr std::string_view kDirections = "URDL";
};

}  // namespace game::content
