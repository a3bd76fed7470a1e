/*
 * Turns world positions into grid cells by flooring two coordinates: x and y for Front, x and z
 * for Top.
 */
#include "game/utilities/grid.h"

#include <cmath>
#include <limits>

namespace game {
namespace {

// Converting an out-of-range float to int is undefined, so saturate first.
int FloorToInt(float v) {
    if (std::isnan(v)) return 0;
    // Flooring keeps negative cells whole: -0.5 gives -1, where a plain cast gives 0. Double holds
    // both int limits exactly; float would round the upper one.
    const double f = std::floor(static_cast<double>(v));
    if (f <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (f >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(f);
}

}  // namespace

engine::Vec2i Grid::ToGridPositionFront(const engine::Vec3& w) {
    return {FloorToInt(w.x), FloorToInt(w.y)};
}

engine::Vec2i Grid::ToGridPositionTop(const engine::Vec3& w) {
    return {FloorToInt(w.x), FloorToInt(w.z)};
}

}  // namespace game
