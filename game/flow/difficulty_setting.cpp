/*
 * Converts difficulties to names and back through one shared table.
 */
#include "game/flow/difficulty_setting.h"

namespace game {

namespace {
// The position is the enumerator's value in both directions, so "Hard" at 2 must stay
// Difficulty::Hard.
constexpr std::string_view kNames[] = {"Easy", "Medium", "Hard", "None"};
}

std::string_view DifficultyName(Difficulty difficulty) {
    const auto index = static_cast<std::size_t>(difficulty);
    return index < std::size(kNames) ? kNames[index] : "None";
}

std::optional<Difficulty> ParseDifficulty(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        if (kNames[i] == name) return static_cast<Difficulty>(i);
    return std::nullopt;
}

}  // namespace game
